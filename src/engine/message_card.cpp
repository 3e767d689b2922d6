/*
 * Draws a small card of wrapped text above one button and shows it in its own window until it is
 * dismissed. The layout is in units of a 520 x 260 card; longer text adds height, and drawing
 * multiplies it all by a scale. showMessageCard measures the text to size the window, asks the
 * renderer for its real pixel size, draws once at that scale, and keeps the button's rectangle to
 * test clicks against.
 */
#include "engine/message_card.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/text_render.h"

namespace eng {

namespace {

constexpr int kW = 520, kH = 260;
const Color kPaper{238, 229, 208, 255};
const Color kInk{34, 28, 24, 255};
const Color kVermilion{190, 48, 36, 255};

void fill(SDL_Surface* s, SDL_Rect r, Color c) { SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a)); }

void frame(SDL_Surface* s, SDL_Rect r, int t, Color c) {
    fill(s, {r.x, r.y, r.w, t}, c);
    fill(s, {r.x, r.y + r.h - t, r.w, t}, c);
    fill(s, {r.x, r.y, t, r.h}, c);
    fill(s, {r.x + r.w - t, r.y, t, r.h}, c);
}

// Blit a text block centred on (cx, cy).
void blitText(SDL_Surface* dst, const std::string& s, const TextStyle& st, int cx, int cy) {
    SDL_Surface* t = renderTextBlock(s, st);
    if (!t) return;
    SDL_Rect at{cx - t->w / 2, cy - t->h / 2, t->w, t->h};
    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(t, nullptr, dst, &at);
    SDL_FreeSurface(t);
}

// The body's style at `scale`.
TextStyle bodyStyle(float scale) {
    // Font size and wrap width grow together, so lines break at about the same words at any scale:
    // 26 over 476 pixels at 1, 52 over 952 at 2.
    TextStyle body;
    body.px = int(std::lround(26 * scale));
    body.color = kInk;
    body.wrapPx = int(std::lround((kW - 44) * scale));
    body.lineSpacing = 1.3f;
    return body;
}

// How much taller than kH the card is for its text (a long folder name
// wraps to more lines than the space above the button holds).
int extraHeight(const MessageCard& card) {
    // Measured at scale 1 because the result is in card units, which the drawing scales later.
    SDL_Surface* t = renderTextBlock(card.text, bodyStyle(1));
    const int extra = t ? std::max(0, t->h - 130) : 0;
    if (t) SDL_FreeSurface(t);
    return std::min(extra, 600);
}

}  // namespace

// The caller frees the returned surface; the button's rectangle is in that surface's pixels.
SDL_Surface* drawMessageCard(const MessageCard& card, float scale, SDL_Rect* buttonOut) {
    if (!fontAvailable()) return nullptr;
    scale = std::clamp(scale, 0.5f, 4.0f);
    auto px = [scale](float v) { return int(std::lround(v * scale)); };
    const int extra = extraHeight(card);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, px(kW), px(kH + extra), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    fill(s, {0, 0, s->w, s->h}, kPaper);
    frame(s, {px(8), px(8), s->w - px(16), s->h - px(16)}, std::max(1, px(3)), kInk);

    // Half the extra height goes to the centre, so the top stays put: text 130 high spans 35 to
    // 165, text 170 high spans 35 to 205, each ending 5 above the button.
    blitText(s, card.text, bodyStyle(scale), s->w / 2, px(100 + extra / 2.0f));

    SDL_Rect b{s->w / 2 - px(90), px(170 + extra), px(180), px(56)};
    fill(s, b, kVermilion);
    TextStyle label;
    label.px = px(28);
    label.color = kPaper;
    blitText(s, card.button, label, b.x + b.w / 2, b.y + b.h / 2);
    if (buttonOut) *buttonOut = b;
    return s;
}

bool showMessageCard(const MessageCard& card, const std::string& assetsDir, const std::string& appId) {
    // SDL reads this as its X11 video starts, so it is set first; the 0 keeps a value already in
    // the environment.
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    setFontAssetsDir(assetsDir);
    const int h = kH + (fontAvailable() ? extraHeight(card) : 0);
    SDL_Window* w = SDL_CreateWindow(card.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, h,
                                     SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    int pw = kW, ph = h;
    if (r) SDL_GetRendererOutputSize(r, &pw, &ph);
    SDL_Rect button{};
    SDL_Surface* s = r ? drawMessageCard(card, float(pw) / kW, &button) : nullptr;
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    bool shown = t != nullptr;
    for (bool open = shown; open;) {
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
        SDL_Event ev;
        if (!SDL_WaitEvent(&ev)) break;
        switch (ev.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT: open = ev.window.event != SDL_WINDOWEVENT_CLOSE; break;
            case SDL_KEYDOWN: {
                SDL_Keycode k = ev.key.keysym.sym;
                open = !(k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE || k == SDLK_ESCAPE);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                // Window points to the drawing's pixels.
                SDL_Point p{int(ev.button.x * float(pw) / kW), int(ev.button.y * float(ph) / h)};
                open = !SDL_PointInRect(&p, &button);
                break;
            }
            default: break;
        }
    }
    // The texture goes before the renderer it belongs to, and the renderer before its window.
    if (t) SDL_DestroyTexture(t);
    if (s) SDL_FreeSurface(s);
    if (r) SDL_DestroyRenderer(r);
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace eng
