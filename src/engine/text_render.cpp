#include <algorithm>
#include <cmath>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <sstream>

#include "text_render.h"
#include "files.h"
#include "platform.h"
#include "text_layout.h"

namespace eng {

namespace {

std::string g_assetsDir;
bool g_searched = false;
FontFace g_face, g_hanFace;

// FreeType's library is shared by every face: faces are made and done one at
// a time. A face itself is used by one thread only.
std::mutex g_ftMu;

// The faces one thread draws with: the main thread's, or a worker's own. A
// face is its file's tables and caches (a few hundred KiB for these fonts),
// so each face and outline keeps a couple of open sizes and resizes the
// least recently used one for any other size, instead of a face per size.
constexpr size_t kSizesPerFace = 2;
struct FontSet {
    struct Open {
        TTF_Font* font = nullptr;
        int px = 0, outline = 0;
        uint64_t used = 0;
    };
    std::vector<Open> open[2][2];  // [0 the base face, 1 the Han face][outlined]
    uint64_t clock = 0;
    void closeAll() {
        std::lock_guard<std::mutex> lk(g_ftMu);
        for (auto& byFace : open)
            for (auto& list : byFace) {
                for (Open& o : list) TTF_CloseFont(o.font);
                list.clear();
            }
    }
    size_t count() const {
        size_t n = 0;
        for (auto& byFace : open)
            for (auto& list : byFace) n += list.size();
        return n;
    }
};
FontSet g_mainFonts;
thread_local FontSet* t_fonts = nullptr;  // set on a worker for its own faces
FontSet& fonts() { return t_fonts ? *t_fonts : g_mainFonts; }
bool onWorker() { return t_fonts != nullptr; }

bool fileExists(const std::string& f) {
    std::string why;
    return isRegularFile(f, why);  // the font library opens it; a FIFO would block
}

const char* kDefaultList =
    "han:/usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf\n"
    "/usr/share/fonts/truetype/arphic/ukai.ttc|AR PL UKai TW\n"
    "/usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf\n"
    "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf\n";

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log(std::string("[text] TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

namespace {

FontFace findFontOf(const std::string& assetsDir, bool han) {
    std::string list;
    {
        std::string why;
        if (!readRegularFile(assetsDir + "/fonts/fonts.txt", 1 << 16, list, why)) list.clear();
    }
    if (list.empty()) list = kDefaultList;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const bool hanLine = line.rfind("han:", 0) == 0;
        if (hanLine != han) continue;
        if (hanLine) line = line.substr(4);
        std::string file = line, family;
        if (auto bar = line.find('|'); bar != std::string::npos) {
            file = line.substr(0, bar);
            family = line.substr(bar + 1);
        }
        if (!fileExists(file)) continue;
        FontFace f{file, 0};
        if (!family.empty() && ensureTtf()) {
            // A collection: pick the face by its family name.
            if (TTF_Font* probe = TTF_OpenFont(file.c_str(), 12)) {
                long faces = TTF_FontFaces(probe);
                TTF_CloseFont(probe);
                for (long i = 0; i < faces; ++i) {
                    TTF_Font* t = TTF_OpenFontIndex(file.c_str(), 12, i);
                    if (!t) continue;
                    const char* fam = TTF_FontFaceFamilyName(t);
                    bool match = fam && family == fam;
                    TTF_CloseFont(t);
                    if (match) {
                        f.index = static_cast<int>(i);
                        break;
                    }
                }
            }
        }
        return f;
    }
    return {};
}

}  // namespace

FontFace findFont(const std::string& assetsDir) { return findFontOf(assetsDir, false); }
FontFace findHanFont(const std::string& assetsDir) { return findFontOf(assetsDir, true); }

void setFontAssetsDir(const std::string& assetsDir) {
    if (assetsDir != g_assetsDir) {
        dropPreparedTexts();  // the worker reads the faces found: it stops before they are looked up again
        g_assetsDir = assetsDir;
        g_searched = false;
    }
}

static const FontFace& face() {
    if (!g_searched) {
        g_searched = true;
        g_face = findFont(g_assetsDir);
        g_hanFace = g_face.file.empty() ? FontFace{} : findHanFont(g_assetsDir);
        if (g_face.file.empty()) log("[text] no font found (see assets/fonts/fonts.txt); texts are not drawn");
    }
    return g_face;
}

bool fontAvailable() { return !face().file.empty() && ensureTtf(); }

namespace {

TTF_Font* openFont(int which, int px, int outlinePx) {
    px = std::clamp(px, 1, 1024);
    FontSet& fs = fonts();
    auto& list = fs.open[which][outlinePx > 0 ? 1 : 0];
    for (auto& o : list)
        if (o.px == px && o.outline == outlinePx) {
            o.used = ++fs.clock;
            return o.font;
        }
    if (!fontAvailable()) return nullptr;
    const FontFace& f = which == 0 ? face() : g_hanFace;
    if (f.file.empty()) return nullptr;
    if (list.size() >= kSizesPerFace) {
        auto lru = std::min_element(list.begin(), list.end(), [](auto& a, auto& b) { return a.used < b.used; });
        bool ok = true;
        if (lru->outline != outlinePx) TTF_SetFontOutline(lru->font, outlinePx);
        if (TTF_SetFontSize(lru->font, px) != 0) ok = false;
        if (ok) {
            *lru = {lru->font, px, outlinePx, ++fs.clock};
            return lru->font;
        }
        std::lock_guard<std::mutex> lk(g_ftMu);
        TTF_CloseFont(lru->font);
        list.erase(lru);
    }
    TTF_Font* font = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_ftMu);
        font = TTF_OpenFontIndex(f.file.c_str(), px, f.index);
    }
    if (!font) {
        if (onWorker()) return nullptr;  // the main thread tells, and gives the face up
        log(std::string("[text] cannot open font: ") + TTF_GetError());
        if (which == 0) {
            g_searched = true;
            g_face = {};
        }
        g_hanFace = {};  // Han text falls back to the base face
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
    list.push_back({font, px, outlinePx, ++fs.clock});
    return font;
}

// Han characters are drawn in the Han face where it has them; everything else
// (digits, Latin, punctuation, the minus of "-12") in the base face.
TTF_Font* hanFontAt(int px, int outlinePx) {
    if (!fontAvailable() || g_hanFace.file.empty()) return nullptr;
    return openFont(1, px, outlinePx);
}

struct Run {
    bool han;
    std::string text;
};

std::vector<Run> scriptRuns(std::string_view s, int px) {
    std::vector<Run> runs;
    TTF_Font* han = hanFontAt(px, 0);
    for (char32_t c : text::decodeUtf8(s)) {
        bool h = han && text::isHan(c) && TTF_GlyphIsProvided32(han, uint32_t(c));
        if (runs.empty() || runs.back().han != h) runs.push_back({h, {}});
        runs.back().text += text::encodeUtf8(std::u32string(1, c));
    }
    return runs;
}

int runWidth(const Run& r, int px) {
    TTF_Font* f = r.han ? hanFontAt(px, 0) : fontAt(px);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, r.text.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

TTF_Font* fontAt(int px, int outlinePx) { return openFont(0, px, outlinePx); }

void closeFonts() {
    dropPreparedTexts();  // the worker's faces go before the library
    g_mainFonts.closeAll();
    if (TTF_WasInit()) TTF_Quit();
}

size_t openFontCount() { return g_mainFonts.count(); }

bool hasHanFace() { return fontAvailable() && !g_hanFace.file.empty(); }

float advanceWidth(std::string_view s, int px) {
    // Advances by (size, character), filled as characters are first met; a
    // line is measured by adding them up, with no call into the font per
    // candidate line. That holds for the full-width characters of Chinese
    // text; Latin letters and digits are shaped with fractional advances and
    // kerning, so a line holding any is measured by the font itself. Shared
    // with the worker that lays texts out ahead.
    static std::mutex mu;
    static std::unordered_map<uint64_t, int> advances;
    static std::string measuredFace;
    px = std::clamp(px, 1, 1024);
    const std::u32string cs = text::decodeUtf8(s);
    for (char32_t c : cs)
        if (c < 0x2E80 && c != ' ') return measureText(std::string(s), px);
    const std::string faces = face().file + "|" + g_hanFace.file;
    TTF_Font* f = nullptr;
    TTF_Font* han = nullptr;
    int w = 0;
    std::unique_lock<std::mutex> lk(mu);
    if (faces != measuredFace) {
        advances.clear();
        measuredFace = faces;
    }
    for (char32_t c : cs) {
        uint64_t key = (uint64_t(px) << 32) | c;
        auto it = advances.find(key);
        if (it == advances.end()) {
            lk.unlock();  // the font is this thread's own
            if (!f && !(f = fontAt(px))) return 0;
            if (!han) han = hanFontAt(px, 0);
            TTF_Font* use = han && text::isHan(c) && TTF_GlyphIsProvided32(han, uint32_t(c)) ? han : f;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            if (TTF_GlyphMetrics32(use, uint32_t(c), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
            lk.lock();
            it = advances.emplace(key, adv).first;
        }
        w += it->second;
    }
    return static_cast<float>(w);
}

float measureText(const std::string& s, int px) {
    if (!fontAt(px) || s.empty()) return 0;
    int w = 0;
    for (const Run& r : scriptRuns(s, px)) w += runWidth(r, px);
    return static_cast<float>(w);
}

namespace {

// Where the base face puts a line's baseline and how tall a line is once the
// Han face's runs sit on that baseline.
struct LineMetrics {
    int ascent = 0, height = 0, hanDrop = 0;
};

LineMetrics lineMetrics(int px, int outlinePx) {
    LineMetrics m;
    TTF_Font* base = fontAt(px, outlinePx);
    if (!base) return m;
    m.ascent = TTF_FontAscent(base);
    m.height = TTF_FontHeight(base);
    if (TTF_Font* han = hanFontAt(px, outlinePx)) {
        m.hanDrop = m.ascent - TTF_FontAscent(han);
        m.height = std::max(m.height, m.hanDrop + TTF_FontHeight(han));
    }
    return m;
}

// Blending glyphs onto a clear surface leaves its colour multiplied by its
// alpha (dark at every stroke's soft edge); the texture is drawn as plain
// alpha, so the colour is divided back out.
static void unpremultiply(SDL_Surface* s) {
    if (!s || SDL_LockSurface(s) != 0) return;
    for (int y = 0; y < s->h; ++y) {
        auto* px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const uint32_t v = px[x];
            const uint32_t a = v >> 24;
            if (a == 0 || a == 255) continue;
            auto ch = [&](int shift) { return std::min<uint32_t>(255, (((v >> shift) & 0xFF) * 255 + a / 2) / a); };
            px[x] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(s);
}

// One line drawn run by run, each in its face, on one baseline.
SDL_Surface* renderLine(const std::string& line, int px, int outlinePx, SDL_Color color) {
    const LineMetrics m = lineMetrics(px, outlinePx);
    const auto runs = scriptRuns(line, px);
    std::vector<SDL_Surface*> parts;
    int width = 0;
    for (const Run& r : runs) {
        TTF_Font* f = r.han ? hanFontAt(px, outlinePx) : fontAt(px, outlinePx);
        SDL_Surface* part = f ? TTF_RenderUTF8_Blended(f, r.text.c_str(), color) : nullptr;
        parts.push_back(part);
        width += runWidth(r, px);
    }
    if (runs.size() == 1 && !runs[0].han) return parts[0];  // the usual case: nothing to compose
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width + 2 * outlinePx), std::max(1, m.height), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    int x = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (out && parts[i]) {
            SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_BLEND);
            SDL_Rect d{x, runs[i].han ? m.hanDrop : 0, 0, 0};
            SDL_BlitSurface(parts[i], nullptr, out, &d);
        }
        if (parts[i]) SDL_FreeSurface(parts[i]);
        x += runWidth(runs[i], px);
    }
    unpremultiply(out);
    return out;
}

}  // namespace

static int outlineWidth(int px) { return std::max(1, px / 14); }

namespace {

// The lines of a block as renderTextBlock draws them.
std::vector<std::string> blockLines(const std::string& whole, const TextStyle& st) {
    // A block is a few lines on a phone's screen: a text far past that (a
    // damaged table) is cut, so its surfaces stay megabytes, not gigabytes.
    std::string s = whole.substr(0, std::min(whole.size(), kMaxTextBytes));
    while (!s.empty() && s.size() < whole.size() && (static_cast<unsigned char>(whole[s.size()]) & 0xC0) == 0x80)
        s.pop_back();  // whole UTF-8 characters
    auto lines =
        text::breakLines(s, static_cast<float>(st.wrapPx), [&](std::string_view t) { return advanceWidth(t, st.px); });
    if (lines.size() > kMaxTextLines) lines.resize(kMaxTextLines);
    return lines;
}

int blockHeight(TTF_Font* font, const TextStyle& st, size_t lines, int ol) {
    int fh = std::max(TTF_FontHeight(font), lineMetrics(st.px, 0).height);
    int advance = std::max(1, static_cast<int>(std::lround(st.px * st.lineSpacing)));
    return (lines == 0 ? 0 : static_cast<int>(lines - 1) * advance + fh) + 2 * ol;
}

}  // namespace

int rasterPx(float exact, float& k) {
    int px = std::max(1, static_cast<int>(std::lround(exact)));
    int q = px <= 28 ? px : 4 * static_cast<int>(std::lround(exact / 4));
    k = exact > 0 ? exact / q : 1.f;
    return q;
}

namespace {

// Texts laid out and rasterised ahead on a worker with faces of its own.
// A block the main thread asks for is taken when done, waited for while the
// worker is on it, and made by the main thread itself when not yet begun.
struct PreparedText {
    std::string text;
    TextStyle st;
    enum State { Waiting, Working, Done, Taken } state = Waiting;
    TextExtent extent;
    SDL_Surface* surf = nullptr;
};
struct TextPrep {
    std::mutex mu;
    std::condition_variable done;
    std::vector<PreparedText> items;
    std::unordered_map<std::string, size_t> byBlock, byLayout;
    std::thread worker;
    bool stop = false, any = false;
};
TextPrep& prep() {
    static TextPrep p;
    return p;
}

// What the extent depends on (a measure asks with no colour).
std::string layoutKey(const std::string& s, const TextStyle& st) {
    std::string k = std::to_string(st.px) + '/' + std::to_string(st.wrapPx) + '/' + (st.outline ? "o" : "") + '/' +
                    std::to_string(int(st.lineSpacing * 100)) + '|';
    return k + s;
}

// The prepared item for `key` once the worker is past it, or none.
PreparedText* preparedFor(std::unique_lock<std::mutex>& lk, std::unordered_map<std::string, size_t>& index,
                          const std::string& key) {
    TextPrep& p = prep();
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    PreparedText& item = p.items[it->second];
    p.done.wait(lk, [&] { return item.state != PreparedText::Working; });
    return item.state == PreparedText::Done ? &item : nullptr;
}

void prepareWork() {
    TextPrep& p = prep();
    FontSet own;
    t_fonts = &own;
    std::unique_lock<std::mutex> lk(p.mu);
    for (size_t i = 0; i < p.items.size() && !p.stop; ++i) {
        PreparedText& item = p.items[i];
        if (item.state != PreparedText::Waiting) continue;
        item.state = PreparedText::Working;
        const std::string text = item.text;
        const TextStyle st = item.st;
        lk.unlock();
        TextExtent x = measureTextBlock(text, st);
        SDL_Surface* surf = renderTextBlock(text, st);
        lk.lock();
        p.items[i].extent = x;
        p.items[i].surf = surf;
        p.items[i].state = PreparedText::Done;
        p.done.notify_all();
    }
    lk.unlock();
    own.closeAll();
    t_fonts = nullptr;
}

}  // namespace

void prepareTexts(const std::vector<std::pair<std::string, TextStyle>>& blocks) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)blocks;
#else
    TextPrep& p = prep();
    if (p.any) {
        // The same texts asked for again (the start's, at the first frame): kept.
        std::lock_guard<std::mutex> lk(p.mu);
        bool same = true;
        for (const auto& [text, st] : blocks)
            same = same && (text.empty() || p.byBlock.count(TextCache::keyOf(text, st)));
        if (same) return;
    }
    dropPreparedTexts();
    if (blocks.empty() || !fontAvailable()) return;  // the faces are found here, on the main thread
    std::lock_guard<std::mutex> lk(p.mu);
    for (const auto& [text, st] : blocks) {
        if (text.empty() || p.byBlock.count(TextCache::keyOf(text, st))) continue;
        p.byBlock[TextCache::keyOf(text, st)] = p.items.size();
        p.byLayout.emplace(layoutKey(text, st), p.items.size());
        PreparedText item;
        item.text = text;
        item.st = st;
        p.items.push_back(std::move(item));
    }
    p.stop = false;
    p.any = true;
    p.worker = std::thread(prepareWork);
#endif
}

void dropPreparedTexts() {
    TextPrep& p = prep();
    if (!p.any) return;
    {
        std::lock_guard<std::mutex> lk(p.mu);
        p.stop = true;
    }
    if (p.worker.joinable()) p.worker.join();
    std::lock_guard<std::mutex> lk(p.mu);
    for (PreparedText& item : p.items)
        if (item.surf) SDL_FreeSurface(item.surf);
    p.items.clear();
    p.byBlock.clear();
    p.byLayout.clear();
    p.any = false;
}

void waitForPreparedTexts() {
    TextPrep& p = prep();
    std::unique_lock<std::mutex> lk(p.mu);
    p.done.wait(lk, [&] {
        for (const PreparedText& item : p.items)
            if (item.state == PreparedText::Waiting || item.state == PreparedText::Working) return p.stop;
        return true;
    });
}

SDL_Surface* takePreparedText(const std::string& s, const TextStyle& st) {
    TextPrep& p = prep();
    if (onWorker() || !p.any) return nullptr;
    std::unique_lock<std::mutex> lk(p.mu);
    const std::string key = TextCache::keyOf(s, st);
    if (auto it = p.byBlock.find(key); it != p.byBlock.end() && p.items[it->second].state == PreparedText::Waiting) {
        p.items[it->second].state = PreparedText::Taken;  // made here now; the worker passes it by
        return nullptr;
    }
    PreparedText* item = preparedFor(lk, p.byBlock, key);
    if (!item) return nullptr;
    SDL_Surface* surf = item->surf;
    item->surf = nullptr;
    return surf;
}

TextExtent measureTextBlock(const std::string& s, const TextStyle& st) {
    if (!onWorker() && prep().any) {
        std::unique_lock<std::mutex> lk(prep().mu);
        if (PreparedText* item = preparedFor(lk, prep().byLayout, layoutKey(s, st))) return item->extent;
    }
    TextExtent x;
    TTF_Font* font = s.empty() ? nullptr : fontAt(st.px);
    if (!font) return x;
    const int ol = st.outline ? outlineWidth(st.px) : 0;
    const auto lines = blockLines(s, st);
    for (const auto& l : lines) x.inkW = std::max(x.inkW, static_cast<int>(measureText(l, st.px)));
    x.lines = lines.size();
    x.w = std::max(x.inkW, st.wrapPx) + 2 * ol;
    x.h = blockHeight(font, st, lines.size(), ol);
    return x;
}

SDL_Surface* renderTextBlock(const std::string& whole, const TextStyle& st) {
    TTF_Font* font = fontAt(st.px);
    if (!font) return nullptr;
    int ol = st.outline ? outlineWidth(st.px) : 0;
    TTF_Font* ofont = ol ? fontAt(st.px, ol) : nullptr;
    const auto lines = blockLines(whole, st);
    int advance = std::max(1, static_cast<int>(std::lround(st.px * st.lineSpacing)));
    std::vector<SDL_Surface*> fills(lines.size(), nullptr), outs(lines.size(), nullptr);
    int maxW = 0;
    SDL_Color c{st.color.r, st.color.g, st.color.b, 255};
    SDL_Color oc{st.outlineColor.r, st.outlineColor.g, st.outlineColor.b, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        fills[i] = renderLine(lines[i], st.px, 0, c);
        if (ofont) outs[i] = renderLine(lines[i], st.px, ol, oc);
        if (fills[i]) maxW = std::max(maxW, fills[i]->w);
    }
    int boxW = std::max(maxW, st.wrapPx) + 2 * ol;
    int boxH = blockHeight(font, st, lines.size(), ol);
    SDL_Surface* out = nullptr;
    if (boxW > 0 && boxH > 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (out && fills[i]) {
            int w = fills[i]->w;
            int x = st.align == Align::Left    ? 0
                    : st.align == Align::Right ? boxW - 2 * ol - w
                                               : (boxW - 2 * ol - w) / 2;
            int y = static_cast<int>(i) * advance;
            if (outs[i]) {
                SDL_SetSurfaceBlendMode(outs[i], SDL_BLENDMODE_BLEND);
                SDL_Rect d{x, y, 0, 0};
                SDL_BlitSurface(outs[i], nullptr, out, &d);
            }
            SDL_SetSurfaceBlendMode(fills[i], SDL_BLENDMODE_BLEND);
            SDL_Rect d{x + ol, y + ol, 0, 0};
            SDL_BlitSurface(fills[i], nullptr, out, &d);
        }
        if (fills[i]) SDL_FreeSurface(fills[i]);
        if (outs[i]) SDL_FreeSurface(outs[i]);
    }
    unpremultiply(out);
    return out;
}

TextCache::~TextCache() {
    for (auto& [k, e] : map_)
        if (e.tex) SDL_DestroyTexture(e.tex);
}

size_t TextCache::bytes() const {
    size_t n = 0;
    for (auto& [k, e] : map_) n += size_t(e.w) * size_t(e.h) * 4;
    return n;
}

std::string TextCache::keyOf(const std::string& s, const TextStyle& st) {
    std::string key;
    key.reserve(s.size() + 48);
    key += std::to_string(st.px) + '/' + std::to_string(st.wrapPx) + '/' + std::to_string(int(st.align)) + '/' +
           std::to_string(int(st.lineSpacing * 100)) + '/' + std::to_string(st.color.r) + ',' +
           std::to_string(st.color.g) + ',' + std::to_string(st.color.b) + '/';
    if (st.outline)
        key += std::to_string(st.outlineColor.r) + ',' + std::to_string(st.outlineColor.g) + ',' +
               std::to_string(st.outlineColor.b);
    key += '|';
    key += s;
    return key;
}

const TextCache::Entry* TextCache::get(const std::string& s, const TextStyle& st) {
    if (s.empty()) return nullptr;
    std::string key = keyOf(s, st);
    auto it = map_.find(key);
    if (it == map_.end()) {
        Entry e;
        SDL_Surface* surf = takePreparedText(s, st);
        if (!surf) surf = renderTextBlock(s, st);
        if (surf) {
            e.tex = SDL_CreateTextureFromSurface(r_, surf);
            e.w = surf->w;
            e.h = surf->h;
            SDL_FreeSurface(surf);
            if (e.tex) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
        }
        ++rasterised_;
        it = map_.emplace(std::move(key), e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex ? &it->second : nullptr;
}

void TextCache::endFrame() {
    ++frame_;
    // What was made ahead for the first frames and never asked for goes.
    if (frame_ == dropPreparedAt_) dropPreparedTexts();
    // A block not drawn for ~2 s at 60 fps goes; so does the oldest half when
    // something churns through many strings at once.
    for (auto it = map_.begin(); it != map_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = map_.erase(it);
        } else {
            ++it;
        }
    }
    if (map_.size() > 600) {
        std::vector<uint64_t> ages;
        for (auto& [k, e] : map_) ages.push_back(e.lastUsed);
        std::nth_element(ages.begin(), ages.begin() + ages.size() / 2, ages.end());
        uint64_t cut = ages[ages.size() / 2];
        for (auto it = map_.begin(); it != map_.end();) {
            if (it->second.lastUsed < cut) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = map_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace eng
