// The player's text size: normal (as the panels were drawn) or large, a clear
// step up for players who find the normal size hard to read. Every UI text
// of every scene follows it at once (the engine's reading size); the panels,
// the road card and the encounter's sheet make the room it needs.
#pragma once

namespace shell {

inline constexpr int kTextNormal = 0;
inline constexpr int kTextLarge = 1;
// How much larger the large size draws: a step that reads as one (about two
// more pixels a character at 540 x 960), with the panels still on the screen.
inline constexpr float kLargeTextScale = 1.25f;

// The reading size for a text size; anything but large is normal.
float textScaleFor(int size);
// Makes `size` the engine's reading size.
void applyTextSize(int size);

}  // namespace shell
