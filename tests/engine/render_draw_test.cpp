// Drawing into a software surface: what lands where on the screen, for
// sprites, rigs, UI images and texts, and that input hits what is drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "engine/camera.h"
#include "engine/picture_files.h"
#include "engine/render_painter.h"
#include "engine/world_drawables.h"
#include "render_scene.h"
#include "render_util.h"

using namespace eng;
using namespace render_test;

namespace {

const Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 200, 0, 255};
const Color kClear{236, 228, 210, 255};

struct Size {
    int w, h;
};
const Size kSizes[] = {{540, 960}, {1080, 1920}, {1536, 2048}, {1000, 700}};

GameObject* canvasIn(Scene& s) {
    GameObject* cv = s.create("canvas");
    cv->add<Canvas>();
    return cv;
}

GameObject* rect(GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c, std::string pic = "") {
    GameObject* o = parent->scene().create(name, parent);
    o->setLocalPosition({pos.x, pos.y, 0});
    auto* im = o->add<Image>();
    im->size = size;
    im->color = c;
    im->picture = std::move(pic);
    return o;
}

struct RenderDraw : RenderTest {};

std::string shotOf(Engine& e, const std::string& tag) {
    std::string f = tempDir("shots") + "/" + tag + ".png";
    EXPECT_TRUE(writeShot(e, f));
    return f;
}

// A 540 x 960 surface drawn by SDL's software renderer, let go when the
// test ends (after any painter made on it in an inner scope).
struct SoftwareTarget {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    ~SoftwareTarget() {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surf);
    }
};

// A square picture of one colour, written to `dir` and known to the engine as `name`.
bool addSolidPicture(Engine& e, const std::string& dir, const std::string& name, int side, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    const bool written = writePng(s, dir + "/" + name + ".png");
    SDL_FreeSurface(s);
    e.pictures().add(name, dir + "/" + name + ".png");
    return written;
}

}  // namespace

TEST_F(RenderDraw, ShotIsAPngOfTheScreenSizeWithBarsOutsideTheCanvas) {
    for (Size sz : kSizes) {
        auto e = headlessEngine(sz.w, sz.h);
        buildScene(*e, "S", [](Scene& s) { canvasIn(s); });
        Picture p(shotOf(*e, "size" + std::to_string(sz.w)));
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.w(), sz.w);
        EXPECT_EQ(p.h(), sz.h);
        Letterbox lb = Letterbox::fit(sz.w, sz.h);
        EXPECT_TRUE(near(p.at(sz.w / 2, sz.h / 2), kClear));
        if (lb.x >= 2) {
            EXPECT_FALSE(near(p.at(1, sz.h / 2), kClear)) << sz.w << "x" << sz.h;
        }
    }
}

TEST_F(RenderDraw, AWideWindowShowsTheMarginPictureInItsBars) {
    auto e = headlessEngine(1600, 960);
    addTestPictures(*e, tempDir("margin_pics"));
    e->marginPicture = "t/halves";  // red left half, blue right half, scaled to cover the window
    buildScene(*e, "S", [](Scene& s) { canvasIn(s); });
    Picture p(shotOf(*e, "margin"));
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(near(p.at(20, 480), kRed));
    EXPECT_TRUE(near(p.at(1580, 480), kBlue));
    EXPECT_TRUE(near(p.at(800, 480), kClear));  // the page itself is untouched
    // a window of the canvas's own shape has no bars and shows none of it
    auto e2 = headlessEngine(540, 960);  // in place of the first
    addTestPictures(*e2, tempDir("margin_pics2"));
    e2->marginPicture = "t/halves";
    buildScene(*e2, "S", [](Scene& s) { canvasIn(s); });
    Picture p2(shotOf(*e2, "margin2"));
    EXPECT_TRUE(near(p2.at(1, 480), kClear));
}

TEST_F(RenderDraw, TheButtonUnderAPointIsTheOneDrawnThereAtEverySize) {
    for (Size sz : kSizes) {
        auto e = headlessEngine(sz.w, sz.h);
        Button *low = nullptr, *high = nullptr, *blocked = nullptr;
        buildScene(*e, "S", [&](Scene& s) {
            GameObject* cv = canvasIn(s);
            GameObject* a = rect(cv, "btn_low", {-200, 300}, {300, 160}, kRed);
            (low = a->add<Button>())->size = {300, 160};
            // Overlaps the right half of btn_low; later in the hierarchy, so on top.
            GameObject* b = rect(cv, "btn_high", {-50, 300}, {200, 100}, kBlue);
            (high = b->add<Button>())->size = {200, 100};
            GameObject* c = rect(cv, "btn_under_panel", {250, -500}, {200, 100}, kGreen);
            (blocked = c->add<Button>())->size = {200, 100};
            GameObject* back = rect(cv, "panel_back", {250, -500}, {400, 300}, Color{20, 20, 20, 255});
            back->get<Image>()->blocksInput = true;
        });
        Picture p(shotOf(*e, "hit" + std::to_string(sz.w)));
        Letterbox lb = Letterbox::fit(sz.w, sz.h);
        struct Case {
            Vec2 canvas;
            Button* want;
            Color drawn;
        } cases[] = {
            {{-300, 300}, low, kRed},                   // left part of btn_low only
            {{-50, 300}, high, kBlue},                  // where both overlap: the top one
            {{-200, 370}, low, kRed},                   // above btn_high, still inside btn_low
            {{250, -500}, nullptr, {20, 20, 20, 255}},  // under a blocking panel back
            {{0, -200}, nullptr, kClear},               // empty play area
        };
        for (auto& c : cases) {
            Vec2 px = lb.toScreen(c.canvas);
            // The engine's own mapping agrees with the drawing, both ways.
            Vec2 back = e->screenToCanvas(px);
            EXPECT_NEAR(back.x, c.canvas.x, 0.01f);
            EXPECT_NEAR(back.y, c.canvas.y, 0.01f);
            EXPECT_EQ(e->buttonAt(back), c.want) << sz.w << "x" << sz.h << " at " << c.canvas.x << "," << c.canvas.y;
            EXPECT_TRUE(near(p.at(px), c.drawn)) << sz.w << "x" << sz.h << " at " << c.canvas.x << "," << c.canvas.y;
        }
        // Just outside btn_low's left edge nothing is hit; in the letterbox bar neither.
        Vec2 edge = lb.toScreen({-350, 300}) - Vec2{2 * lb.scale + 1, 0};
        EXPECT_EQ(e->buttonAt(e->screenToCanvas(edge)), nullptr);
        if (lb.y > 2) {
            EXPECT_EQ(e->buttonAt(e->screenToCanvas({sz.w / 2.f, 1})), nullptr);
        }
    }
}

// A canvas of another reference size is fitted to the screen on its own, and
// a press finds its buttons where they are drawn (the driver's tap too).
TEST_F(RenderDraw, ACanvasOfAnotherReferenceSizeIsPressedWhereItIsDrawn) {
    const Vec2 ref{1920, 1080};
    for (Size sz : kSizes) {
        auto e = headlessEngine(sz.w, sz.h);
        Button* wide = nullptr;
        buildScene(*e, "S", [&](Scene& s) {
            canvasIn(s);
            GameObject* cv = s.create("landscape");
            cv->add<Canvas>()->referenceSize = ref;
            GameObject* b = rect(cv, "btn_wide", {200, 100}, {160, 100}, kRed);
            (wide = b->add<Button>())->size = {160, 100};
        });
        Picture p(shotOf(*e, "ref" + std::to_string(sz.w)));
        Letterbox lb = Letterbox::fit(sz.w, sz.h, ref);
        const std::string at = std::to_string(sz.w) + "x" + std::to_string(sz.h);
        for (Vec2 c : {Vec2{200, 100}, Vec2{130, 60}, Vec2{270, 140}}) {
            Vec2 px = lb.toScreen(c);
            EXPECT_TRUE(near(p.at(px), kRed)) << at;
            EXPECT_EQ(e->buttonAt(e->screenToCanvas(px)), wide) << at << " at " << c.x << "," << c.y;
        }
        for (Vec2 c : {Vec2{200, 160}, Vec2{110, 100}}) {  // just outside, in its own pixels
            EXPECT_EQ(e->buttonAt(e->screenToCanvas(lb.toScreen(c))), nullptr) << at;
        }
        Vec2 c, size;
        ASSERT_TRUE(e->canvasRect(wide->gameObject(), c, size));
        EXPECT_EQ(e->buttonAt(c), wide) << at;
        EXPECT_NEAR(e->canvasToScreen(c).x, lb.toScreen({200, 100}).x, 0.5f) << at;
        const float drawnW =
            e->canvasToScreen(c + Vec2{size.x / 2, 0}).x - e->canvasToScreen(c - Vec2{size.x / 2, 0}).x;
        EXPECT_NEAR(drawnW, 160 * lb.scale, 0.5f) << at;
    }
}

// On a wide screen a landscape canvas fills the width while the portrait
// page is a band in the middle: each is cut at its own edges.
TEST_F(RenderDraw, EachCanvasIsClippedToItsOwnLetterbox) {
    const int w = 1000, h = 700;
    auto e = headlessEngine(w, h);
    buildScene(*e, "S", [&](Scene& s) {
        rect(canvasIn(s), "past_page", {-540, 0}, {300, 300}, kBlue);  // across the page's left edge
        GameObject* cv = s.create("landscape");
        cv->add<Canvas>()->referenceSize = {1920, 1080};
        rect(cv, "left", {-800, 0}, {160, 100}, kRed);
        rect(cv, "past_own", {0, 700}, {200, 400}, kGreen);  // half above its own top edge
    });
    Picture p(shotOf(*e, "cvclip"));
    Letterbox page = Letterbox::fit(w, h), wide = Letterbox::fit(w, h, {1920, 1080});
    ASSERT_LT(wide.toScreen({-800, 0}).x, page.x) << "the case needs the rect outside the page";
    EXPECT_TRUE(near(p.at(wide.toScreen({-800, 0})), kRed)) << "drawn in full inside its own canvas";
    EXPECT_TRUE(near(p.at(wide.toScreen({0, 520})), kGreen));
    EXPECT_FALSE(near(p.at(wide.toScreen({0, 620})), kGreen)) << "cut at its own canvas's top";
    EXPECT_TRUE(near(p.at(page.toScreen({-460, 0})), kBlue));
    EXPECT_FALSE(near(p.at(page.toScreen({-620, 0})), kBlue)) << "the page's canvas stays cut at the page's edge";
}

TEST_F(RenderDraw, LowerWorldZIsDrawnInFrontAndOrderInLayerBreaksTies) {
    auto e = headlessEngine(540, 960);
    addTestPictures(*e, tempDir("pics"));
    buildScene(*e, "S", [](Scene& s) {
        s.create("cam")->add<Camera>()->orthoSize = 5;
        auto sprite = [&](const char* n, Vec3 pos, Color c, int order) {
            GameObject* o = s.create(n);
            o->setLocalPosition(pos);
            auto* sp = o->add<Sprite>();
            sp->picture = "t/white";
            sp->size = {2, 2};
            sp->color = c;
            sp->orderInLayer = order;
        };
        sprite("front", {0, 0, -1}, kRed, 0);  // made first, lowest z: in front
        sprite("back", {0.5f, 0, 2}, kBlue, 50);
        sprite("tie_low", {-2, 3, 0}, kBlue, 1);
        sprite("tie_high", {-2, 3, 0}, kGreen, 2);  // same z, higher order: on top
    });
    Picture p(shotOf(*e, "z"));
    WorldView v = worldViewOf(nullptr, Letterbox::fit(540, 960), 540, 960);
    EXPECT_TRUE(near(p.at(v.toScreen({0.2f, 0})), kRed));
    EXPECT_TRUE(near(p.at(v.toScreen({1.3f, 0})), kBlue));
    EXPECT_TRUE(near(p.at(v.toScreen({-2, 3})), kGreen));
}

// A clip rectangle keeps its object's subtree inside it; objects outside the
// subtree draw past it as before.
TEST_F(RenderDraw, AClipRectKeepsItsSubtreeInside) {
    auto e = headlessEngine(540, 960);
    addTestPictures(*e, tempDir("pics"));
    buildScene(*e, "S", [](Scene& s) {
        s.create("cam")->add<Camera>()->orthoSize = 5;
        auto sprite = [&](GameObject* parent, const char* n, Vec3 pos, Color c) {
            GameObject* o = s.create(n, parent);
            o->setLocalPosition(pos);
            auto* sp = o->add<Sprite>();
            sp->picture = "t/white";
            sp->size = {4, 4};
            sp->color = c;
            return o;
        };
        GameObject* clipped = sprite(nullptr, "clipped", {0, 2, 0}, kRed);
        auto* c = clipped->add<ClipRect>();
        c->min = {-1, -1};
        c->max = {1, 1};
        sprite(clipped, "child", {2.5f, -2.5f, 0}, kGreen);  // at (2.5, -0.5): a corner inside
        sprite(nullptr, "free", {0, -3, 1}, kBlue);
    });
    Picture p(shotOf(*e, "clip"));
    WorldView v = worldViewOf(nullptr, Letterbox::fit(540, 960), 540, 960);
    EXPECT_TRUE(near(p.at(v.toScreen({-0.5f, 0.8f})), kRed));    // inside the rectangle
    EXPECT_TRUE(near(p.at(v.toScreen({0, 2.5f})), kClear));      // the red square's top, cut away
    EXPECT_TRUE(near(p.at(v.toScreen({0.8f, -0.5f})), kGreen));  // the child's corner inside
    EXPECT_TRUE(near(p.at(v.toScreen({1.5f, -0.5f})), kClear));  // and the rest of it cut away
    EXPECT_TRUE(near(p.at(v.toScreen({0, -1.5f})), kBlue));      // the free sprite, not clipped
    EXPECT_TRUE(near(p.at(v.toScreen({0, -4.5f})), kBlue));
}

TEST_F(RenderDraw, CameraFollowsItsTargetAndStaysInsideItsBounds) {
    auto e = headlessEngine(540, 960);
    addTestPictures(*e, tempDir("pics"));
    Camera* cam = nullptr;
    GameObject* hero = nullptr;
    buildScene(*e, "S", [&](Scene& s) {
        hero = s.create("hero");
        hero->setLocalPosition({3, 1, 0});
        auto* sp = hero->add<Sprite>();
        sp->picture = "t/white";
        sp->size = {0.5f, 0.5f};
        sp->color = kRed;
        cam = s.create("cam")->add<Camera>();
        cam->orthoSize = 4;
        cam->follow = hero;
    });
    Picture p(shotOf(*e, "follow"));
    EXPECT_TRUE(near(p.at(270, 480), kRed));
    // Orthographic size: half the visible height in units (960 px / 8 units).
    WorldView v = worldViewOf(cam, Letterbox::fit(540, 960), 540, 960);
    EXPECT_FLOAT_EQ(v.pixelsPerUnit, 120);
    cam->boundsMin = {-4, -10};
    cam->boundsMax = {4, 10};
    v = worldViewOf(cam, Letterbox::fit(540, 960), 540, 960);
    EXPECT_FLOAT_EQ(v.centre.x, 4 - 4 * 0.5625f);  // right edge of the view on the bound
}

TEST_F(RenderDraw, ImagesFillFromTheLeftMirrorRotateAndScrollWhenTiled) {
    auto e = headlessEngine(1080, 1920);
    addTestPictures(*e, tempDir("pics"));
    buildScene(*e, "S", [](Scene& s) {
        GameObject* cv = canvasIn(s);
        rect(cv, "plain", {0, 800}, {400, 100}, kGreen);
        GameObject* f = rect(cv, "fill", {0, 600}, {400, 100}, kRed);
        f->get<Image>()->fill = 0.25f;
        rect(cv, "halves", {-300, 300}, {200, 200}, {}, "t/halves");
        GameObject* m = rect(cv, "mirrored", {0, 300}, {200, 200}, {}, "t/halves");
        m->setLocalScale({-1, 1, 1});
        GameObject* r = rect(cv, "rotated", {300, 300}, {200, 200}, {}, "t/halves");
        r->setLocalRotation(90);  // counter-clockwise: the left half ends at the bottom
        GameObject* t = rect(cv, "tiled", {0, 0}, {400, 100}, {}, "t/halves");
        t->get<Image>()->tiled = true;
        t->get<Image>()->textureOffset = {0.5f, 0};  // half a picture to the left: blue first
        GameObject* big = rect(cv, "scaled", {0, -300}, {100, 100}, kBlue);
        big->setLocalScale({3, 1, 1});
    });
    Picture p(shotOf(*e, "img"));
    auto at = [&](Vec2 c) { return p.at(Letterbox::fit(1080, 1920).toScreen(c)); };
    EXPECT_TRUE(near(at({0, 800}), kGreen));
    EXPECT_TRUE(near(at({-150, 600}), kRed));
    EXPECT_TRUE(near(at({-20, 600}), kClear));
    EXPECT_TRUE(near(at({-350, 300}), kRed));
    EXPECT_TRUE(near(at({-50, 300}), kBlue));
    EXPECT_TRUE(near(at({50, 300}), kRed));
    EXPECT_TRUE(near(at({300, 250}), kRed));
    EXPECT_TRUE(near(at({300, 350}), kBlue));
    EXPECT_TRUE(near(at({-100, 0}), kBlue));  // unscrolled it would be red here
    EXPECT_TRUE(near(at({100, 0}), kRed));
    EXPECT_TRUE(near(at({140, -300}), kBlue));  // 300 wide after scale
    EXPECT_TRUE(near(at({160, -300}), kClear));
}

TEST_F(RenderDraw, OnlyActiveObjectsDrawAndAMissingPictureLogsOnce) {
    auto e = headlessEngine(540, 960);
    buildScene(*e, "S", [](Scene& s) {
        GameObject* cv = canvasIn(s);
        GameObject* hidden = rect(cv, "hidden_parent", {0, 0}, {10, 10}, kGreen);
        rect(hidden, "child", {0, 400}, {300, 300}, kRed);
        hidden->setActive(false);
        rect(cv, "ghost", {0, -400}, {300, 300}, kRed, "no/such_picture");
    });
    size_t before = logHistory().size();
    std::string f1 = shotOf(*e, "miss1");
    shotOf(*e, "miss2");
    int lines = 0;
    for (size_t i = before; i < logHistory().size(); ++i)
        if (logHistory()[i].find("no/such_picture") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);  // one for the run, not one per frame or per shot
    Picture p(f1);
    Letterbox lb = Letterbox::fit(540, 960);
    EXPECT_TRUE(near(p.at(lb.toScreen({0, 400})), kClear));
    EXPECT_TRUE(near(p.at(lb.toScreen({0, -400})), kClear));
}

TEST_F(RenderDraw, RigPartsArePosedFlippedAndDepthOrdered) {
    auto e = headlessEngine(540, 960);
    addTestPictures(*e, tempDir("pics"));
    RigDef d;
    d.name = "two";
    d.unit = 100;
    RigPart back{"back", "t/white", "", {50, 0}, {0.5f, 0.5f}, {100, 100}, 0, 0, kBlue};
    RigPart front{"front", "t/white", "", {100, 0}, {0.5f, 0.5f}, {100, 100}, 0, 1, kRed};
    d.parts = {front, back};  // listed out of depth order on purpose
    e->rigs().add(d);
    Skeleton *a = nullptr, *b = nullptr;
    buildScene(*e, "S", [&](Scene& s) {
        s.create("cam")->add<Camera>();
        GameObject* o = s.create("a");
        o->setLocalPosition({0, 2, 0});
        (a = o->add<Skeleton>())->rig = "two";
        GameObject* o2 = s.create("b");
        o2->setLocalPosition({0, -2, 0});
        (b = o2->add<Skeleton>())->rig = "two";
        b->flipX = true;
    });
    Picture p(shotOf(*e, "rig"));
    WorldView v = worldViewOf(nullptr, Letterbox::fit(540, 960), 540, 960);
    EXPECT_TRUE(near(p.at(v.toScreen({0.1f, 2})), kBlue));
    EXPECT_TRUE(near(p.at(v.toScreen({0.75f, 2})), kRed));    // overlap: higher depth on top
    EXPECT_TRUE(near(p.at(v.toScreen({-0.75f, -2})), kRed));  // flipped to the left
    EXPECT_TRUE(near(p.at(v.toScreen({0.75f, -2})), kClear));
}

TEST_F(RenderDraw, TextIsDrawnWithItsOutlineAndReusedBetweenFrames) {
    auto e = headlessEngine(540, 960);
    buildScene(*e, "S", [](Scene& s) {
        GameObject* cv = canvasIn(s);
        GameObject* o = s.create("txt", cv);
        auto* t = o->add<Text>();
        t->text = "江湖路遠";
        t->fontSize = 120;
        t->color = {20, 20, 20, 255};
        t->outline = true;
        t->outlineColor = {255, 255, 0, 255};
    });
    if (!fontAvailable()) GTEST_SKIP() << "no font installed";
    SoftwareTarget target;
    SDL_Renderer* r = target.r;
    {
        Painter painter(r);
        painter.draw(*e);
        uint64_t once = painter.texts().rasterised();
        EXPECT_EQ(once, 1u);
        painter.draw(*e);
        EXPECT_EQ(painter.texts().rasterised(), once);  // second frame: cached
        // A size being tweened by a pixel or two reuses the same rasterisation.
        auto* t = e->scene().findObject("txt")->get<Text>();
        for (float fs : {121.f, 122.f, 123.f}) {
            t->fontSize = fs;
            painter.draw(*e);
        }
        EXPECT_LE(painter.texts().rasterised(), once + 1);
        t->fontSize = 120;
        painter.draw(*e);
        int ink = 0, rim = 0;
        auto* px = static_cast<uint32_t*>(target.surf->pixels);
        for (int y = 420; y < 540; ++y)
            for (int x = 0; x < 540; ++x) {
                uint8_t cr, cg, cb, ca;
                SDL_GetRGBA(px[y * (target.surf->pitch / 4) + x], target.surf->format, &cr, &cg, &cb, &ca);
                if (cr < 60 && cg < 60 && cb < 60) ++ink;
                if (cr > 200 && cg > 200 && cb < 80) ++rim;
            }
        EXPECT_GT(ink, 300);
        EXPECT_GT(rim, 100);
        // A text that stops being drawn is dropped after a while.
        e->scene().findObject("txt")->setActive(false);
        for (int i = 0; i < 130; ++i) painter.draw(*e);
        EXPECT_EQ(painter.texts().size(), 0u);
    }
}

// A heavier text (a seal's name) is the same letters drawn again a step to
// the right and below: more of the screen inked, no second rasterisation.
TEST_F(RenderDraw, AHeavierTextInksMoreFromTheSameLetters) {
    auto e = headlessEngine(540, 960);
    buildScene(*e, "S", [](Scene& s) {
        auto* t = s.create("txt", canvasIn(s))->add<Text>();
        t->text = "崑崙";
        t->fontSize = 54;
        t->color = {20, 20, 20, 255};
    });
    if (!fontAvailable()) GTEST_SKIP() << "no font installed";
    SoftwareTarget target;
    Painter painter(target.r);
    auto ink = [&] {
        SDL_FillRect(target.surf, nullptr, SDL_MapRGBA(target.surf->format, 255, 255, 255, 255));
        painter.draw(*e);
        int n = 0;
        auto* px = static_cast<uint32_t*>(target.surf->pixels);
        for (int y = 430; y < 530; ++y)
            for (int x = 200; x < 340; ++x) {
                uint8_t cr, cg, cb, ca;
                SDL_GetRGBA(px[y * (target.surf->pitch / 4) + x], target.surf->format, &cr, &cg, &cb, &ca);
                n += cr < 128;
            }
        return n;
    };
    const int plain = ink();
    const uint64_t made = painter.texts().rasterised();
    e->scene().findObject("txt")->get<Text>()->heavier = 2;  // one pixel at 540 x 960
    const int heavy = ink();
    EXPECT_GT(plain, 100);
    EXPECT_GT(heavy, plain * 5 / 4);
    EXPECT_EQ(painter.texts().rasterised(), made);
}

TEST_F(RenderDraw, LineBreakingWidthsAgreeWithTheFont) {
    headlessEngine(540, 960);  // finds the font
    if (!fontAvailable()) GTEST_SKIP() << "no font installed";
    // The cached advances stand in for the font's own measure: a line they
    // call short enough must not come out wider than its box.
    for (int px : {19, 38, 64})
        for (const char* s : {"江湖路遠，劍氣縱橫。", "「同意」開始遊戲", "prefs.txt 3.2 x2", ""}) {
            float font = measureText(s, px), sum = advanceWidth(s, px);
            EXPECT_NEAR(sum, font, 1.f) << s << " at " << px;
        }
    EXPECT_EQ(advanceWidth("江湖", 38), 2 * advanceWidth("江", 38)) << "per character, cached";
}

TEST_F(RenderDraw, ShowcaseSceneDrawsAtTheReferenceSizes) {
    // Also leaves the pictures for the docs when JH_SHOT_DIR is set.
    const char* out = std::getenv("JH_SHOT_DIR");
    for (Size sz : {Size{540, 960}, Size{1080, 1920}, Size{1536, 2048}}) {
        auto e = headlessEngine(sz.w, sz.h);
        addTestPictures(*e, tempDir("pics"));
        registerShowcase(*e);
        e->loadSceneNow("RenderShowcase");
        for (int i = 0; i < 20; ++i) e->frame(1 / 60.0);
        // A drag held in the play area, down and to the right.
        e->pointerDown({60, -250});
        e->pointerMove({160, -330});
        e->frame(1 / 60.0);
        std::string name = "engine_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ".png";
        std::string f = out ? std::string(out) + "/" + name : tempDir("showcase") + "/" + name;
        ASSERT_TRUE(writeShot(*e, f));
        Picture p(f);
        EXPECT_EQ(p.w(), sz.w);
        EXPECT_EQ(p.h(), sz.h);
        // The go button is where a press finds it.
        GameObject* go = e->scene().findObject("btn_go");
        Vec2 c, s;
        ASSERT_TRUE(e->canvasRect(*go, c, s));
        EXPECT_EQ(e->buttonAt(c), go->get<Button>());
    }
}

TEST_F(RenderDraw, PicturesRoundTripShrinkAndDecodeAhead) {
    // 64 x 32: the left half opaque red, the right half clear.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<uint32_t*>(src->pixels)[y * (src->pitch / 4) + x] = x < 32 ? 0xFFFF0000u : 0x000000FFu;
    const std::string file = tempDir("pictures") + "/half.png";
    ASSERT_TRUE(writePng(src, file));
    Picture independent(file);  // read back by another PNG reader
    ASSERT_TRUE(independent.ok());
    EXPECT_TRUE(near(independent.at(5, 5), kRed));
    EXPECT_EQ(independent.at(50, 5).a, 0);

    SDL_Surface* back = decodePng(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back->pixels, src->pixels, size_t(src->pitch) * 32), 0);
    // A quarter of the size: every pixel keeps its side, and clear pixels lend
    // the edge no colour.
    SDL_Surface* small = scaledCopy(back, 16, 8);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->w, 16);
    auto px = [&](int x, int y) { return static_cast<uint32_t*>(small->pixels)[y * (small->pitch / 4) + x]; };
    EXPECT_EQ(px(7, 4), 0xFFFF0000u);
    EXPECT_EQ(px(8, 4) >> 24, 0u);
    SDL_FreeSurface(small);
    SDL_FreeSurface(back);
    SDL_FreeSurface(src);

    std::string err;
    EXPECT_EQ(decodePng(file + ".missing", &err), nullptr);
    EXPECT_FALSE(err.empty());
    // Wanted ahead (shrunk there to the size it will be drawn at), taken
    // once; what is no longer wanted is dropped.
    auto& dec = PictureDecoder::shared();
    dec.want({{file, 16, 8}});
    int fw = 0, fh = 0;
    SDL_Surface* a = dec.take(file, nullptr, &fw, &fh);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->w, 16);
    EXPECT_EQ(fw, 64) << "the file's own size comes along";
    EXPECT_EQ(fh, 32);
    SDL_FreeSurface(a);
    // A box of another shape: the picture keeps its own and covers the box.
    dec.want({{file, 8, 8}});
    SDL_Surface* c = dec.take(file);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->w, 16);
    EXPECT_EQ(c->h, 8);
    SDL_FreeSurface(c);
    dec.want({{file, 0, 0}});
    dec.want({});
    SDL_Surface* b = dec.take(file, nullptr, &fw, &fh);  // decoded here, whole
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->w, 64);
    SDL_FreeSurface(b);
}

TEST_F(RenderDraw, AStreamingPainterHoldsPicturesAtTheirDrawnSizeWhileTheSceneDrawsThem) {
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("stream_pics");
    ASSERT_TRUE(addSolidPicture(*e, dir, "big", 1000, 0xFF0000FFu));
    float side = 500;  // reference pixels: 250 on a 540 x 960 screen
    buildScene(*e, "A", [&](Scene& s) { rect(canvasIn(s), "pic", {0, 0}, {side, side}, {}, "big"); });
    SoftwareTarget target;
    SDL_Renderer* r = target.r;
    {
        Painter painter(r);
        painter.streamPictures = true;
        painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 1u);
        EXPECT_LE(painter.texturePixels(), 251u * 251u) << "not the file's million pixels";
        // Drawn larger later: loaded again, large enough.
        e->scene().findObject("pic")->get<Image>()->size = {1600, 1600};
        painter.draw(*e);
        EXPECT_GE(painter.texturePixels(), 800u * 800u);
        // A scene that draws it no more lets it go.
        buildScene(*e, "B", [&](Scene& s) { rect(canvasIn(s), "plain", {0, 0}, {100, 100}, kBlue); });
        painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 0u);
    }
}

TEST_F(RenderDraw, AStreamingPainterLetsALargePictureGoOnceNoObjectHoldsIt) {
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("idle_pics");
    for (auto [name, side] : {std::pair{"large", 800}, std::pair{"small", 64}})
        ASSERT_TRUE(addSolidPicture(*e, dir, name, side, 0xFF00FF00u));
    buildScene(*e, "A", [&](Scene& s) {
        GameObject* cv = canvasIn(s);
        rect(cv, "panel", {0, 0}, {800, 800}, {}, "large");  // 400 px a side on this screen
        rect(cv, "icon", {0, 600}, {64, 64}, {}, "small");
    });
    SoftwareTarget target;
    SDL_Renderer* r = target.r;
    {
        Painter painter(r);
        painter.streamPictures = true;
        painter.draw(*e);
        ASSERT_EQ(painter.texturesLoaded(), 2u);
        // Hidden for seconds, it stays: the scene still holds it, and it may
        // come back at any frame (decoding it then would stall that frame).
        e->scene().findObject("panel")->setActive(false);
        for (int i = 0; i < 400; ++i) painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 2u);
        // Gone from the scene: a moment later it is still held, a few seconds later only the icon.
        e->scene().findObject("panel")->setActive(true);
        painter.draw(*e);
        e->scene().findObject("panel")->destroy();
        e->frame(1.0 / 60);
        for (int i = 0; i < 60; ++i) painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 2u) << "a moment away is not enough to let it go";
        for (int i = 0; i < 300; ++i) painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 1u);
        EXPECT_LE(painter.texturePixels(), 64u * 64u);
        // Made again: back, and drawn.
        rect(e->scene().findObject("icon")->parent(), "panel", {0, 0}, {800, 800}, {}, "large");
        e->frame(1.0 / 60);
        painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 2u);
        uint32_t px = static_cast<uint32_t*>(target.surf->pixels)[480 * (target.surf->pitch / 4) + 270];
        EXPECT_EQ(px & 0x00FF00u, 0x00FF00u) << std::hex << px;
        // Having come back once, it recurs (an effect): held until the scene goes.
        e->scene().findObject("panel")->destroy();
        e->frame(1.0 / 60);
        for (int i = 0; i < 400; ++i) painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 2u);
    }
}

TEST_F(RenderDraw, APictureComingIntoViewIsDecodedAheadAndOneBackLongAfterMayGoAgain) {
    // A place slides in from beyond the right edge: its picture is decoded on
    // a worker while out of view. Let go when idle, it is not held for the
    // rest of the visit unless it came back soon and stalled a frame.
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("into_view_pics");
    ASSERT_TRUE(addSolidPicture(*e, dir, "place", 700, 0xFF00FF00u));
    const std::string file = *e->pictures().file("place");
    SoftwareTarget target;
    Painter painter(target.r);
    painter.streamPictures = true;
    auto& dec = PictureDecoder::shared();
    dec.dropUntaken();
    buildScene(*e, "A", [&](Scene& s) { canvasIn(s); });
    for (int i = 0; i < 200; ++i) painter.draw(*e);  // past the opening
    GameObject* cv = e->scene().findObject("canvas");
    auto centre = [&] { return static_cast<uint32_t*>(target.surf->pixels)[480 * (target.surf->pitch / 4) + 270]; };
    auto slideIn = [&] {
        GameObject* o = rect(cv, "place", {1123, 0}, {700, 700}, {}, "place");
        e->frame(1.0 / 60);
        painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 0u) << "out of view: not decoded on this thread";
        EXPECT_TRUE(dec.holds(file));
        for (int i = 0; i < 200 && dec.heldBytes() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        o->setLocalPosition({0, 0, 0});
        painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 1u);
        EXPECT_EQ(centre() & 0x00FF00u, 0x00FF00u) << std::hex << centre();
        return o;
    };
    auto goneAfterIdle = [&](GameObject* o) {
        o->destroy();
        e->frame(1.0 / 60);
        for (int i = 0; i < 400; ++i) painter.draw(*e);
        return painter.texturesLoaded() == 0;
    };
    EXPECT_TRUE(goneAfterIdle(slideIn()));
    EXPECT_TRUE(goneAfterIdle(slideIn())) << "back soon, but decoded ahead: may go again";
    // Back soon and made in view (decoded on this thread): it recurs, and stays.
    GameObject* o = rect(cv, "place", {0, 0}, {700, 700}, {}, "place");
    e->frame(1.0 / 60);
    painter.draw(*e);
    EXPECT_FALSE(goneAfterIdle(o));
    // In another visit, back in view long after it went: it goes again.
    buildScene(*e, "B", [&](Scene& s) { canvasIn(s); });
    for (int i = 0; i < 200; ++i) painter.draw(*e);
    cv = e->scene().findObject("canvas");
    o = rect(cv, "place", {0, 0}, {700, 700}, {}, "place");
    e->frame(1.0 / 60);
    painter.draw(*e);
    ASSERT_TRUE(goneAfterIdle(o));
    for (int i = 0; i < 1300; ++i) painter.draw(*e);
    o = rect(cv, "place", {0, 0}, {700, 700}, {}, "place");
    e->frame(1.0 / 60);
    painter.draw(*e);
    EXPECT_EQ(painter.texturesLoaded(), 1u);
    EXPECT_TRUE(goneAfterIdle(o)) << "back after a long while: not a recurring effect";
}

TEST_F(RenderDraw, APictureHeldWithoutItsClearMarginsDrawsTheSamePixels) {
    // Ink in one corner of a mostly clear picture: held whole or only its
    // inked part, it lands in the same place however it is drawn. Copies at
    // its own size are the same pixels; scaled and turned ones are placed by
    // this renderer on whole pixels (a GL samples them the same), so there
    // the ink's box and amount must agree.
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("crop_pics");
    SDL_Surface* sf = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sf, nullptr, 0);
    for (int y = 60; y < 150; ++y)
        for (int x = 210; x < 340; ++x)
            static_cast<Uint32*>(sf->pixels)[y * (sf->pitch / 4) + x] =
                Uint32(128 + (x * 7 + y * 3) % 128) << 24 | Uint32(x) << 16 | Uint32(y) << 8 | 0x40u;
    ASSERT_TRUE(writePng(sf, dir + "/ink.png"));
    SDL_FreeSurface(sf);
    e->pictures().add("ink", dir + "/ink.png");
    struct Case {
        const char* what;
        Vec2 size;
        float rot, scaleX, fill;
        bool tiled, exact;
    } cases[] = {
        {"at its own size", {800, 800}, 0, 1, 1, false, true},
        {"mirrored", {800, 800}, 0, -1, 1, false, true},
        {"cut by a fill", {800, 800}, 0, 1, 0.6f, false, true},
        {"scaled", {530, 610}, 0, 1, 1, false, false},
        {"turned", {700, 700}, 33, 1, 1, false, false},
        {"mirrored and turned", {700, 700}, -20, -1, 1, false, false},
        {"tiled", {1000, 1100}, 0, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildScene(*e, c.what, [&](Scene& s) {
            GameObject* o = rect(canvasIn(s), "ink", {0, 0}, c.size, {}, "ink");
            o->setLocalRotation(c.rot);
            o->setLocalScale({c.scaleX, 1, 1});
            auto* im = o->get<Image>();
            im->fill = c.fill;
            if (c.tiled) {
                im->tiled = true;
                im->tileSize = {620, 560};
                im->textureOffset = {0.3f, 0.6f};
            }
        });
        size_t held[2] = {};
        std::vector<Uint32> shot[2];
        for (int crop = 0; crop < 2; ++crop) {
            SoftwareTarget target;
            Painter painter(target.r);
            painter.cropClear = crop == 1;
            painter.draw(*e);
            held[crop] = painter.texturePixels();
            for (int y = 0; y < 960; ++y) {
                const auto* row = static_cast<Uint32*>(target.surf->pixels) + y * (target.surf->pitch / 4);
                shot[crop].insert(shot[crop].end(), row, row + 540);
            }
        }
        EXPECT_LT(held[1] * 4, held[0]) << "its inked part is about a tenth of it";
        const Uint32 clear = shot[0][0];
        int box[2][4] = {{540, 960, -1, -1}, {540, 960, -1, -1}};
        size_t inked[2] = {}, differ = 0;
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 540 * 960; ++i)
                if (shot[k][i] != clear) {
                    const int x = i % 540, y = i / 540;
                    box[k][0] = std::min(box[k][0], x), box[k][1] = std::min(box[k][1], y);
                    box[k][2] = std::max(box[k][2], x), box[k][3] = std::max(box[k][3], y);
                    ++inked[k];
                }
        for (int i = 0; i < 540 * 960; ++i) differ += shot[0][i] != shot[1][i];
        ASSERT_GT(inked[0], 1000u);
        if (c.exact) {
            EXPECT_EQ(differ, 0u);
            continue;
        }
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(box[0][j], box[1][j], 2) << "box side " << j;
        EXPECT_NEAR(double(inked[1]), double(inked[0]), inked[0] * 0.06);  // its turned edges, pixel by pixel
    }
}

TEST_F(RenderDraw, PicturesDecodedAheadForAVisitAndNotDrawnAreDroppedAfterItsOpening) {
    // A scene that opened with a picture last time has it decoded ahead when
    // it comes back; this time it does not draw it, and its pixels must not
    // wait in the decoder for the whole visit.
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("ahead_pics");
    ASSERT_TRUE(addSolidPicture(*e, dir, "opening", 600, 0xFF00FF00u));
    SoftwareTarget target;
    Painter painter(target.r);
    painter.streamPictures = true;
    auto& dec = PictureDecoder::shared();
    dec.dropUntaken();
    buildScene(*e, "A", [&](Scene& s) { rect(canvasIn(s), "pic", {0, 0}, {600, 600}, {}, "opening"); });
    painter.draw(*e);
    buildScene(*e, "B", [&](Scene& s) { canvasIn(s); });
    painter.draw(*e);
    buildScene(*e, "A", [&](Scene& s) { canvasIn(s); });
    painter.draw(*e);
    for (int i = 0; i < 200 && dec.heldBytes() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(dec.heldBytes(), 0u) << "decoded ahead for the visit";
    for (int i = 0; i < 160; ++i) painter.draw(*e);
    EXPECT_EQ(dec.heldBytes(), 0u);
    EXPECT_EQ(painter.texturesLoaded(), 0u);
    // Wanted once more, it is decoded again and drawn.
    buildScene(*e, "C", [&](Scene& s) { rect(canvasIn(s), "pic", {0, 0}, {600, 600}, {}, "opening"); });
    painter.draw(*e);
    EXPECT_EQ(painter.texturesLoaded(), 1u);
}

TEST_F(RenderDraw, AnOpaqueBackgroundIsHeldAsPlanesAndDrawsItsColours) {
    // A full-screen gradient, opaque or with one clear pixel: only the opaque
    // one is held as YUV planes, and both draw their colours (the planes to
    // within what 4:2:0 loses on a smooth picture).
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("planar_pics");
    auto gradient = [](int x, int y) {
        return Uint32(0xFF000000u | Uint32(x * 255 / 539) << 16 | Uint32(y * 255 / 959) << 8 | 0x80u);
    };
    for (bool clearPixel : {false, true}) {
        SDL_Surface* sf = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) static_cast<Uint32*>(sf->pixels)[y * (sf->pitch / 4) + x] = gradient(x, y);
        if (clearPixel) static_cast<Uint32*>(sf->pixels)[0] = 0;
        const std::string name = clearPixel ? "holed" : "whole";
        ASSERT_TRUE(writePng(sf, dir + "/" + name + ".png"));
        SDL_FreeSurface(sf);
        e->pictures().add(name, dir + "/" + name + ".png");
        buildScene(*e, name, [&](Scene& s) { rect(canvasIn(s), "bg", {0, 0}, {1080, 1920}, {}, name); });
        SoftwareTarget target;
        Painter painter(target.r);
        painter.streamPictures = true;
        painter.compactOpaque = true;
        painter.draw(*e);
        ASSERT_EQ(painter.texturesLoaded(), 1u);
        EXPECT_EQ(painter.textureBytes(), clearPixel ? 540u * 960u * 4 : 540u * 960u * 3 / 2) << name;
        for (auto [x, y] : {std::pair{10, 10}, {270, 480}, {530, 950}, {100, 800}}) {
            const Uint32 want = gradient(x, y);
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(target.surf->pixels)[y * (target.surf->pitch / 4) + x],
                        target.surf->format, &r, &g, &b, &a);
            EXPECT_NEAR(r, int(want >> 16 & 0xFF), 3) << name << " at " << x << "," << y;
            EXPECT_NEAR(g, int(want >> 8 & 0xFF), 3) << name << " at " << x << "," << y;
            EXPECT_NEAR(b, int(want & 0xFF), 3) << name << " at " << x << "," << y;
        }
    }
}

TEST_F(RenderDraw, APictureMadeAgainLargerMidFrameStillDrawsWhereItWasDrawnSmall) {
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("regrow_pics");
    ASSERT_TRUE(addSolidPicture(*e, dir, "big", 1000, 0xFFFF0000u));
    // Drawn small first, then large: the second loads it again, after the
    // first was recorded with the small copy.
    buildScene(*e, "A", [&](Scene& s) {
        GameObject* cv = canvasIn(s);
        rect(cv, "small", {0, 700}, {200, 200}, {}, "big");
        rect(cv, "large", {0, -300}, {1000, 1000}, {}, "big");
    });
    SoftwareTarget target;
    SDL_Renderer* r = target.r;
    {
        Painter painter(r);
        painter.streamPictures = true;
        painter.skipUnchanged = true;
        EXPECT_TRUE(painter.draw(*e));
        // Loaded once, at the larger of the scene's two sizes (500 px here),
        // not small first and then again from the file a quarter larger.
        EXPECT_GE(painter.texturePixels(), 450u * 450u);
        EXPECT_LE(painter.texturePixels(), 510u * 510u);
        auto at = [&](int x, int y) {
            return static_cast<uint32_t*>(target.surf->pixels)[y * (target.surf->pitch / 4) + x];
        };
        Letterbox lb = painter.letterbox();
        for (Vec2 p : {Vec2{0, 700}, Vec2{0, -300}}) {
            Vec2 px = lb.toScreen(p);
            uint32_t v = at(int(px.x), int(px.y));
            EXPECT_EQ(v & 0xFFu, 0xFFu) << "red at " << p.y << ": " << std::hex << v;
        }
        EXPECT_EQ(painter.texturesLoaded(), 1u);
    }
}

TEST_F(RenderDraw, RigsReadInTheBackgroundComeInBeforeTheirFirstUse) {
    Rigs rigs;
    std::promise<Rigs::Later> read;
    rigs.addLater(read.get_future());
    bool derived = false;
    rigs.whenLoaded([&] { derived = rigs.find("walker") != nullptr; });
    RigDef w;
    w.name = "walker";
    w.unit = 2;
    Rigs::Later got;
    got.first.push_back(w);
    read.set_value(got);
    EXPECT_FALSE(derived) << "nothing runs until a look-up";
    ASSERT_NE(rigs.find("walker"), nullptr);
    EXPECT_TRUE(derived);
    // One added by hand after the read replaces the read one of its name.
    std::promise<Rigs::Later> again;
    rigs.addLater(again.get_future());
    w.unit = 7;
    Rigs::Later older;
    RigDef o = w;
    o.unit = 1;
    older.first.push_back(o);
    again.set_value(older);
    rigs.add(w);
    EXPECT_EQ(rigs.find("walker")->unit, 7);
}

// A damaged rigs.json: numbers no pose has, chains too long or too deep.
TEST_F(RenderDraw, DamagedRigsAreLeftOutOrPosedWithoutRecursionAndNeverCrashTheRenderer) {
    auto e = headlessEngine(540, 960);
    addTestPictures(*e, tempDir("pics"));
    auto part = [](std::string name, std::string parent) {
        return RigPart{std::move(name), "t/white", std::move(parent), {1, 0}, {0.5f, 0.5f}, {10, 10}, 0, 0, kRed};
    };
    RigDef inf;
    inf.name = "inf";
    inf.unit = 100;
    inf.parts = {part("a", "")};
    inf.parts[0].rot = float(1e300);  // read as a float: infinite
    EXPECT_NE(rigProblem(inf), "");
    RigDef huge;
    huge.name = "huge";
    for (int i = 0; i < 100000; ++i) huge.parts.push_back(part("p" + std::to_string(i), "p" + std::to_string(i + 1)));
    EXPECT_NE(rigProblem(huge), "");
    // Within the part limit, a chain listed child first, deeper than the
    // depth that counts: posed, every part finite.
    RigDef deep;
    deep.name = "deep";
    deep.unit = 100;
    for (int i = 0; i < 500; ++i)
        deep.parts.push_back(part("p" + std::to_string(i), i + 1 < 500 ? "p" + std::to_string(i + 1) : ""));
    EXPECT_EQ(rigProblem(deep), "");
    logHistory().clear();
    for (RigDef* d : {&inf, &huge, &deep}) e->rigs().add(*d);
    EXPECT_EQ(e->rigs().find("inf"), nullptr);
    EXPECT_EQ(e->rigs().find("huge"), nullptr);
    EXPECT_NE(e->rigs().find("deep"), nullptr);
    Skeleton* sk = nullptr;
    buildScene(*e, "S", [&](Scene& s) {
        s.create("cam")->add<Camera>();
        (sk = s.create("d")->add<Skeleton>())->rig = "deep";
    });
    const auto posed = sk->pose();
    ASSERT_EQ(posed.size(), 500u);
    for (const PosedPart& p : posed)
        EXPECT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.rot));
    // Every part scaled 999 times: multiplied down the chain the scale passes
    // the float range within 13 parents; those parts are posed invisible,
    // never infinite or NaN (which the renderer would be handed).
    RigClip grow;
    grow.name = "grow";
    for (int i = 0; i < 500; ++i) grow.tracks.push_back({"p" + std::to_string(i), {RigKey{0, 1, 1, 5, 999, 999, 1}}});
    EXPECT_EQ(rigProblem(deep), "");
    int hidden = 0;
    for (const PosedPart& p : poseRig(deep, &grow, 0.5f, true)) {
        EXPECT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.rot) &&
                    std::isfinite(p.scale.x) && std::isfinite(p.scale.y) && std::isfinite(p.alpha));
        hidden += p.scale.x == 0 && p.alpha == 0;
    }
    EXPECT_GT(hidden, 400);
    EXPECT_LT(hidden, 500) << "the parts near the top of each chain stay";
    shotOf(*e, "rigbad");  // drawn by the software renderer
}

// A press on a button that loads a scene starts decoding the pictures that
// scene opens with; a press let go elsewhere lets them go again a moment later.
TEST_F(RenderDraw, APressOnAButtonThatLoadsASceneDecodesItsPicturesAhead) {
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("ahead_pics");
    ASSERT_TRUE(addSolidPicture(*e, dir, "far", 900, 0xFF00FF00u));
    const std::string file = dir + "/far.png";
    e->setOpeningPictures("B", {{"far", {}}});
    e->scenes().add("B", [](Scene& s) { rect(canvasIn(s), "pic", {0, 0}, {900, 900}, {}, "far"); });
    buildScene(*e, "A", [&](Scene& s) {
        GameObject* b = s.create("go", canvasIn(s));
        auto* button = b->add<Button>();
        button->size = {300, 120};
        button->leadsTo = "B";
        button->onClick = [&e] { e->loadScene("B"); };
    });
    SoftwareTarget target;
    {
        Painter painter(target.r);
        painter.streamPictures = true;
        painter.draw(*e);
        const Vec2 centre = {0, 0};
        // Pressed and let go beside it: wanted, then not.
        e->pointerDown(centre);
        painter.draw(*e);
        EXPECT_TRUE(PictureDecoder::shared().holds(file)) << "wanted while the press is held";
        e->pointerUp({500, 900});
        for (int i = 0; i < 100; ++i) painter.draw(*e);
        for (int i = 0; i < 200 && PictureDecoder::shared().holds(file); ++i) SDL_Delay(10);
        EXPECT_FALSE(PictureDecoder::shared().holds(file)) << "not held once the press went elsewhere";
        // Pressed and let go on it: the scene comes in and draws what was decoded for it.
        e->pointerDown(centre);
        painter.draw(*e);
        e->pointerUp(centre);
        e->frame(1.0 / 60);
        EXPECT_EQ(e->scene().name(), "B");
        EXPECT_TRUE(e->expectedScene().empty()) << "forgotten at the load";
        painter.draw(*e);
        EXPECT_EQ(painter.texturesLoaded(), 1u);
        EXPECT_FALSE(PictureDecoder::shared().holds(file)) << "taken by the first frame";
    }
}
