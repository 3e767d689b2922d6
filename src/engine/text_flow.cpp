/*
 * Makes room for UI texts that are drawn larger than they were built, and reports texts that still
 * do not fit. TextFlow::update compares a signature of texts and scale with the last one and runs
 * layout() on a change. layout() first puts the recorded pieces back to their built values, then
 * measures, gathers the extra heights into rows, moves and grows the pieces, and finally records
 * what it wrote, so that the next run can tell its own values from the game's. crowdedTexts walks
 * the canvases separately and changes nothing, but measures with the same laidOutSize, so both
 * agree on how tall a text is.
 */
#include "text_flow.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine.h"
#include "text_layout.h"
#include "text_render.h"

namespace eng {

// With textScale 1.5 a fontSize of 30 reads at 45. The engine is checked first because E() may be
// used only when one exists.
float readingSize(const Text& t) {
    if (t.fixedSize || !Engine::exists()) return t.fontSize;
    return t.fontSize * E().textScale;
}

namespace {

// Measures in raster pixels. rasterPx picks the pixel size and sets k, the factor from raster
// pixels back to screen pixels, so the wrap width is divided by k: a box 300 wide at screenScale 2
// wraps at 600 with k 1, at 300 with k 2. k is set before the early return because laidOutSize
// multiplies by it even for an empty text.
TextExtent extentOf(const Text& t, float readingPx, float screenScale, float& k) {
    k = 1;
    if (t.text.empty() || readingPx <= 0 || screenScale <= 0) return {};
    TextStyle st;
    st.px = rasterPx(readingPx * screenScale, k);
    st.outline = t.outline;
    // A box with a width wraps at 1 pixel or more; rounding down to 0 would make it look like a
    // text without a box.
    st.wrapPx = t.size.x > 0 ? std::max(1, static_cast<int>(t.size.x * screenScale / k)) : 0;
    st.align = t.align;
    st.lineSpacing = t.lineSpacing;
    return measureTextBlock(t.text, st);
}

// The count of lines alone: the breaker with the cached advances, no glyph drawn or shaped.
size_t linesOf(const Text& t, float readingPx, float screenScale) {
    if (t.text.empty() || readingPx <= 0 || screenScale <= 0) return 0;
    float k = 1;
    const int px = rasterPx(readingPx * screenScale, k);
    // Must stay the same wrap width and pixel size as in extentOf, or the line count would
    // disagree with the measured height.
    const float wrap = t.size.x > 0 ? std::max(1, static_cast<int>(t.size.x * screenScale / k)) : 0;
    return text::breakLines(t.text, wrap, [px](std::string_view s) { return advanceWidth(s, px); }).size();
}

}  // namespace

Vec2 laidOutSize(const Text& t, float readingPx, float screenScale) {
    float k;
    const TextExtent x = extentOf(t, readingPx, screenScale, k);
    return {x.inkW * k / screenScale, x.h * k / screenScale};
}

float canvasScreenScale(const GameObject& o) {
    const GameObject* c = canvasOf(o);
    if (!c || !Engine::exists()) return 1;
    const Vec2 ref = c->get<Canvas>()->referenceSize;
    if (ref.x <= 0 || ref.y <= 0) return 1;
    // The smaller ratio, so the whole reference area fits the screen: a 1000 x 2000 canvas on 1500
    // x 2400 pixels gives min(1.5, 1.2) = 1.2.
    return std::min(E().screenWidth() / ref.x, E().screenHeight() / ref.y);
}

namespace {

// The y of `o` in the frame of `root` (an ancestor), from local positions.
float yIn(const GameObject& o, const GameObject& root) {
    float y = 0;
    for (const GameObject* p = &o; p && p != &root; p = p->parent())
        y = p->localPosition().y + y * (p->parent() && p->parent() != &root ? p->parent()->localScale().y : 1.f);
    return y;
}

// A button, or a picture with one text on it (a strip, a badge): it grows with its text.
bool labels(const GameObject& o) {
    if (o.get<Button>()) return true;
    if (!o.get<Image>() || o.get<Text>()) return false;
    // The count covers the whole subtree. With two or more texts the picture is a card instead,
    // and layout() grows it by its rows.
    int texts = 0;
    const std::function<void(const GameObject&)> count = [&](const GameObject& g) {
        if (g.get<Text>()) ++texts;
        for (const GameObject* ch : g.children()) count(*ch);
    };
    count(o);
    return texts == 1;
}

// The pieces' subtrees in hierarchy order, leaving out those a flow of their own keeps.
void eachText(GameObject& o, GameObject& root, const std::function<void(Text&)>& fn) {
    if (!o.alive()) return;
    // The root has a TextFlow too, so it is exempt from this stop; without that the walk would end
    // at once.
    if (&o != &root && o.get<TextFlow>()) return;
    if (auto* t = o.get<Text>()) fn(*t);
    for (GameObject* ch : o.children()) eachText(*ch, root, fn);
}

}  // namespace

// Finds the record of an object or makes one from its present y. A new record has y equal to
// wrote, so the next layout sees no change by the game. Call it before moving the object,
// otherwise the moved place is taken for the built one.
TextFlow::Placed& TextFlow::placed(GameObject* o) {
    for (auto& p : placed_)
        if (p.o.get() == o) return p;
    placed_.push_back({Ref<GameObject>(o), o->localPosition().y, o->localPosition().y});
    return placed_.back();
}

// Same rule as placed(), for sizes: the first call must come before the flow changes any of them.
// boxless is stored apart because layout() may write a wrap width into size.x, after which the
// text itself no longer shows that it was built without one.
TextFlow::Sized& TextFlow::sized(GameObject* o) {
    for (auto& s : sized_)
        if (s.o.get() == o) return s;
    Sized s;
    s.o = Ref<GameObject>(o);
    if (auto* t = o->get<Text>()) {
        s.textH = s.wroteTextH = t->size.y;
        s.textW = s.wroteTextW = t->size.x;
        s.boxless = t->size.x <= 0;
    }
    if (auto* im = o->get<Image>()) s.imageH = s.wroteImageH = im->size.y;
    if (auto* b = o->get<Button>()) s.buttonH = s.wroteButtonH = b->size.y;
    sized_.push_back(s);
    return sized_.back();
}

// Holds what triggers a new layout. A shown "Play" and a hidden "Quit" end it with "|Play-Quit".
// Positions and sizes are not part of it, so a piece the game moves is taken up at the next
// layout, not at once.
std::string TextFlow::signature() {
    GameObject& self = gameObject();
    std::string sig = std::to_string(Engine::exists() ? E().textScale : 1.f) + '/' +
                      std::to_string(Engine::exists() ? E().screenWidth() : 0) + 'x' +
                      std::to_string(Engine::exists() ? E().screenHeight() : 0);
    eachText(self, self, [&](Text& t) {
        sig += t.gameObject().activeInHierarchy() && t.enabled ? '|' : '-';
        sig += t.text;
    });
    return sig;
}

// sig_ starts empty and a signature is not, so the first call lays out. A direct layout() leaves
// sig_ alone, so the following update() may lay out again, from the same recorded base values.
void TextFlow::update() {
    std::string sig = signature();
    if (sig == sig_) return;
    sig_ = std::move(sig);
    layout();
}

void TextFlow::layout() {
    GameObject& self = gameObject();
    // Back to the pieces as built.
    placed(&self);
    auto stays = [](GameObject* ch) {
        auto* f = ch->get<TextFlow>();
        return f && f->overlay;
    };
    for (GameObject* ch : self.children())
        if (ch->alive() && !stays(ch)) placed(ch);
    // Built at 100 and written as 80: finding 80 restores 100, while finding 60 makes 60 the new
    // base. The exact comparison works because wrote was read back from the same field at the end
    // of the last layout.
    auto back = [](float& base, float wrote, float& now) {
        if (now != wrote) base = now;  // the game placed it anew
        now = base;
    };
    for (auto& p : placed_)
        if (GameObject* o = p.o.get()) {
            Vec3 at = o->localPosition();
            back(p.y, p.wrote, at.y);
            o->setLocalPosition(at);
        }
    for (auto& s : sized_) {
        GameObject* o = s.o.get();
        if (!o) continue;
        if (auto* t = o->get<Text>()) {
            back(s.textH, s.wroteTextH, t->size.y);
            // Has to run before size.x is restored below, since a width differing from the written
            // one shows that the game gave this text a box.
            if (s.boxless && t->size.x != s.wroteTextW) s.boxless = false;
            back(s.textW, s.wroteTextW, t->size.x);
            if (s.boxless) t->size.x = 0;
        }
        if (auto* im = o->get<Image>()) back(s.imageH, s.wroteImageH, im->size.y);
        if (auto* b = o->get<Button>()) back(s.buttonH, s.wroteButtonH, b->size.y);
    }
    GameObject* sheetObj = sheet.empty() ? &self : self.find(sheet);
    Image* sheetImage = sheetObj ? sheetObj->get<Image>() : nullptr;
    if (sheetImage) sized(sheetObj);
    const float scale = canvasScreenScale(self);

    struct Laid {
        // One visible text with its measurements. y and bottom are in this object's frame, before
        // anything moves; d is the extra height needed, 0 when the text fits.
        GameObject* text;   // the text's object
        GameObject* grows;  // it, or the button it labels
        GameObject* piece;  // the child of this object it is in; null: this object
        float y, bottom, d;
    };
    std::vector<Laid> laid;
    eachText(self, self, [&](Text& t) {
        GameObject& to = t.gameObject();
        if (!to.activeInHierarchy() || !t.enabled || t.text.empty()) return;
        GameObject* grows = &to;
        // A label passes its growth to its parent. A text directly below this object grows by
        // itself, because the parent would be the flow's own object.
        if (!to.get<Image>() && &to != &self && to.parent() && to.parent() != &self && labels(*to.parent()))
            grows = to.parent();
        // Recorded before size.x is changed below, so the built width is kept.
        Sized& rec = sized(&to);
        if (grows != &to) sized(grows);
        GameObject* piece = nullptr;
        for (GameObject* p = grows; p && p != &self; p = p->parent())
            if (p->parent() == &self) piece = p;
        if (grows != &self && grows != piece) placed(grows);
        const float reading = readingSize(t);
        if (rec.boxless && sheetImage) {
            // Wrapped inside the sheet only when the reading size runs it past the sides.
            const float room = sheetImage->size.x - 2 * margin;
            // In a sheet 600 wide with margin 40 the room is 520: a line of 560 gets a 520 box,
            // one of 480 stays without a box.
            if (laidOutSize(t, reading, scale).x > room) t.size.x = room;
        }
        // Without a box height, the height at the built font size stands in for it, so the text
        // grows by the difference the reading size makes.
        const float given = t.size.y > 0 ? t.size.y : laidOutSize(t, t.fontSize, scale).y;
        if (!rec.boxless && grows == &to && t.align == Align::Center && t.size.x > 0 && reading > t.fontSize) {
            // Wrapped by the reading size alone: lines of about equal length,
            // not a lone word left on the last.
            const size_t want = linesOf(t, reading, scale);
            if (want >= 2 && want > linesOf(t, t.fontSize, scale)) {
                const float full = t.size.x;
                float w = full;
                // Narrows the box in steps of half the reading size for as long as the line count
                // holds. At size 40 and width 500 it tries 480, 460, 440; if 440 breaks into
                // another line, 460 is kept. linesOf reads the width from the text, hence the
                // trial writes to size.x.
                for (float tryW = full - reading / 2; tryW > reading; tryW -= reading / 2) {
                    t.size.x = tryW;
                    if (linesOf(t, reading, scale) != want) break;
                    w = tryW;
                }
                t.size.x = w;
            }
        }
        const float need = laidOutSize(t, reading, scale).y;
        const float y = yIn(*grows, self);
        const Image* gi = grows->get<Image>();
        const float h = grows != &to && gi ? gi->size.y : given;
        // The bottom edge takes y as the centre: y 100 and height 60 give 70. Differences up to
        // 0.5 are ignored, larger ones rounded up: given 50, a need of 50.4 adds 0 and 62.3 adds
        // 13.
        laid.push_back({&to, grows, piece, y, y - h / 2, need > given + 0.5f ? std::ceil(need - given) : 0.f});
    });

    // Rows: texts whose boxes end at one height grow as one, by the most any needs.
    std::vector<std::pair<float, float>> rows;  // bottom edge, growth
    for (const Laid& n : laid) {
        if (n.d <= 0) continue;
        // Bottoms at 70 and 70.4 needing 13 and 20 form one row growing by 20, so texts side by
        // side do not add up.
        auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return std::fabs(r.first - n.bottom) < 1; });
        if (it == rows.end())
            rows.push_back({n.bottom, n.d});
        else
            it->second = std::max(it->second, n.d);
    }
    float total = 0;
    for (auto& r : rows) total += r.second;
    // The growth of the rows that end above y. With rows (70, 20) and (10, 13), y 100 gives 0, y
    // 40 gives 20 and y 0 gives 33. A text's own row does not count for it, as its centre is above
    // its bottom.
    auto below = [&](float y) {
        float s = 0;
        for (auto& r : rows)
            if (y < r.first - 0.5f) s += r.second;
        return s;
    };

    // Every piece moves down by the rows above it; a text inside a piece by
    // the rows above it there too.
    std::vector<std::pair<GameObject*, float>> pieceDown;
    // The sheet and the objects it stands in are left out of the piece moves; the sheet is placed
    // by the total further down.
    auto holdsSheet = [&](GameObject* ch) {
        for (GameObject* p = sheetObj; p; p = p->parent())
            if (p == ch) return true;
        return false;
    };
    // A piece that is a picture with texts on it (a card) grows by the rows
    // of those texts, from its top edge.
    std::vector<std::pair<GameObject*, float>> pieceGrows;
    for (GameObject* ch : self.children()) {
        if (!ch->alive() || stays(ch) || holdsSheet(ch)) continue;
        float inner = 0;
        if (ch->get<Image>()) {
            std::vector<std::pair<float, float>> own;
            for (const Laid& n : laid) {
                // Skips labels, whose picture or button grows in the loop over laid below;
                // counting them here would grow the room twice.
                if (n.piece != ch || n.grows != n.text || n.grows == ch || n.d <= 0) continue;
                auto it =
                    std::find_if(own.begin(), own.end(), [&](auto& r) { return std::fabs(r.first - n.bottom) < 1; });
                if (it == own.end())
                    own.push_back({n.bottom, n.d});
                else
                    it->second = std::max(it->second, n.d);
            }
            for (auto& r : own) inner += r.second;
            if (inner > 0) {
                sized(ch);
                ch->get<Image>()->size.y += inner;
                pieceGrows.push_back({ch, inner});
            }
        }
        // Half the growth keeps the top edge in place: a card 200 tall centred at 0, whose text
        // ends at -60 and needs 20 more, becomes 220 tall centred at -10, with its top still at
        // 100.
        const float d = below(ch->localPosition().y) + inner / 2;
        ch->setLocalPosition(ch->localPosition() - Vec3{0, d, 0});
        pieceDown.push_back({ch, d});
    }
    std::vector<GameObject*> moved;
    float selfDown = 0;
    for (const Laid& n : laid) {
        if (auto* t = n.text->get<Text>(); t && t->size.y > 0) t->size.y += n.d;
        // The sheet is skipped here because it takes the total of the rows later.
        if (n.grows != sheetObj)
            if (auto* im = n.grows->get<Image>()) im->size.y += n.d;
        if (auto* b = n.grows->get<Button>()) b->size.y += n.d;
        // Its top edge stays where it was.
        if (n.grows == &self) {
            selfDown += n.d / 2;
        } else if (n.grows == n.piece) {
            // The piece has already moved by the rows above it, so just its own half is left.
            n.grows->setLocalPosition(n.grows->localPosition() - Vec3{0, n.d / 2, 0});
        } else if (std::find(moved.begin(), moved.end(), n.grows) == moved.end()) {
            // A button or picture shared by several texts is shifted once, for the first of them.
            moved.push_back(n.grows);
            float pieceD = 0;
            for (auto& [o, d] : pieceDown)
                if (o == n.piece) pieceD = d;
            // pieceD holds the card's own half
            n.grows->setLocalPosition(n.grows->localPosition() - Vec3{0, below(n.y) - pieceD + n.d / 2, 0});
        }
    }
    if (sheetImage) {
        sheetImage->size.y += total;
        if (sheetObj != &self) {
            placed(sheetObj);
            // The centre goes down by half the growth, so the sheet's top edge stays and the added
            // height appears below.
            sheetObj->setLocalPosition(sheetObj->localPosition() - Vec3{0, total / 2, 0});
        }
    }
    // With a separate sheet, growth so far went downward from a fixed top. For a total of 40 this
    // object rises by 0 for Top, 20 for Middle and 40 for Bottom.
    const float lift = anchor == Anchor::Top ? 0 : anchor == Anchor::Middle ? total / 2 : total;
    self.setLocalPosition(self.localPosition() + Vec3{0, lift - selfDown, 0});
    grown_ = total;
    // Must follow the last move and resize. A value the flow changed after this point would be
    // taken for the game's at the next layout and become the new base.
    for (auto& p : placed_)
        if (GameObject* o = p.o.get()) p.wrote = o->localPosition().y;
    for (auto& s : sized_) {
        GameObject* o = s.o.get();
        if (!o) continue;
        if (auto* t = o->get<Text>()) s.wroteTextH = t->size.y, s.wroteTextW = t->size.x;
        if (auto* im = o->get<Image>()) s.wroteImageH = im->size.y;
        if (auto* b = o->get<Button>()) s.wroteButtonH = b->size.y;
    }
}

namespace {

// Left, right, bottom and top edges, +y up. slack is forgiveness in both tests: inside() lets an
// edge stick out by that much, and crosses() needs an overlap larger than it on both axes, so
// boxes that merely touch do not cross.
struct Rect {
    float l, r, b, t;
    bool inside(const Rect& o, float slack) const {
        return l >= o.l - slack && r <= o.r + slack && b >= o.b - slack && t <= o.t + slack;
    }
    bool crosses(const Rect& o, float slack) const {
        return std::min(r, o.r) - std::max(l, o.l) > slack && std::min(t, o.t) - std::max(b, o.b) > slack;
    }
};

// Scale relative to the canvas, without sign so that a mirrored object keeps a positive size. A
// canvas scale of 0 yields 0 instead of a division by zero.
Vec2 scaleOn(const GameObject& o, const GameObject& cv) {
    Vec3 s = o.lossyScale(), cs = cv.lossyScale();
    return {cs.x != 0 ? std::fabs(s.x / cs.x) : 0, cs.y != 0 ? std::fabs(s.y / cs.y) : 0};
}

// Takes the object's position as the centre of its box and ignores rotation.
Rect rectOf(const GameObject& o, const GameObject& cv, Vec2 size) {
    Vec2 c = cv.worldToLocal(o.position().xy());
    Vec2 k = scaleOn(o, cv);
    return {c.x - size.x * k.x / 2, c.x + size.x * k.x / 2, c.y - size.y * k.y / 2, c.y + size.y * k.y / 2};
}

std::string pathOf(const GameObject& o) {
    std::string p = o.name;
    for (const GameObject* a = o.parent(); a; a = a->parent()) p = a->name + "/" + p;
    return p;
}

}  // namespace

// A button's own texts may stand on it (its label, a badge on its edge).
bool holds(const GameObject* b, const GameObject* o) {
    // The climb starts at the object itself, so an object holds itself; a null object is held by
    // nothing.
    for (; o; o = o->parent())
        if (o == b) return true;
    return false;
}

// Works in two steps per canvas: the walk checks each text against its box, holder and canvas
// while collecting rectangles, then the collected ones are compared with each other. The second
// step has to wait until the walk has found all of them.
std::vector<std::string> crowdedTexts(Scene& sc) {
    std::vector<std::string> out;
    for (GameObject* cv : canvasesInOrder(sc, false)) {
        const Vec2 ref = cv->get<Canvas>()->referenceSize;
        const Rect canvasRect{-ref.x / 2, ref.x / 2, -ref.y / 2, ref.y / 2};
        const float scale = canvasScreenScale(*cv);
        struct Shown {
            GameObject* flow;  // the group it is checked with
            GameObject* holder;
            Rect rect;
            std::string what;
        };
        std::vector<Shown> texts, buttons;
        cv->walk([&](GameObject& o) {
            GameObject* flow = nullptr;
            // The nearest flow, counting the object itself. Where there is none the canvas stands
            // in as the group, so such texts are compared among themselves and not with those of a
            // flow.
            for (GameObject* a = &o; a; a = a->parent())
                if (a->get<TextFlow>()) {
                    flow = a;
                    break;
                }
            if (auto* b = o.get<Button>(); b && b->enabled)
                buttons.push_back({flow ? flow : cv, &o, rectOf(o, *cv, b->size), ""});
            auto* t = o.get<Text>();
            if (!t || !t->enabled || t->text.empty() || t->color.a == 0) return;
            const Vec2 k = scaleOn(o, *cv);
            if (k.x < 0.01f || k.y < 0.01f) return;  // popping in or gone
            const Vec2 laid = laidOutSize(*t, readingSize(*t), scale);
            const std::string what = pathOf(o) + " \"" + t->text.substr(0, 60) + "\"";
            // Both heights are in the text's own units, before the object's scale. The tolerance
            // is 2: in a box 100 tall, 102 passes and 104 is reported.
            if (t->size.y > 0 && laid.y > t->size.y + 2)
                out.push_back(what + ": " + std::to_string(int(laid.y)) + " px of lines in a box " +
                              std::to_string(int(t->size.y)) + " px tall");
            if (t->size.x > 0 && laid.x > t->size.x + 2)
                out.push_back(what + ": a line " + std::to_string(int(laid.x)) + " px wide in a box " +
                              std::to_string(int(t->size.x)) + " px wide");
            // Where the lines are drawn.
            Rect box = rectOf(o, *cv, t->size);
            const Vec2 c{(box.l + box.r) / 2, (box.b + box.t) / 2};
            const float w = laid.x * k.x, h = laid.y * k.y;
            Rect r{c.x - w / 2, c.x + w / 2, c.y - h / 2, c.y + h / 2};
            const bool boxed = t->size.x > 0;
            // Without a box width, the position is the point the line starts from (Left) or ends
            // at (Right); with one, the line starts or ends at the box edge.
            if (t->align == Align::Left) r = boxed ? Rect{box.l, box.l + w, r.b, r.t} : Rect{c.x, c.x + w, r.b, r.t};
            if (t->align == Align::Right) r = boxed ? Rect{box.r - w, box.r, r.b, r.t} : Rect{c.x - w, c.x, r.b, r.t};
            if (t->size.y > 0 && t->valign == VAlign::Top) r = {r.l, r.r, box.t - h, box.t};
            if (t->size.y > 0 && t->valign == VAlign::Bottom) r = {r.l, r.r, box.b, box.b + h};
            // What it is written on: the nearest picture up to its flow that
            // it stands on (a word under a button is written on the sheet),
            // else the flow's sheet.
            GameObject* holder = nullptr;
            // Judged by the centre of the drawn lines: a picture that does not contain it is
            // passed over and the climb goes on, ending after the flow's object. Pictures that
            // block input do not count as a background.
            for (GameObject* a = &o; a && !holder; a = a == flow ? nullptr : a->parent())
                if (auto* im = a->get<Image>(); im && !im->blocksInput) {
                    const Rect ar = rectOf(*a, *cv, im->size);
                    if (c.x >= ar.l && c.x <= ar.r && c.y >= ar.b && c.y <= ar.t) holder = a;
                }
            if (!holder && flow) {
                auto* f = flow->get<TextFlow>();
                holder = f->sheet.empty() ? flow : flow->find(f->sheet);
            }
            if (holder && holder->get<Image>()) {
                const Rect hr = rectOf(*holder, *cv, holder->get<Image>()->size);
                if (!r.inside(hr, 2)) out.push_back(what + ": runs past " + pathOf(*holder));
            }
            if (!r.inside(canvasRect, 2)) out.push_back(what + ": runs off the screen");
            GameObject* on = o.parent() && o.parent()->get<Button>() ? o.parent() : &o;
            // Texts and buttons of one flow, or else of one canvas, must not cross.
            texts.push_back({flow ? flow : cv, on, r, what});
        });
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i].flow) continue;
            // Starting after i reports each pair once.
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[j].flow == texts[i].flow && texts[i].rect.crosses(texts[j].rect, 2))
                    out.push_back(texts[i].what + " crosses " + texts[j].what);
            for (const Shown& b : buttons)
                if (b.flow == texts[i].flow && !holds(b.holder, texts[i].holder) && texts[i].rect.crosses(b.rect, 2))
                    out.push_back(texts[i].what + " crosses the button " + pathOf(*b.holder));
        }
    }
    return out;
}

}  // namespace eng
