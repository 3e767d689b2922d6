#include "content/ui_kit.h"

namespace ui_kit {

using eng::GameObject;

eng::GameObject* canvas(eng::Scene& s, const std::string& name, int order) {
    GameObject* c = s.create(name);
    c->add<eng::Canvas>()->order = order;
    return c;
}

GameObject* image(GameObject* parent, const std::string& name, const std::string& picture, eng::Vec2 pos,
                  eng::Vec2 size, eng::Color color) {
    GameObject* o = parent->scene().create(name, parent);
    o->setLocalPosition({pos.x, pos.y, 0});
    auto* img = o->add<eng::Image>();
    img->picture = picture;
    img->size = size;
    img->color = color;
    return o;
}

GameObject* text(GameObject* parent, const std::string& name, const std::string& str, eng::Vec2 pos, float fontSize,
                 eng::Vec2 box, eng::Color color, eng::Align align) {
    GameObject* o = parent->scene().create(name, parent);
    o->setLocalPosition({pos.x, pos.y, 0});
    auto* t = o->add<eng::Text>();
    t->text = str;
    t->fontSize = fontSize;
    t->size = box;
    t->color = color;
    t->align = align;
    return o;
}

GameObject* button(GameObject* parent, const std::string& name, const std::string& label, eng::Vec2 pos, eng::Vec2 size,
                   std::function<void()> onClick, const std::string& picture, float fontSize) {
    GameObject* o = image(parent, name, picture, pos, size);
    auto* b = o->add<eng::Button>();
    b->size = size;
    b->onClick = std::move(onClick);
    GameObject* t = text(o, "txt", label, {0, 0}, fontSize, {size.x - 24, size.y}, kPaper);
    // The brush font's strokes are thin: a rim keeps the label legible on
    // the glossy pictures, at small window sizes too. On the red it is a deep
    // red, not ink: an ink rim made the paper letters read heavy and dark.
    auto* tt = t->get<eng::Text>();
    tt->outline = true;
    tt->outlineColor = picture != "ui/btn_red" ? eng::Color{34, 28, 24, 200} : fontSize >= 56 ? kRedRimLarge : kRedRim;
    return o;
}

GameObject* sealStamp(GameObject* parent, const std::string& name, eng::Vec2 pos, float size,
                      const std::string& label) {
    GameObject* root = parent->scene().create(name, parent);
    root->setLocalPosition({pos.x, pos.y, 0});
    image(root, "img", "", {0, 0}, {size, size}, kVermilion);
    image(root, "img_rim", "", {0, 0}, {size * 0.88f, size * 0.88f}, kPaper);
    image(root, "img_core", "", {0, 0}, {size * 0.82f, size * 0.82f}, kVermilion);
    GameObject* t = text(root, "txt_name", label, {0, 0}, size * 0.36f, {size * 0.5f, size * 0.8f}, kPaper);
    auto* seal = t->get<eng::Text>();
    seal->lineSpacing = 1.0f;
    seal->fixedSize = true;  // written inside the drawn square
    // Cut heavier than the brush face writes: its hairlines broke up at small
    // window sizes (one pixel more at 540x960).
    seal->heavier = size / 75;
    return root;
}

GameObject* panel(GameObject* parent, const std::string& name, eng::Vec2 size, bool dimBack, const std::string& picture,
                  bool flows) {
    GameObject* root = parent->scene().create(name, parent);
    if (flows) flow(root)->overlay = dimBack;
    if (dimBack) {
        GameObject* back = image(root, "back", "", {0, 0}, {1080 * 3, 1920 * 3}, kDim);
        back->get<eng::Image>()->blocksInput = true;
    }
    GameObject* sheet = image(root, "sheet", picture, {0, 0}, size);
    sheet->get<eng::Image>()->blocksInput = true;
    return root;
}

eng::TextFlow* flow(GameObject* root, const std::string& sheet, eng::TextFlow::Anchor anchor) {
    auto* f = root->add<eng::TextFlow>();
    f->sheet = sheet;
    f->anchor = anchor;
    return f;
}

}  // namespace ui_kit
