// The UI: canvases with images, texts and buttons in reference pixels, and
// the look-ups that find an object's canvas. The components hold state only;
// the renderer draws them and pointer_input.cpp presses the buttons.
// Uses core.h only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core.h"

namespace eng {

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Root of a UI tree. Reference size 1080 x 1920, origin at the centre, +y up.
// Canvases draw after the world, in ascending `order`, children in hierarchy
// order (later on top).
class Canvas : public Component {
public:
    Vec2 referenceSize{1080, 1920};
    int order = 0;
};

// UI image. size in reference pixels (scaled by the object's scale), centred
// on the object. fill: fraction drawn (horizontal from the left).
// textureOffset scrolls a repeating picture (in picture widths / heights).
class Image : public Component {
public:
    std::string picture;  // resource path; empty draws a plain rectangle of `color`
    Vec2 size{100, 100};
    Color color;
    float fill = 1;
    bool hasFill = false;  // reported as `fill` in the dump when true
    Vec2 textureOffset;
    bool tiled = false;        // picture repeats (with textureOffset)
    Vec2 tileSize{0, 0};       // size of one repeat in reference pixels (0: whole image)
    bool blocksInput = false;  // presses on it go nowhere beneath (panel backs)
    bool preserveAspect = false;
};

// UI text: UTF-8, wraps Chinese text inside `size.x` (0: no wrap).
class Text : public Component {
public:
    std::string text;
    float fontSize = 48;  // reference pixels
    Color color{40, 30, 20, 255};
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    Vec2 size{0, 0};
    bool outline = false;
    Color outlineColor{250, 245, 230, 255};
    float lineSpacing = 1.2f;
    // Drawn at fontSize at every reading size (Engine::textScale): a word
    // that must fit a drawn shape, such as a seal's name.
    bool fixedSize = false;
    // Drawn again this many reference pixels right and below: a heavier
    // stroke than the face's, as a seal's name is cut.
    float heavier = 0;
};

// A pressable rectangle (reference pixels, centred). The handler runs on the
// main thread when a press is released over it; it works while time is
// stopped. Topmost visible button (or input-blocking image) under the pointer
// gets the press.
class Button : public Component {
public:
    Vec2 size{200, 100};
    bool interactable = true;
    std::function<void()> onClick;
    // The scene its click loads, if any: pressed, the window starts decoding
    // that scene's pictures while the finger is still down.
    std::string leadsTo;
    void press() {
        if (interactable && onClick) onClick();
    }
};

// The canvas o is drawn on: the nearest object up from o (o included) with
// a Canvas; nullptr when there is none.
GameObject* canvasOf(const GameObject& o);
// Root canvases in draw order: ascending order, then hierarchy order. A
// canvas inside another canvas draws as part of it and is not listed.
std::vector<GameObject*> canvasesInOrder(Scene& sc, bool includeInactive);

}  // namespace eng
