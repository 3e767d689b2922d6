// Texts at the player's reading size. Engine::textScale makes every UI text
// draw larger than its fontSize (readingSize); a TextFlow on a UI object makes
// the room its texts then need, so none is cut or drawn over another piece:
// a text that needs more height than it was given gets a taller box (and the
// picture it is written on, or the button it labels, grows with it), what
// stands below it moves down, what stands beside it stays, and the sheet
// grows by as much; the anchor says which edge of the whole stays put. A text
// built without a box that would run past the sheet's sides is wrapped inside
// them. Laid out from the pieces as they were built, again whenever a text,
// the reading size or the screen size changes. The texts below a TextFlow of
// their own are left to it.
#pragma once

#include <string>
#include <deque>
#include <vector>

#include "core.h"
#include "ui.h"

namespace eng {

// The size `t` is drawn at: fontSize times the reading size, unless it keeps its size.
float readingSize(const Text& t);

// Height and widest line of `t` as the painter lays it out at `readingPx`
// reference pixels on a canvas drawn at `screenScale` screen pixels a
// reference pixel, in reference pixels. Zero without a font.
Vec2 laidOutSize(const Text& t, float readingPx, float screenScale);
// Screen pixels a reference pixel of the canvas `o` is drawn on (1 off a canvas).
float canvasScreenScale(const GameObject& o);

// What is wrong with the UI texts shown now, one line each (empty: nothing):
// a text whose lines, at the reading size, need more than its box, run past
// the picture it is written on (the button it labels, the sheet of its flow)
// or off the canvas, or cross another text or a button of the same sheet.
std::vector<std::string> crowdedTexts(Scene& sc);

class TextFlow : public Component {
public:
    enum class Anchor { Top, Middle, Bottom };
    Anchor anchor = Anchor::Middle;
    // The path ("panel/sheet") of the object below whose Image is the sheet;
    // empty: this object's own Image, if any.
    std::string sheet;
    // How far a text without a box keeps from the sheet's sides.
    float margin = 40;
    // A panel over the screen (over another panel): the flow it stands in
    // leaves it where it is; any other flow below a flow moves with the
    // pieces around it, its own texts laid out by itself.
    bool overlay = false;

    // Laid out before its first frame is drawn, and on every frame something changed.
    void start() override { update(); }
    void update() override;
    // Lay out now (a test; a builder that wants the first frame right).
    void layout();
    // How much taller than built the whole is now.
    float grown() const { return grown_; }

private:
    // As built, or as the game last placed it (a value that is not what the
    // flow wrote was set by the game: it is the new "as built").
    struct Placed {
        Ref<GameObject> o;
        float y = 0, wrote = 0;
    };
    struct Sized {
        Ref<GameObject> o;
        float textH = 0, textW = 0, imageH = 0, buttonH = 0;
        float wroteTextH = 0, wroteTextW = 0, wroteImageH = 0, wroteButtonH = 0;
        bool boxless = false;
    };
    Placed& placed(GameObject* o);
    Sized& sized(GameObject* o);
    std::string signature();

    std::deque<Placed> placed_;  // a deque: references handed out stay valid as it grows
    std::deque<Sized> sized_;
    std::string sig_;
    float grown_ = 0;
};

}  // namespace eng
