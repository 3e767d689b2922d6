/*
 * Runs the two-page settings panel. A handler that changes a setting stores it at once and then
 * calls refrushUI, which redraws the switches and marks from the current values rather than
 * keeping its own copy. Those values live in shell::progress(), and Logo::is_sound is a reference
 * into the same object. Volumes and text size are also applied straight away, while the sound
 * switch stops or starts the opener's music. Switching pages shows and hides objects, resizes the
 * sheet and ends with the same redraw.
 */
#include "shell/SetLayer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "shell/Logo.h"
#include "shell/Progress.h"
#include "shell/TextSize.h"

namespace {

// A missing object or one without a Text is skipped, so callers can pass the result of child()
// unchecked.
void setText(eng::GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->get<eng::Text>()) t->text = s;
}

// A switch of the second page: its label, and red when it is away from the
// usual game, ink when not.
void setSwitch(eng::GameObject& root, const char* button, bool changed, const std::string& s) {
    // The button is looked up under page2, not directly under the panel as btn_press is.
    eng::GameObject* page = root.child("page2");
    eng::GameObject* b = page ? page->child(button) : nullptr;
    if (!b) return;
    setText(b->child("txt"), s);
    if (auto* img = b->get<eng::Image>()) img->picture = changed ? "ui/btn_red" : "ui/btn_ink";
}

// The four marks of a volume row: filled up to the level.
void setMarks(eng::GameObject& root, const char* row, int level) {
    // Level 3 gives marks 0 to 2 the solid red and leaves mark 3 faint; level 0 leaves all four
    // faint.
    eng::GameObject* page = root.child("page2");
    eng::GameObject* marks = page ? page->child(row) : nullptr;
    if (!marks) return;
    for (int i = 0; i < 4; ++i)
        if (eng::GameObject* m = marks->child("mark" + std::to_string(i)))
            if (auto* img = m->get<eng::Image>())
                img->color = i < level ? eng::Color{190, 48, 36, 255} : eng::Color{120, 100, 80, 90};
}

// A volume row's step: four quarters, heard at once.
void stepVolume(int& level, int by) {
    // level must be the progress field itself, since save recognises a field by its address. A
    // step past either end stays put: 4 with by 1 is still 4.
    level = std::clamp(level + by, 0, 4);
    shell::progress().save(level);
    shell::applyVolumes();
}

// Takes the field by reference for the same reason. Any value other than 1 counts as off and
// becomes 1.
void toggle(int& field) {
    field = field == 1 ? 0 : 1;
    shell::progress().save(field);
}

}  // namespace

// Any page number but 2 gets the first page's size.
eng::Vec2 SetLayer::sheetSize(int page) { return page == 2 ? eng::Vec2{880, 1340} : eng::Vec2{760, 860}; }

// Only reads the settings, so it can be called at any time; a part the panel lacks is skipped.
void SetLayer::refrushUI() {
    eng::GameObject& root = gameObject();
    if (eng::GameObject* btn = root.child("btn_press")) {
        if (auto* img = btn->get<eng::Image>()) img->picture = Logo::is_sound == 1 ? "app/btn_on" : "app/btn_off";
        // The picture alone left the player guessing which state is which.
        setText(btn->child("txt"), Logo::is_sound == 1 ? "開" : "關");
    }
    // These rows are refreshed whichever page is showing, so page 2 is up to date when it appears.
    const shell::Progress& p = shell::progress();
    setMarks(root, "music_marks", p.music_volume);
    setMarks(root, "effects_marks", p.effects_volume);
    setSwitch(root, "btn_text_size", p.text_size == 1, p.text_size == 1 ? "大字" : "標準");
    setSwitch(root, "btn_fewer_flashes", p.fewer_flashes == 1, p.fewer_flashes == 1 ? "開" : "關");
    setSwitch(root, "btn_road_speed", p.road_speed == 2, p.road_speed == 2 ? "兩倍" : "如常");
    setSwitch(root, "btn_gentle_battle", p.gentle_battle == 1, p.gentle_battle == 1 ? "開" : "關");
}

// The music source belongs to the opener and may be gone or never set; the switch is then still
// changed and saved.
void SetLayer::btnPress() {
    if (Logo::is_sound == 1) {
        Logo::is_sound = 0;
        eng::E().prefs().setInt("is_sound", 0);
        if (auto* music = target_as.get()) music->stop();
    } else {
        Logo::is_sound = 1;
        eng::E().prefs().setInt("is_sound", 1);
        // Comes after is_sound is 1, because music plays only while the switch is on.
        if (auto* music = target_as.get()) music->play();
    }
    refrushUI();
}

void SetLayer::btnClose() { gameObject().destroy(); }

void SetLayer::openKeys() {
    eng::GameObject& root = gameObject();
    // Created under this panel's parent, at the panel's own position, so it is a sibling and not a
    // child of the panel.
    root.scene().instantiate("Pre/keys_layer", root.parent(), root.localPosition());
}

void SetLayer::showPage(int page) {
    // Anything but 2 falls back to page 1. Set first, because the visibility and the sheet size
    // below follow page_.
    page_ = page == 2 ? 2 : 1;
    eng::GameObject& root = gameObject();
    for (const char* name : kPage1)
        if (eng::GameObject* o = root.child(name)) o->setActive(page_ == 1);
    if (eng::GameObject* p2 = root.child("page2")) p2->setActive(page_ == 2);
    const eng::Vec2 sheet = sheetSize(page_);
    if (eng::GameObject* panel = root.child("panel"))
        if (eng::GameObject* s = panel->child("sheet"))
            if (auto* img = s->get<eng::Image>()) img->size = sheet;
    // The title and the close button keep their place at the top corner.
    const float top = sheet.y / 2;
    // Offsets are from the sheet's centre: page 1 is 860 high, so top is 430 and the title sits at
    // 330; on page 2 top is 670 and the title sits at 570. Its x and z are kept.
    if (eng::GameObject* t = root.child("txt_title")) {
        eng::Vec3 p = t->localPosition();
        t->setLocalPosition({p.x, top - 100, p.z});
    }
    // Set 60 in from the top right corner: (320, 370) on page 1 and (380, 610) on page 2.
    if (eng::GameObject* c = root.child("btn_close")) c->setLocalPosition({sheet.x / 2 - 60, top - 60, 0});
    refrushUI();
}

void SetLayer::stepMusic(int by) {
    stepVolume(shell::progress().music_volume, by);
    refrushUI();
}

void SetLayer::stepEffects(int by) {
    stepVolume(shell::progress().effects_volume, by);
    refrushUI();
}

void SetLayer::toggleTextSize() {
    toggle(shell::progress().text_size);
    // Runs after toggle, so it gets the new size.
    shell::applyTextSize(shell::progress().text_size);
    refrushUI();
}

void SetLayer::toggleFewerFlashes() {
    toggle(shell::progress().fewer_flashes);
    refrushUI();
}

void SetLayer::toggleRoadSpeed() {
    shell::Progress& p = shell::progress();
    // The two values here are 1 and 2, so toggle, which writes 0 or 1, does not fit. Anything but
    // 2 becomes 2.
    p.road_speed = p.road_speed == 2 ? 1 : 2;
    p.save(p.road_speed);
    refrushUI();
}

void SetLayer::toggleGentleBattle() {
    toggle(shell::progress().gentle_battle);
    refrushUI();
}

namespace shell {

void applyVolumes() {
    // With no engine there is no audio to set, so this does nothing.
    if (!eng::Engine::exists()) return;
    const Progress& p = progress();
    // The flag picks the gain: true for music, false for effects. Level 3 gives 0.75; dividing by
    // 4.f keeps the fraction that integer division would drop, and the clamp holds the gain within
    // 0 to 1 whatever was loaded.
    eng::E().audio().setGain(true, std::clamp(p.music_volume, 0, 4) / 4.f);
    eng::E().audio().setGain(false, std::clamp(p.effects_volume, 0, 4) / 4.f);
}

}  // namespace shell
