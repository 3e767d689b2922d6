/*
 * Supplies rendering tests with generated pictures, a small jointed figure and a showcase scene
 * mixing world objects with UI. The pieces meet through the engine's registries: pictures, rigs
 * and scenes are added under string names, and the scene builder looks those names up when it
 * runs. Whatever real art is absent falls back to the plain "t/white" picture and the "t_figure"
 * rig. Registering the showcase adds that rig but not the picture, so addTestPictures has to be
 * called separately before anything using "t/white" is drawn.
 */
#include "render_scene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "content/content.h"
#include "engine/camera.h"
#include "engine/world_drawables.h"

namespace render_test {

using namespace eng;

namespace {

void savePng(const std::string& file, int w, int h, auto colourAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = colourAt(x, y);
            // The pitch is in bytes and may include row padding, so the row offset comes from
            // pitch / 4 (four bytes per pixel) rather than from w.
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

GameObject* uiImage(GameObject* parent, const std::string& name, const std::string& pic, Vec2 pos, Vec2 size,
                    Color c = {}) {
    GameObject* o = parent->scene().create(name, parent);
    o->setLocalPosition({pos.x, pos.y, 0});
    auto* im = o->add<Image>();
    im->picture = pic;
    im->size = size;
    im->color = c;
    return o;
}

// A box of {0, 0} goes straight into Text::size; in the showcase only the paragraph passes a real
// box.
GameObject* uiText(GameObject* parent, const std::string& name, const std::string& s, Vec2 pos, float fs,
                   Vec2 box = {0, 0}, Color c = {40, 30, 20, 255}) {
    GameObject* o = parent->scene().create(name, parent);
    o->setLocalPosition({pos.x, pos.y, 0});
    auto* t = o->add<Text>();
    t->text = s;
    t->fontSize = fs;
    t->size = box;
    t->color = c;
    return o;
}

}  // namespace

void addTestPictures(Engine& e, const std::string& dir) {
    // IMG_SavePNG does not create folders, so the directory has to exist before the first save.
    std::filesystem::create_directories(dir);
    savePng(dir + "/white.png", 8, 8, [](int, int) { return Color{255, 255, 255, 255}; });
    // Columns 0 to 3 are red and 4 to 7 blue, which makes a mirrored or cropped draw visible.
    savePng(dir + "/halves.png", 8, 8, [](int x, int) {
        return x < 4 ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255};
    });
    e.pictures().add("t/white", dir + "/white.png");
    e.pictures().add("t/halves", dir + "/halves.png");
}

void addTestRig(Engine& e) {
    RigDef d;
    d.name = "t_figure";
    d.unit = 100;  // parts are sized in hundredths of a scene unit
    // Appends to d.parts in call order; the calls below list a parent before the parts that name
    // it. With a unit of 100, the 80 by 100 body is 0.8 by 1 scene units.
    auto part = [&](std::string n, std::string parent, Vec2 pos, Vec2 size, Vec2 pivot, int depth, Color tint) {
        RigPart p;
        p.name = std::move(n);
        p.picture = "t/white";
        p.parent = std::move(parent);
        p.pos = pos;
        p.size = size;
        p.pivot = pivot;
        p.depth = depth;
        p.tint = tint;
        d.parts.push_back(p);
    };
    part("leg_l", "", {-18, 0}, {22, 70}, {0.5f, 0}, 0, {50, 40, 36, 255});
    part("leg_r", "", {18, 0}, {22, 70}, {0.5f, 0}, 0, {50, 40, 36, 255});
    part("body", "", {0, 60}, {80, 100}, {0.5f, 0}, 1, {70, 96, 140, 255});
    part("head", "body", {0, 100}, {56, 56}, {0.5f, 0}, 2, {236, 206, 170, 255});
    part("arm", "body", {-30, 85}, {20, 70}, {0.5f, 1}, 3, {60, 84, 124, 255});
    // The offset of -70 equals the arm's length, putting the blade at the arm's far end, so it
    // follows when "gj" moves the arm.
    part("blade", "arm", {0, -70}, {10, 110}, {0.5f, 1}, 4, {200, 200, 210, 255});
    // Clips are keyed by name, so reusing a name replaces the earlier clip. In the clips below,
    // each track's last key repeats its first pose at the full duration, so the motion ends where
    // it began.
    auto clip = [&](std::string n, float dur, int repeat, std::vector<RigTrack> tracks) {
        RigClip c;
        c.name = n;
        c.duration = dur;
        c.repeat = repeat;
        c.tracks = std::move(tracks);
        d.clips[n] = c;
    };
    clip("dj", 1.2f, 0, {{"body", {{0, 0, 0}, {0.6f, 0, 3}, {1.2f, 0, 0}}}});
    // The legs carry opposite values at each key, 20 against -20, so they swing in opposition.
    clip("xz", 0.6f, 0,
         {{"leg_l", {{0, 0, 0, 20}, {0.3f, 0, 0, -20}, {0.6f, 0, 0, 20}}},
          {"leg_r", {{0, 0, 0, -20}, {0.3f, 0, 0, 20}, {0.6f, 0, 0, -20}}}});
    clip("gj", 0.4f, 1, {{"arm", {{0, 0, 0, 0}, {0.2f, 0, 0, 120}, {0.4f, 0, 0, 0}}}});
    e.rigs().add(d);
}

void registerShowcase(Engine& e) {
    // One picture stands for the whole set: if "ui/btn_red" is registered, the folder scan is
    // skipped. The "hero" rig plays the same part for the content rigs below.
    if (!e.pictures().has("ui/btn_red") && !e.options().assetsDir.empty())
        e.pictures().scan(e.options().assetsDir + "/pictures");
    if (!e.rigs().find("hero")) content::registerRigs(e);
    addTestRig(e);
    e.scenes().add("RenderShowcase", [](Scene& s) {
        // The builder captures nothing and fetches the engine itself, so it holds no reference to
        // the caller's parameter.
        Engine& e = E();
        // Returns the fallback name for an unregistered picture; later code compares against
        // "t/white" to choose colours suited to plain or real art.
        auto pic = [&](const std::string& p) { return e.pictures().has(p) ? p : std::string("t/white"); };
        GameObject* camo = s.create("main_camera");
        auto* cam = camo->add<Camera>();
        cam->orthoSize = 5;

        // World: floor, two figures facing each other, a hit number.
        GameObject* floor = s.create("floor");
        floor->setLocalPosition({0, -1.5f, 5});
        auto* fs = floor->add<Sprite>();
        fs->picture = pic("battle/arena");
        fs->size = {5.6f, 4.5f};
        if (fs->picture == "t/white") fs->color = {214, 200, 170, 255};
        const char* rig = e.rigs().find("hero") ? "hero" : "t_figure";
        GameObject* hero = s.create("sp_role");
        hero->setLocalPosition({-1.2f, -2.2f, 0});
        auto* sk = hero->add<Skeleton>();
        sk->rig = rig;
        sk->flipX = true;  // figures face left unflipped: this one looks right
        sk->play("dj", false);
        GameObject* foe = s.create("sp_enemy");
        foe->setLocalPosition({1.4f, -2.0f, 1});
        auto* sk2 = foe->add<Skeleton>();
        // Checked separately from the hero's rig, so one figure can use real art while the other
        // is the test figure. Either name is registered by now, so the unit lookups below find a
        // rig.
        sk2->rig = e.rigs().find("enemy_wudang") ? "enemy_wudang" : "t_figure";
        // Same height on screen as the hero, whatever units the two rigs use.
        float k = e.rigs().find(sk2->rig)->unit / e.rigs().find(rig)->unit;
        // A rig's size is divided by its own unit, so scaling by foe unit / hero unit cancels the
        // difference: units of 200 and 100 give k = 2, and two test figures give 1.
        foe->setLocalScale({k, k, 1});
        sk2->tint = {255, 220, 220, 255};
        sk2->play("gj", false);
        GameObject* num = s.create("up_txt");
        num->setLocalPosition({1.4f, 0.3f, -1});
        auto* tm = num->add<TextMesh>();
        tm->text = "-12";
        tm->fontSize = 0.6f;
        tm->color = {220, 40, 30, 255};

        // UI: title, a wrapped paragraph, a button, a bar, a seal.
        GameObject* cv = s.create("main_canvas");
        cv->add<Canvas>();
        cv->add<Joystick>()->on = true;  // a drag in the arena shows the floating stick
        GameObject* top = uiImage(cv, "top_bg", pic("ui/panel"), {0, 620}, {980, 560});
        if (top->get<Image>()->picture == "t/white") top->get<Image>()->color = {238, 229, 208, 235};
        auto* title = uiText(cv, "txt_title", "江湖路", {0, 820}, 120, {0, 0}, {34, 28, 24, 255})->get<Text>();
        title->outline = true;
        auto* para = uiText(cv, "txt_info", kShowcaseParagraph, {0, 560}, 52, {860, 340})->get<Text>();
        para->align = Align::Left;
        para->valign = VAlign::Top;
        GameObject* bar = uiImage(cv, "bar_bg", pic("ui/bar_bg"), {0, 330}, {600, 40}, {60, 50, 44, 255});
        GameObject* fill = uiImage(bar, "img_hp", pic("ui/bar_fill"), {0, 0}, {600, 40}, {190, 48, 36, 255});
        // Matches the "60/100" label below; change both together.
        fill->get<Image>()->fill = 0.6f;
        fill->get<Image>()->hasFill = true;
        uiText(cv, "txt_hp", "氣血 60/100", {0, 270}, 44);
        GameObject* btn = uiImage(cv, "btn_go", pic("ui/btn_red"), {0, -760}, {400, 130}, {190, 48, 36, 255});
        // The red tint is only for the plain fallback; real button art returns to the default
        // colour.
        if (btn->get<Image>()->picture != "t/white") btn->get<Image>()->color = {};
        auto* b = btn->add<Button>();
        // Set apart from the image size, so the two must be kept equal by hand.
        b->size = {400, 130};
        uiText(btn, "txt", "出發", {0, 0}, 60, {0, 0}, {250, 245, 230, 255});
        GameObject* seal = uiImage(cv, "seal", pic("ui/seal"), {400, -560}, {140, 140}, {190, 48, 36, 255});
        seal->setLocalRotation(8);
        // The plain square needs the character drawn on it; a real seal picture is shown without
        // added text.
        if (seal->get<Image>()->picture == "t/white")
            uiText(seal, "txt", "俠", {0, 0}, 90, {0, 0}, {250, 245, 230, 255});
    });
}

}  // namespace render_test
