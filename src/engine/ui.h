// Drawable and interactive components: canvases with UI images, texts and
// buttons in reference pixels; world sprites and texts under a camera;
// the virtual joystick; audio sources. They hold state only; the renderer,
// input and audio systems (render.h) read them.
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
    std::string picture;     // resource path; empty draws a plain rectangle of `color`
    Vec2 size{100, 100};
    Color color;
    float fill = 1;
    bool hasFill = false;    // reported as `fill` in the dump when true
    Vec2 textureOffset;
    bool tiled = false;      // picture repeats (with textureOffset)
    Vec2 tileSize{0, 0};     // size of one repeat in reference pixels (0: whole image)
    bool blocksInput = false;  // presses on it go nowhere beneath (panel backs)
    bool preserveAspect = false;
};

// UI text: UTF-8, wraps Chinese text inside `size.x` (0: no wrap).
class Text : public Component {
public:
    std::string text;
    float fontSize = 48;     // reference pixels
    Color color{40, 30, 20, 255};
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    Vec2 size{0, 0};
    bool outline = false;
    Color outlineColor{250, 245, 230, 255};
    float lineSpacing = 1.2f;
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

// World picture, size in scene units, centred at pivot. Depth: lower world z
// is drawn in front.
class Sprite : public Component {
public:
    std::string picture;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Color color;
    int orderInLayer = 0;    // tie-break at equal z: higher on top
};

// Keeps the drawing of an object and everything under it inside a world
// rectangle (the nearest one up the hierarchy counts).
class ClipRect : public Component {
public:
    Vec2 min, max;  // world units
};

// World text (hit numbers). fontSize in scene units.
class TextMesh : public Component {
public:
    std::string text;
    float fontSize = 0.5f;
    Color color{255, 255, 255, 255};
    bool outline = true;
    Color outlineColor{30, 20, 20, 255};
    int orderInLayer = 100;
};

// Orthographic camera for world objects; follows `follow` when set.
class Camera : public Component {
public:
    float orthoSize = 5;  // half the visible height in scene units
    Ref<GameObject> follow;
    Vec2 followOffset;
    Color clear{236, 228, 210, 255};
    // Keep the view inside these world bounds when width > 0.
    Vec2 boundsMin, boundsMax;
};

// The virtual joystick. Axis values -1..1; speed value = axis value x axis
// speed x frame delta (scaled). A fixed step that moves by the stick uses the
// per-second value times its own step instead, or the distance covered would
// follow the frame rate.
class Joystick : public Component {
public:
    bool on = false;
    float axisSpeedX = 1, axisSpeedY = 1;
    float deadZone = 0.12f;
    float radius = 160;      // reference pixels of full deflection (touch drag)
    bool dragged() const { return dragged_; }
    float horizontal() const { return axis_.x; }
    float vertical() const { return axis_.y; }
    float speedX() const;
    float speedY() const;
    float velocityX() const { return axis_.x * axisSpeedX; }  // per second
    float velocityY() const { return axis_.y * axisSpeedY; }
    // Fed by input (pointer drag, keys, pad) or by the driver.
    void setInput(bool dragged, Vec2 axis);
    Vec2 dragOrigin;         // where the floating stick is drawn (canvas coords)
    Vec2 dragPoint;
    // Enlisted with its scene, where input looks for the active stick.
    void onEnterScene(Scene& s) override { s.enlist(this); }
    void onLeaveScene(Scene& s) override { s.delist(this); }

private:
    bool dragged_ = false;
    Vec2 axis_;
};

// Audio source: plays a clip (resource path under sounds/) once or looping,
// only if the game decides so. Without a device it still tracks state.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool music = false;      // long loop: uses the music channel
    float volume = 1;
    void play();
    void stop();
    bool isPlaying() const;
    int playCount() const { return playCount_; }
    void onDestroy() override;

private:
    friend class Audio;
    int playCount_ = 0;
    bool playing_ = false;
    int channel_ = -1;
    double startedAt_ = 0;
};

}  // namespace eng
