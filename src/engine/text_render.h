// Fonts and rendered text blocks for the painter. Fonts are opened once per
// pixel size; a block (string, size, colour, outline, wrap, alignment) is
// rasterised once into a texture and reused until it goes unused for a while.
// Uses SDL2_ttf, the line breaker (text_layout.h) and the UI's alignments.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core.h"
#include "ui.h"

namespace eng {

struct FontFace {
    std::string file;
    int index = 0;
};
// Read "<assetsDir>/fonts/fonts.txt" (one "path" or "path#face" a line, '#'
// lines are comments... see the file) and return the first that exists.
// Empty file name when none is found.
FontFace findFont(const std::string& assetsDir);
// The face for Han characters: the first "han:" line of the list that exists.
// Han text is drawn in it, per run of script, where it has the glyph; digits,
// Latin and punctuation stay in the face above. Empty: one face for all.
FontFace findHanFont(const std::string& assetsDir);
bool hasHanFace();

// TTF_Font by pixel size (and outline thickness), the calling thread's own
// (the main thread's, or a preparing worker's). Valid until the next call
// asks this face for another size: a face keeps a few sizes open and resizes
// one of them for any other.
TTF_Font* fontAt(int px, int outlinePx = 0);
// Faces the main thread holds open now (each face and outline keeps at most two sizes).
size_t openFontCount();
// Closes every font opened so far and the font library (the engine's end):
// a later text opens them again.
void closeFonts();
bool fontAvailable();
void setFontAssetsDir(const std::string& assetsDir);
// Width in pixels of `s` at `px`, 0 without a font.
float measureText(const std::string& s, int px);
// The same, as the sum of the characters' advances from a cache: what line
// breaking measures its candidate lines with.
float advanceWidth(std::string_view s, int px);

struct TextStyle {
    int px = 24;
    Color color;
    bool outline = false;
    Color outlineColor;
    int wrapPx = 0;  // 0: explicit breaks only
    Align align = Align::Center;
    float lineSpacing = 1.2f;
};

class TextCache {
public:
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    explicit TextCache(SDL_Renderer* r) : r_(r) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    // nullptr for empty text or without a font.
    const Entry* get(const std::string& s, const TextStyle& st);
    // Call once per drawn frame: drops blocks unused for a while.
    void endFrame();
    // Texts were prepared (prepareTexts) for the next frames: what of them
    // is not taken within `frames` is let go.
    void preparedFor(uint64_t frames) { dropPreparedAt_ = frame_ + frames; }
    size_t size() const { return map_.size(); }
    size_t bytes() const;  // held by its blocks' textures, 4 bytes a pixel
    // What a block is cached under: its style and its text.
    static std::string keyOf(const std::string& s, const TextStyle& st);
    uint64_t rasterised() const { return rasterised_; }

private:
    SDL_Renderer* r_;
    std::unordered_map<std::string, Entry> map_;
    uint64_t frame_ = 0;
    uint64_t rasterised_ = 0;
    uint64_t dropPreparedAt_ = 120;  // the start's, prepared before the window
};

// What one text block draws at most: longer texts are cut (see renderTextBlock).
inline constexpr size_t kMaxTextBytes = 8192;
inline constexpr size_t kMaxTextLines = 48;

// Lay a text block out into a surface (used by the cache; exposed for tests).
SDL_Surface* renderTextBlock(const std::string& s, const TextStyle& st);

// The block renderTextBlock lays out, measured without drawing: its surface's
// size, the widest line as drawn and the count of lines. Zero without a font.
struct TextExtent {
    int w = 0, h = 0;
    int inkW = 0;
    size_t lines = 0;
};
TextExtent measureTextBlock(const std::string& s, const TextStyle& st);

// Lay out and rasterise `blocks` on a worker thread with faces of its own
// (the start: while the window is being made). A later measureTextBlock or
// TextCache::get of one of them takes what the worker made, waiting for it
// if the worker is on it; one not yet begun is made by the caller as usual.
// Replaces what an earlier call prepared. Without threads, nothing.
void prepareTexts(const std::vector<std::pair<std::string, TextStyle>>& blocks);
// Stops the worker and frees what it made that nobody took (also at the
// first frames' end and with the fonts).
void dropPreparedTexts();
// Waits until the worker has made every block it was given (tests).
void waitForPreparedTexts();
// A prepared block's surface, handed over (nullptr: not prepared).
SDL_Surface* takePreparedText(const std::string& s, const TextStyle& st);

// Pixel size to rasterise a text at: exact when small, else on a 4 px grid,
// drawn scaled by `k` to the exact size. Texts whose size is tweened (hit
// numbers popping) then reuse a few rasterisations instead of opening a
// font and laying out again every frame.
int rasterPx(float exact, float& k);

}  // namespace eng
