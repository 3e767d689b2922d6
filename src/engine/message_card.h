// A message shown before the game runs (a second copy on the same save), in
// a small window of the game's own drawing: a system message box may have no
// font for the text, and shows boxes or nothing.
// Uses SDL2 and the text renderer (the game's font).
#pragma once

#include <SDL.h>

#include <string>

namespace eng {

struct MessageCard {
    std::string title;   // the window's title
    std::string text;    // wrapped to the card
    std::string button;  // the one button's label
};

// The card drawn at `scale` (1: 520 x 260 pixels); the button's rectangle in
// `buttonOut` when given. nullptr without a font.
SDL_Surface* drawMessageCard(const MessageCard& card, float scale, SDL_Rect* buttonOut = nullptr);

// Opens a window with the card and waits until it is closed, its button
// pressed, or Enter, Space or Esc pressed. False when no window can be opened
// or no font found (the caller has said it on standard error already).
bool showMessageCard(const MessageCard& card, const std::string& assetsDir, const std::string& appId);

}  // namespace eng
