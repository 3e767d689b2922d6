// The battle's courtyard, in scene units (+y up): the floor picture and the
// walls, steps and gate painted into it, and everything that must agree with
// them — where the hero and the enemies may go, where enemies come in, what
// the fight is clipped to, where the camera looks. tools/art reads the
// picture's numbers below from this file (the lines "kPicture* = N;"), and
// tests/rules holds the rest to the painted floor.
#pragma once

namespace rules::courtyard {

struct Rect {
    float left, bottom, right, top;
};

// --- the picture (battle/arena, drawn by tools/art/pictures.py) ---
constexpr int kPictureW = 1200;  // pixels
constexpr int kPictureH = 2000;
constexpr int kPictureWallPx = 70;  // each side wall, painted into the picture
constexpr int kPictureStepPx = 32;  // each of the three steps across its foot
constexpr int kSteps = 3;

// Drawn kFloorW x kFloorH, centred on x = 0 and y = kFloorY: one pixel is the
// same length both ways.
constexpr float kFloorW = 7.8f, kFloorH = 13.0f, kFloorY = -1.9f;
constexpr float kUnitsPerPx = kFloorW / float(kPictureW);
// The gate picture stands above it, as wide, its foot on the floor's top.
constexpr float kGateY = 3.9f, kGateH = 3.2f;

// The open floor as painted: between the walls, above the steps, below the
// gate's foot.
constexpr Rect kPainted{-kFloorW / 2 + kPictureWallPx * kUnitsPerPx,
                        kFloorY - kFloorH / 2 + kSteps* kPictureStepPx* kUnitsPerPx,
                        kFloorW / 2 - kPictureWallPx* kUnitsPerPx, kGateY - kGateH / 2};

// --- what follows it ---
// Shots, splashes, effects and hit numbers are drawn inside this only: the
// painted open floor, within a few pixels.
constexpr Rect kClip{-3.44f, -7.75f, 3.44f, 2.33f};
// The hero is held inside this: a body's width inside the walls, clear of
// the steps and of the gate.
constexpr Rect kHeroBounds{-3.3f, -6.6f, 3.3f, 2.3f};
// An enemy past this loses its outward speed, so it walks back in itself...
constexpr Rect kEnemyFloor{-3.4f, -6.6f, 3.4f, 2.3f};
// ...and nothing carries it past the entry line at the walls, where it comes in.
constexpr Rect kEnemyOuter{-3.8f, -6.8f, 3.8f, 2.4f};

// Ordinary enemies come in on the entry line at either wall, at a height
// drawn from kSpawnY; the boss a little inside, from kBossY.
constexpr float kSpawnX = kEnemyOuter.right;
constexpr float kSpawnYLow = -4.8f, kSpawnYHigh = 2.2f;
constexpr float kBossX = 3.0f;
constexpr float kBossYLow = -6.0f, kBossYHigh = 1.6f;

// The hero starts (and revives) here.
constexpr float kHeroStartX = 0.0f, kHeroStartY = -1.8f;

// An enemy's sight reaches across the whole courtyard (its entry lines
// included), so none idles in a corner.
constexpr float kEnemySight = 12.0f;

// The camera looks at x = 0, y = kCameraY, and shows this much above and
// below it (orthographic size) for each screen class: wider screens see a
// little more so the walls stay in view; the tallest ones a little less.
constexpr float kCameraY = -1.55f;
constexpr float cameraSize(int screenClass) { return screenClass == 2 ? 6.93f : screenClass == 1 ? 7.6f : 7.3f; }

}  // namespace rules::courtyard
