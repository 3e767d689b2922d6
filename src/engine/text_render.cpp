#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <unordered_map>
#include <sstream>

#include "text_render.h"
#include "platform.h"
#include "text_layout.h"

namespace eng {

namespace {

std::string g_assetsDir;
bool g_searched = false;
FontFace g_face;
std::map<std::pair<int, int>, TTF_Font*> g_fonts;
std::map<std::pair<int, int>, uint64_t> g_fontAge;
uint64_t g_fontClock = 0;

bool fileExists(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return in.good();
}

const char* kDefaultList =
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

FontFace findFont(const std::string& assetsDir) {
    std::string list;
    {
        std::ifstream in(assetsDir + "/fonts/fonts.txt");
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            list = ss.str();
        }
    }
    if (list.empty()) list = kDefaultList;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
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

void setFontAssetsDir(const std::string& assetsDir) {
    if (assetsDir != g_assetsDir) {
        g_assetsDir = assetsDir;
        g_searched = false;
    }
}

static const FontFace& face() {
    if (!g_searched) {
        g_searched = true;
        g_face = findFont(g_assetsDir);
        if (g_face.file.empty())
            log("[text] no font found (see assets/fonts/fonts.txt); texts are not drawn");
    }
    return g_face;
}

bool fontAvailable() { return !face().file.empty() && ensureTtf(); }

TTF_Font* fontAt(int px, int outlinePx) {
    px = std::clamp(px, 1, 1024);
    auto key = std::make_pair(px, outlinePx);
    if (auto it = g_fonts.find(key); it != g_fonts.end()) {
        g_fontAge[key] = ++g_fontClock;
        return it->second;
    }
    if (!fontAvailable()) return nullptr;
    TTF_Font* f = TTF_OpenFontIndex(face().file.c_str(), px, face().index);
    if (!f) {
        log(std::string("[text] cannot open font: ") + TTF_GetError());
        g_searched = true;
        g_face = {};
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    // Keep the set small: sizes come and go with the window size. Drop the
    // least recently opened one (rendered texts keep their textures).
    if (g_fonts.size() >= 64) {
        auto oldest = std::min_element(g_fontAge.begin(), g_fontAge.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
        TTF_CloseFont(g_fonts[oldest->first]);
        g_fonts.erase(oldest->first);
        g_fontAge.erase(oldest);
    }
    g_fonts[key] = f;
    g_fontAge[key] = ++g_fontClock;
    return f;
}

float advanceWidth(std::string_view s, int px) {
    // Advances by (size, character), filled as characters are first met; a
    // line is measured by adding them up, with no call into the font per
    // candidate line. That holds for the full-width characters of Chinese
    // text; Latin letters and digits are shaped with fractional advances and
    // kerning, so a line holding any is measured by the font itself.
    static std::unordered_map<uint64_t, int> advances;
    static std::string measuredFace;
    if (face().file != measuredFace) {
        advances.clear();
        measuredFace = face().file;
    }
    px = std::clamp(px, 1, 1024);
    TTF_Font* f = nullptr;
    int w = 0;
    const std::u32string cs = text::decodeUtf8(s);
    for (char32_t c : cs)
        if (c < 0x2E80 && c != ' ') return measureText(std::string(s), px);
    for (char32_t c : cs) {
        uint64_t key = (uint64_t(px) << 32) | c;
        auto it = advances.find(key);
        if (it == advances.end()) {
            if (!f && !(f = fontAt(px))) return 0;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            if (TTF_GlyphMetrics32(f, uint32_t(c), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
            it = advances.emplace(key, adv).first;
        }
        w += it->second;
    }
    return static_cast<float>(w);
}

float measureText(const std::string& s, int px) {
    TTF_Font* f = fontAt(px);
    if (!f || s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

static int outlineWidth(int px) { return std::max(1, px / 14); }

SDL_Surface* renderTextBlock(const std::string& s, const TextStyle& st) {
    TTF_Font* font = fontAt(st.px);
    if (!font) return nullptr;
    int ol = st.outline ? outlineWidth(st.px) : 0;
    TTF_Font* ofont = ol ? fontAt(st.px, ol) : nullptr;
    auto lines = text::breakLines(s, static_cast<float>(st.wrapPx),
                                  [&](std::string_view t) { return advanceWidth(t, st.px); });
    int fh = TTF_FontHeight(font);
    int advance = std::max(1, static_cast<int>(std::lround(st.px * st.lineSpacing)));
    std::vector<SDL_Surface*> fills(lines.size(), nullptr), outs(lines.size(), nullptr);
    int maxW = 0;
    SDL_Color c{st.color.r, st.color.g, st.color.b, 255};
    SDL_Color oc{st.outlineColor.r, st.outlineColor.g, st.outlineColor.b, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        fills[i] = TTF_RenderUTF8_Blended(font, lines[i].c_str(), c);
        if (ofont) outs[i] = TTF_RenderUTF8_Blended(ofont, lines[i].c_str(), oc);
        if (fills[i]) maxW = std::max(maxW, fills[i]->w);
    }
    int boxW = std::max(maxW, st.wrapPx) + 2 * ol;
    int boxH = (lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * advance + fh) + 2 * ol;
    SDL_Surface* out = nullptr;
    if (boxW > 0 && boxH > 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (out && fills[i]) {
            int w = fills[i]->w;
            int x = st.align == Align::Left ? 0 : st.align == Align::Right ? boxW - 2 * ol - w : (boxW - 2 * ol - w) / 2;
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
    return out;
}

TextCache::~TextCache() {
    for (auto& [k, e] : map_)
        if (e.tex) SDL_DestroyTexture(e.tex);
}

const TextCache::Entry* TextCache::get(const std::string& s, const TextStyle& st) {
    if (s.empty()) return nullptr;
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
    auto it = map_.find(key);
    if (it == map_.end()) {
        Entry e;
        if (SDL_Surface* surf = renderTextBlock(s, st)) {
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
