#include "render_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "camera.h"
#include "engine.h"
#include "platform.h"
#include "rigs.h"
#include "text_flow.h"
#include "world_drawables.h"

namespace eng {

Letterbox Letterbox::fit(int sw, int sh, Vec2 ref) {
    Letterbox lb;
    lb.scale = std::min(sw / ref.x, sh / ref.y);
    if (!(lb.scale > 0)) lb.scale = 1e-3f;
    lb.w = ref.x * lb.scale;
    lb.h = ref.y * lb.scale;
    lb.x = (sw - lb.w) * 0.5f;
    lb.y = (sh - lb.h) * 0.5f;
    return lb;
}

Vec2 Letterbox::toScreen(Vec2 c) const { return {x + w * 0.5f + c.x * scale, y + h * 0.5f - c.y * scale}; }
Vec2 Letterbox::toCanvas(Vec2 s) const { return {(s.x - x - w * 0.5f) / scale, (y + h * 0.5f - s.y) / scale}; }

WorldView worldViewOf(const Camera* cam, const Letterbox& lb, int sw, int sh) {
    WorldView v;
    float ortho = cam && cam->orthoSize > 0 ? cam->orthoSize : 5.f;
    v.pixelsPerUnit = lb.h / (2 * ortho);
    v.screenCx = sw * 0.5f;
    v.screenCy = sh * 0.5f;
    if (cam) {
        if (GameObject* t = cam->follow.get()) {
            v.centre = t->position().xy() + cam->followOffset;
        } else {
            v.centre = cam->gameObject().position().xy();
        }
        if (cam->boundsMax.x - cam->boundsMin.x > 0) {
            float hh = ortho, hw = ortho * (lb.w / lb.h);
            auto clampAxis = [](float c, float lo, float hi, float half) {
                if (hi - lo <= 2 * half) return (lo + hi) * 0.5f;
                return std::clamp(c, lo + half, hi - half);
            };
            v.centre.x = clampAxis(v.centre.x, cam->boundsMin.x, cam->boundsMax.x, hw);
            if (cam->boundsMax.y - cam->boundsMin.y > 0)
                v.centre.y = clampAxis(v.centre.y, cam->boundsMin.y, cam->boundsMax.y, hh);
        }
    }
    return v;
}

namespace {

// Free heap pages go back to the system: the renderer's and the decoders'
// small blocks, freed in bulk when pictures go, would stay resident.
void handBackFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The frames of a scene's start whose pictures are decoded ahead next time.
constexpr uint64_t kOpeningFrames = 60;
// Past this, what was decoded ahead for the opening and not drawn is dropped.
constexpr uint64_t kOpeningEnd = 120;

Color mul(Color a, Color b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * b.a / 255)};
}

SDL_Texture* makeDisc(SDL_Renderer* r) {
    const int n = 128;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            float a = std::clamp(n / 2.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<uint8_t>(a * 255));
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Position, rotation and scale of a UI object relative to its canvas.
struct UiXf {
    Vec2 pos;
    float rot;
    Vec2 scale;
};
UiXf uiTransform(const GameObject& o, const GameObject& canvas) {
    Vec3 cs = canvas.lossyScale(), s = o.lossyScale();
    auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.f; };
    // Same frame as the engine's hit testing (canvasRect), so what is drawn is what is pressed.
    Vec2 p = canvas.worldToLocal(o.position().xy());
    return {p, o.rotation() - canvas.rotation(), {s.x / safe(cs.x), s.y / safe(cs.y)}};
}

// How a UI text is rasterised at `lbScale` screen pixels a canvas pixel; `k`
// the scale its block is drawn at.
TextStyle uiTextStyle(const Text& tx, const UiXf& xf, float lbScale, float& k) {
    TextStyle st;
    k = 1;
    st.px = rasterPx(readingSize(tx) * std::fabs(xf.scale.y) * lbScale, k);
    st.color = tx.color;
    st.outline = tx.outline;
    st.outlineColor = tx.outlineColor;
    const float boxW = tx.size.x * std::fabs(xf.scale.x) * lbScale;
    st.wrapPx = boxW > 0 ? std::max(1, static_cast<int>(boxW / k)) : 0;
    st.align = tx.align;
    st.lineSpacing = tx.lineSpacing;
    return st;
}

}  // namespace

Painter::Painter(SDL_Renderer* r) : r_(r), texts_(r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        white_ = SDL_CreateTextureFromSurface(r_, s);
        SDL_FreeSurface(s);
        if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    discTex_ = makeDisc(r_);
}

Painter::~Painter() {
    for (auto& [k, v] : scaled_)
        for (auto& sc : v) dropTexture(sc.tex);
    for (auto& [k, sf] : surfaces_) SDL_FreeSurface(sf);
    for (auto& [k, t] : textures_)
        if (t.tex) dropTexture(t.tex);
    if (white_) dropTexture(white_);
    if (discTex_) dropTexture(discTex_);
}

void Painter::notePicture(const std::string& path, Vec2& drawnPx) {
    if (using_ && frame_ - sceneFrame_ < kOpeningFrames) using_->insert(path);
    drawnPx = {std::fabs(drawnPx.x), std::fabs(drawnPx.y)};
    if (streamPictures) {
        Vec2& seen = largest_[path];
        seen = {std::max(seen.x, drawnPx.x), std::max(seen.y, drawnPx.y)};
    }
}

bool Painter::decodeAheadOffScreen(Engine& e, const std::string& path, Vec2 drawnPx, const SDL_FRect& box,
                                   const SDL_Rect& view) {
    if (!streamPictures || path.empty() || textures_.count(path)) return false;
    const SDL_FRect v{float(view.x), float(view.y), float(view.w), float(view.h)};
    if (SDL_HasIntersectionF(&box, &v)) return false;
    const std::string* file = e.pictures().has(path) ? e.pictures().file(path) : nullptr;
    if (!file) return false;
    auto& dec = PictureDecoder::shared();
    if (!dec.holds(*file)) {
        // Asked once: where the decoder cannot take it (no threads), it is
        // decoded here as before.
        if (!askedAhead_.insert(path).second) return false;
        notePicture(path, drawnPx);
        wantPictures(e, aheadLive_);  // the scene holds it now: wanted with the rest
        if (!dec.holds(*file)) return false;
    }
    notePicture(path, drawnPx);
    return true;
}

const Painter::Tex* Painter::texture(Engine& e, const std::string& path, Vec2 drawnPx) {
    if (path.empty()) return nullptr;
    notePicture(path, drawnPx);
    if (auto it = textures_.find(path); it != textures_.end()) {
        Tex& t = it->second;
        // Drawn clearly larger than it was loaded at: load it again, at the
        // largest size seen (a picture that grows in does this once).
        if (streamPictures && (t.w < t.fileW || t.h < t.fileH) &&
            (drawnPx.x > t.w * 1.15f + 1 || drawnPx.y > t.h * 1.15f + 1)) {
            Vec2& big = largest_[path];
            big = {std::max(big.x, drawnPx.x * 1.25f), std::max(big.y, drawnPx.y * 1.25f)};
            release(t);
            textures_.erase(it);
            return load(e, path, big);
        }
        t.used = frame_;
        return &t;
    }
    if (missing_.count(path)) return nullptr;
    return load(e, path, drawnPx);
}

namespace {
bool allOpaque(SDL_Surface* s);
SDL_Rect inkedPart(SDL_Surface* s);
// Pictures from this size up are held without their clear margins.
constexpr size_t kCropPixels = 256 * 256;

// Held as planes from this size up (kPlanarPixels): a small picture saves
// little, and is more often drawn at another size than its own.

SDL_Texture* planarTexture(SDL_Renderer* r, const Planes& p) {
    // Full range: a picture's levels come back as they were (the video
    // ranges lose some). The renderer reads the same setting when it draws.
    useFullRangeYuv();
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    if (t && SDL_UpdateTexture(t, nullptr, p.data.data(), p.w) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    return t;
}

// An opaque picture as a static IYUV texture, or nullptr where the renderer
// will not take it. `sf` is freed once converted (and so in any case), before
// the upload: the map's whole pixels, planes and texture at once would be a
// peak of 26 MiB for one picture.
SDL_Texture* planarTexture(SDL_Renderer* r, SDL_Surface*& sf) {
    useFullRangeYuv();
    Planes p;
    p.w = sf->w;
    p.h = sf->h;
    p.data.resize(size_t(p.w) * p.h + 2 * size_t((p.w + 1) / 2) * size_t((p.h + 1) / 2));
    const bool converted = SDL_ConvertPixels(p.w, p.h, sf->format->format, sf->pixels, sf->pitch, SDL_PIXELFORMAT_IYUV,
                                             p.data.data(), p.w) == 0;
    if (!converted) return nullptr;
    SDL_FreeSurface(sf);
    sf = nullptr;
    return planarTexture(r, p);
}
}  // namespace

const Painter::Tex* Painter::load(Engine& e, const std::string& path, Vec2 drawnPx) {
    if (!e.pictures().has(path)) {
        e.pictures().file(path);  // logs the miss, once a run
        missing_.insert(path);
        return nullptr;
    }
    const std::string* file = e.pictures().file(path);
    // Back soon after it was let go, and not decoded ahead: it recurs (a
    // blast's rays), and letting it go again would stall a frame each time.
    // One back after a long while, or one a worker had ready, may go again.
    constexpr uint64_t kRecurFrames = 1200;
    if (auto gone = letGo_.find(path); gone != letGo_.end()) {
        if (frame_ - gone->second < kRecurFrames && !(file && PictureDecoder::shared().holds(*file)))
            cameBack_.insert(path);
        letGo_.erase(gone);
    }
    askedAhead_.erase(path);
    std::string err;
    int fileW = 0, fileH = 0;
    if (streamPictures)
        if (auto big = largest_.find(path); big != largest_.end())
            drawnPx = {std::max(drawnPx.x, big->second.x), std::max(drawnPx.y, big->second.y)};
    // A large opaque file comes as planes, read a band at a time: its whole
    // pixels (the map's 15 MiB) never held as it comes in.
    Planes planes;
    SDL_Surface* sf = file ? PictureDecoder::shared().take(
                                 *file, &err, &fileW, &fileH, holdsPlanes() ? &planes : nullptr,
                                 static_cast<int>(std::ceil(drawnPx.x)), static_cast<int>(std::ceil(drawnPx.y)))
                           : nullptr;
    if (sf && streamPictures) {
        // Shrunk ahead to a size it is now drawn larger than: from the file again.
        if ((sf->w < fileW || sf->h < fileH) && (drawnPx.x > sf->w * 1.15f + 1 || drawnPx.y > sf->h * 1.15f + 1)) {
            SDL_FreeSurface(sf);
            sf = decodePng(*file, &err);
        }
    }
    if (sf && streamPictures) {
        // The share of the file it is drawn at; a little smaller than the file
        // is not worth a copy.
        float k = std::max(drawnPx.x / std::max(1, sf->w), drawnPx.y / std::max(1, sf->h));
        if (k > 0 && k < 0.85f) {
            int w = std::max(1, static_cast<int>(std::ceil(sf->w * k)));
            int h = std::max(1, static_cast<int>(std::ceil(sf->h * k)));
            if (SDL_Surface* small = scaledCopy(sf, w, h)) {
                SDL_FreeSurface(sf);
                sf = small;
            }
        }
    }
    SDL_Texture* t = nullptr;
    bool opaque = sf && allOpaque(sf);
    bool planar = false;
    if (!sf && !planes.data.empty()) {
        t = planarTexture(r_, planes);
        opaque = planar = t != nullptr;
        if (!t) err = SDL_GetError();
    } else if (sf && opaque && holdsPlanes() && size_t(sf->w) * size_t(sf->h) >= kPlanarPixels) {
        t = planarTexture(r_, sf);  // frees sf once converted
        planar = t != nullptr;
        if (!t && !sf) err = SDL_GetError();
    }
    SDL_Rect crop{0, 0, 0, 0};
    const int heldW = sf ? sf->w : 0, heldH = sf ? sf->h : 0;
    if (planar) {
        ++texGen_;
    } else if (sf) {
        // Clear margins are not held (the rest painting's layers are more
        // than half clear): only the part with ink, and a clear pixel round it
        // so its edges filter as before.
        if (cropClear && !opaque && !prescale && size_t(sf->w) * size_t(sf->h) >= kCropPixels) crop = inkedPart(sf);
        SDL_Surface* part = crop.w > 0
                                ? SDL_CreateRGBSurfaceWithFormatFrom(
                                      static_cast<uint8_t*>(sf->pixels) + size_t(crop.y) * sf->pitch + crop.x * 4,
                                      crop.w, crop.h, 32, sf->pitch, sf->format->format)
                                : nullptr;
        if (!part) crop = {0, 0, 0, 0};
        t = SDL_CreateTextureFromSurface(r_, part ? part : sf);
        if (part) SDL_FreeSurface(part);
        ++texGen_;
        if (t && prescale)
            surfaces_[t] = sf;
        else
            SDL_FreeSurface(sf);
        if (!t) err = SDL_GetError();
    }
    if (!t) {
        if (file) log("[render] cannot load picture " + path + " (" + *file + "): " + err);
        missing_.insert(path);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (opaque) opaque_.insert(t);
    Tex tx{t, 0, 0, fileW, fileH, frame_, planar, crop};
    SDL_QueryTexture(t, nullptr, nullptr, &tx.w, &tx.h);
    if (crop.w > 0) {
        tx.w = heldW;
        tx.h = heldH;
    }
    return &textures_.emplace(path, tx).first->second;
}

namespace {

// The part of an ARGB picture with ink, a clear pixel round it; w 0 when
// that is most of the picture anyway (or none of it).
SDL_Rect inkedPart(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return {0, 0, 0, 0};
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                first = x;
                break;
            }
        if (first < 0) continue;
        for (int x = s->w - 1; x >= first; --x)
            if (row[x] >> 24) {
                last = x;
                break;
            }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {0, 0, 0, 0};
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(s->w - 1, x1 + 1), y1 = std::min(s->h - 1, y1 + 1);
    const SDL_Rect r{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    if (size_t(r.w) * size_t(r.h) * 20 > size_t(s->w) * size_t(s->h) * 17) return {0, 0, 0, 0};  // over 85 %
    return r;
}

bool allOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

// Every picture the loaded scene's objects draw now; for UI images also the
// size they will be drawn at on this screen (as laid out, before any scaling).
void scenePictures(Engine& e, std::unordered_set<std::string>& out,
                   std::unordered_map<std::string, Vec2>* hints = nullptr, bool includeInactive = false) {
    const float k = Letterbox::fit(e.screenWidth(), e.screenHeight()).scale;
    for (GameObject* r : e.scene().roots())
        r->walk(
            [&](GameObject& o) {
                for (auto& cp : o.components()) {
                    Component* c = cp.get();
                    if (auto* im = dynamic_cast<Image*>(c)) {
                        out.insert(im->picture);
                        if (hints && !im->picture.empty()) {
                            Vec2 s = im->tiled && im->tileSize.x > 0 && im->tileSize.y > 0 ? im->tileSize : im->size;
                            Vec2& h = (*hints)[im->picture];
                            h = {std::max(h.x, std::fabs(s.x) * k), std::max(h.y, std::fabs(s.y) * k)};
                        }
                    } else if (auto* s = dynamic_cast<Sprite*>(c)) {
                        out.insert(s->picture);
                    } else if (auto* sk = dynamic_cast<Skeleton*>(c)) {
                        if (const RigDef* def = e.rigs().find(sk->rig))
                            for (const RigPart& p : def->parts) out.insert(p.picture);
                    }
                }
            },
            includeInactive);
}

// `hints`: the size on screen a picture is known to be drawn at.
template <class Loaded>
std::vector<PictureDecoder::Request> filesOf(Engine& e, const std::unordered_set<std::string>& paths,
                                             const Loaded* loaded, const std::unordered_map<std::string, Vec2>& hints,
                                             bool planar = false) {
    std::vector<PictureDecoder::Request> files;
    for (const std::string& p : paths) {
        if (p.empty() || (loaded && loaded->count(p)) || !e.pictures().has(p)) continue;
        if (const std::string* f = e.pictures().file(p)) {
            PictureDecoder::Request r{*f, 0, 0, planar};
            if (auto h = hints.find(p); h != hints.end()) {
                r.w = static_cast<int>(std::ceil(h->second.x));
                r.h = static_cast<int>(std::ceil(h->second.y));
            }
            files.push_back(r);
        }
    }
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.file < b.file; });
    return files;
}

}  // namespace

void prepareSceneTexts(Engine& e) {
    // Every UI text shown, as the window's first frame would draw it at the
    // screen size asked for.
    std::vector<std::pair<std::string, TextStyle>> blocks;
    std::function<void(GameObject&)> findCanvas = [&](GameObject& o) {
        if (!o.activeSelf()) return;
        if (auto* c = o.get<Canvas>()) {
            const float scale = Letterbox::fit(e.screenWidth(), e.screenHeight(), c->referenceSize).scale;
            o.walk([&](GameObject& t) {
                auto* tx = t.get<Text>();
                if (!tx || !tx->enabled || tx->text.empty()) return;
                float k = 1;
                blocks.emplace_back(tx->text, uiTextStyle(*tx, uiTransform(t, o), scale, k));
            });
            return;
        }
        for (GameObject* ch : o.children()) findCanvas(*ch);
    };
    for (GameObject* r : e.scene().roots()) findCanvas(*r);
    setFontAssetsDir(e.options().assetsDir);  // the faces the window will draw with, found before the worker starts
    prepareTexts(blocks);
}

void prefetchScenePictures(Engine& e) {
    std::unordered_set<std::string> paths;
    std::unordered_map<std::string, Vec2> hints;
    scenePictures(e, paths, &hints);
    PictureDecoder::shared().want(filesOf<std::unordered_set<std::string>>(e, paths, nullptr, hints));
}

size_t Painter::texturePixels() const {
    size_t n = 0;
    for (auto& [k, t] : textures_) n += t.crop.w > 0 ? size_t(t.crop.w) * size_t(t.crop.h) : size_t(t.w) * size_t(t.h);
    return n;
}

size_t Painter::textureBytes() const {
    size_t n = 0;
    for (auto& [k, t] : textures_) {
        const size_t px = t.crop.w > 0 ? size_t(t.crop.w) * size_t(t.crop.h) : size_t(t.w) * size_t(t.h);
        n += t.planar ? px + 2 * size_t((t.w + 1) / 2) * size_t((t.h + 1) / 2) : px * 4;
    }
    return n;
}

void Painter::sceneChanged(Engine& e) {
    scene_ = &e.scene();
    sceneName_ = e.scene().name();
    sceneFrame_ = frame_;
    letGo_.clear();
    cameBack_.clear();
    askedAhead_.clear();
    using_ = &usedBy_[sceneName_];
    ahead_.clear();
    aheadLive_ = false;
    if (!streamPictures) return;
    // What the new scene holds now, and what it drew the last time it was loaded.
    std::unordered_set<std::string> wanted = *using_;
    std::unordered_map<std::string, Vec2> hints = largest_;
    scenePictures(e, wanted, &hints);
    // Loaded at the largest size the scene's images draw it at, so a sheet
    // drawn small first and large later in the same frame is not decoded
    // again from its file on this thread.
    largest_ = hints;
    // Pictures no loaded scene draws go, with their pre-scaled copies.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        release(it->second);
        it = textures_.erase(it);
    }
    PictureDecoder::shared().want(filesOf(e, wanted, &textures_, hints, holdsPlanes()));
    // Its texts rasterise on a worker while this thread takes the pictures.
    prepareSceneTexts(e);
    texts_.preparedFor(60);
}

void Painter::lookAhead(Engine& e) {
    // A press held on a button that loads a scene is a tenth of a second or
    // so before the load: long enough to decode most of what it opens with.
    constexpr uint64_t kAheadFrames = 90;
    const std::string& next = e.expectedScene();
    if (next != ahead_) {
        ahead_ = next;
        aheadFrame_ = frame_;
        aheadLive_ = !next.empty() && next != sceneName_;
        if (aheadLive_) wantPictures(e, true);
    } else if (aheadLive_ && frame_ - aheadFrame_ > kAheadFrames) {
        aheadLive_ = false;  // let go elsewhere: what was decoded for it is not held
        wantPictures(e, false);
    }
}

void Painter::wantPictures(Engine& e, bool withExpected) {
    // What the last visit opened with, only while this one opens: past that,
    // one no object holds would be decoded and wait all visit.
    std::unordered_set<std::string> wanted;
    if (frame_ - sceneFrame_ < kOpeningEnd) wanted = *using_;
    std::unordered_map<std::string, Vec2> hints = largest_;
    scenePictures(e, wanted, &hints);
    if (withExpected) {
        if (auto it = usedBy_.find(ahead_); it != usedBy_.end()) wanted.insert(it->second.begin(), it->second.end());
        const float k = Letterbox::fit(e.screenWidth(), e.screenHeight()).scale;
        for (const Engine::OpeningPicture& p : e.openingPictures(ahead_)) {
            wanted.insert(p.path);
            if (p.canvasSize.x > 0 && p.canvasSize.y > 0 && !hints.count(p.path))
                hints[p.path] = {p.canvasSize.x * k, p.canvasSize.y * k};
        }
    }
    PictureDecoder::shared().want(filesOf(e, wanted, &textures_, hints, holdsPlanes()));
}

void Painter::release(Tex& t) {
    if (!t.tex) return;
    if (auto sf = surfaces_.find(t.tex); sf != surfaces_.end()) {
        SDL_FreeSurface(sf->second);
        surfaces_.erase(sf);
    }
    if (auto sc = scaled_.find(t.tex); sc != scaled_.end()) {
        for (auto& x : sc->second) dropTexture(x.tex);
        scaled_.erase(sc);
    }
    opaque_.erase(t.tex);
    dropTexture(t.tex);
    t.tex = nullptr;
}

void Painter::releaseIdle() {
    // A large picture the screen has not shown for a few seconds and no
    // object holds (a panel closed, a painting passed) goes; drawn again, it
    // is decoded again, which costs a frame's time once, where holding it
    // costs megabytes all along.
    // Small ones stay: they are cheap to hold and common to come back; so
    // does one that came back once already (a blast's rays, each blast).
    constexpr uint64_t kIdleFrames = 240;
    constexpr size_t kLargePixels = 256 * 256;
    if (frame_ % 30 != 0 || !e_) return;
    if (frame_ - sceneFrame_ >= kOpeningEnd && frame_ - sceneFrame_ < kOpeningEnd + 30) {
        // Past the opening: what was decoded ahead for it and not drawn (a
        // picture the last visit opened with) would wait all visit.
        if (!aheadLive_) PictureDecoder::shared().dropUntaken();  // a held press's next scene stays
        handBackFreeMemory();                                     // what the last scene left
    }
    auto idle = [&](const Tex& t) {
        return frame_ - t.used > kIdleFrames && size_t(t.w) * size_t(t.h) >= kLargePixels;
    };
    if (std::none_of(textures_.begin(), textures_.end(), [&](auto& kv) { return idle(kv.second); })) return;
    // What an object of the scene holds, shown or not, stays: a hidden flash
    // or panel comes back at once, and decoding it then would stall that frame.
    std::unordered_set<std::string> held;
    scenePictures(*e_, held, nullptr, true);
    bool freed = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        Tex& t = it->second;
        if (idle(t) && !held.count(it->first) && !cameBack_.count(it->first)) {
            letGo_[it->first] = frame_;
            release(t);
            it = textures_.erase(it);
            freed = true;
        } else {
            ++it;
        }
    }
    if (freed) handBackFreeMemory();
}

void Painter::quad(SDL_Texture* t, const SDL_Rect* src, Vec2 c, Vec2 size, float rotDeg, bool mirrorX, Color tint,
                   Vec2 pivot) {
    if (!t || tint.a == 0 || size.x <= 0 || size.y <= 0) return;
    // Nothing the software renderer's rotation cannot take (it crashes on
    // an infinite angle or a size past its integer range).
    if (!std::isfinite(rotDeg) || !std::isfinite(c.x) || !std::isfinite(c.y) || size.x > 1e6f || size.y > 1e6f) return;
    if (t == white_ && rotDeg == 0) {  // a plain rectangle: a fill, far cheaper than a stretched copy
        SDL_FRect r{c.x - pivot.x * size.x, c.y - (1 - pivot.y) * size.y, size.x, size.y};
        fillF(r, tint);
        return;
    }
    SDL_Rect scaledSrc;
    if (prescale && rotDeg == 0 && !mirrorX) {
        if (auto it = surfaces_.find(t); it != surfaces_.end()) {
            SDL_Surface* sf = it->second;
            SDL_Rect whole{0, 0, sf->w, sf->h};
            const SDL_Rect& s0 = src ? *src : whole;
            int w = static_cast<int>(std::lround(size.x * sf->w / std::max(1, s0.w)));
            int h = static_cast<int>(std::lround(size.y * sf->h / std::max(1, s0.h)));
            if ((w != sf->w || h != sf->h) && w > 0 && h > 0 && w <= 8192 && h <= 8192) {
                if (SDL_Texture* st = scaledOf(t, sf, w, h)) {
                    scaledSrc = {static_cast<int>(std::lround(float(s0.x) * w / sf->w)),
                                 static_cast<int>(std::lround(float(s0.y) * h / sf->h)),
                                 std::max(1, static_cast<int>(std::lround(size.x))),
                                 std::max(1, static_cast<int>(std::lround(size.y)))};
                    scaledSrc.w = std::min(scaledSrc.w, w - scaledSrc.x);
                    scaledSrc.h = std::min(scaledSrc.h, h - scaledSrc.y);
                    t = st;
                    src = &scaledSrc;
                    size = {float(scaledSrc.w), float(scaledSrc.h)};
                }
            }
        }
    }
    float px = (mirrorX ? 1 - pivot.x : pivot.x) * size.x;
    float py = (1 - pivot.y) * size.y;
    SDL_FRect dst{c.x - px, c.y - py, size.x, size.y};
    SDL_FPoint centre{px, py};
    copy(t, src, dst, rotDeg, centre, mirrorX, tint);
}

void Painter::quadPic(const Tex& t, const SDL_Rect* src, Vec2 c, Vec2 size, float rotDeg, bool mirrorX, Color tint,
                      Vec2 pivot) {
    if (t.crop.w <= 0) {
        quad(t.tex, src, c, size, rotDeg, mirrorX, tint, pivot);
        return;
    }
    // The held part's own quad: where it lies in the whole one, about the
    // same pivot, so the same pixels land in the same places.
    const SDL_Rect whole{0, 0, t.w, t.h};
    const SDL_Rect& s = src ? *src : whole;
    SDL_Rect v;
    if (s.w <= 0 || s.h <= 0 || !SDL_IntersectRect(&s, &t.crop, &v)) return;  // only clear pixels there
    const float kx = size.x / s.w, ky = size.y / s.h;
    const float ox = float(mirrorX ? s.x + s.w - v.x - v.w : v.x - s.x) * kx, oy = float(v.y - s.y) * ky;
    const Vec2 part{v.w * kx, v.h * ky};
    const float px = (mirrorX ? 1 - pivot.x : pivot.x) * size.x - ox, py = (1 - pivot.y) * size.y - oy;
    const Vec2 partPivot{mirrorX ? 1 - px / part.x : px / part.x, 1 - py / part.y};
    const SDL_Rect held{v.x - t.crop.x, v.y - t.crop.y, v.w, v.h};
    quad(t.tex, &held, c, part, rotDeg, mirrorX, tint, partPivot);
}

void Painter::copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, float rotDeg, SDL_FPoint centre,
                   bool mirrorX, Color tint) {
    Cmd c;
    c.kind = rotDeg == 0 && !mirrorX ? Cmd::Copy : Cmd::CopyEx;
    c.tex = t;
    c.hasSrc = src != nullptr;
    if (src) c.src = *src;
    c.dst = dst;
    c.rot = rotDeg;
    c.centre = centre;
    c.mirror = mirrorX;
    c.color = tint;
    if (hashing_) {
        mixValue(t);
        if (src) mixValue(*src);
        mixValue(dst);
        mixValue(rotDeg);
        mixValue(centre);
        mixValue(mirrorX);
        mixValue(tint);
    }
    cmds_.push_back(c);
}

void Painter::replay() {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    for (const Cmd& c : cmds_) {
        switch (c.kind) {
            case Cmd::Clip: SDL_RenderSetClipRect(r_, c.hasSrc ? &c.src : nullptr); break;
            case Cmd::Fill:
                SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(r_, &c.dst);
                break;
            case Cmd::Clear:
                SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(r_);
                break;
            case Cmd::Copy:
            case Cmd::CopyEx: {
                SDL_Texture* t = c.tex;
                SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(t, c.color.a);
                // A picture with no clear pixel, unfaded, is copied: no read of what lies below.
                if (opaque_.count(t))
                    SDL_SetTextureBlendMode(t, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
                // The plain copy where it will do: the software renderer's rotating
                // copy goes through a temporary surface per call.
                if (c.kind == Cmd::Copy) {
                    SDL_FRect dst = c.dst;
                    const bool exact = atOwnSize(t, src, dst);
                    sample(t, exact);
                    SDL_RenderCopyF(r_, t, src, &dst);
                } else {
                    sample(t, false);
                    SDL_RenderCopyExF(r_, t, src, &c.dst, -c.rot, &c.centre,
                                      c.mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
                }
                break;
            }
        }
    }
}

bool Painter::atOwnSize(SDL_Texture* t, const SDL_Rect* src, SDL_FRect& dst) {
    int w = 0, h = 0;
    if (src) {
        w = src->w;
        h = src->h;
    } else if (SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) {
        return false;
    }
    // A picture kept at the size it is drawn at (rounded to whole pixels)
    // lands pixel for pixel, on the same centre to half a pixel, and needs
    // no filtering.
    if (std::fabs(dst.w - w) >= 1 || std::fabs(dst.h - h) >= 1) return false;
    dst = {std::round(dst.x + (dst.w - w) / 2), std::round(dst.y + (dst.h - h) / 2), float(w), float(h)};
    return true;
}

void Painter::sample(SDL_Texture* t, bool exact) {
    // A software GL's bilinear fetch is most of a frame's fill: a picture
    // copied pixel for pixel is sampled nearest, which gives the same pixels.
    // One ever drawn at another size stays filtered: the mode is the
    // texture's, for every copy of it in the batch.
    if (!exact) filtered_.insert(t);
    const SDL_ScaleMode want = exact && !filtered_.count(t) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(t, &now) == 0 && now == want) return;
    SDL_RenderFlush(r_);  // the change is applied at once, not in the batch's order
    SDL_SetTextureScaleMode(t, want);
}

void Painter::dropTexture(SDL_Texture* t) {
    ++texGen_;
    filtered_.erase(t);
    // While a frame is recorded an earlier command may still name it.
    if (recording_)
        doomed_.push_back(t);
    else
        SDL_DestroyTexture(t);
}

void Painter::mix(const void* p, size_t n) {
    // FNV-1a, 64 bits: a frame's few thousand bytes of calls.
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        sig_ ^= b[i];
        sig_ *= 1099511628211ull;
    }
}

void Painter::setClip(const SDL_Rect* r) {
    clip_ = r ? *r : SDL_Rect{0, 0, 0, 0};
    if (hashing_) mixValue(clip_);
    Cmd c;
    c.kind = Cmd::Clip;
    c.hasSrc = r != nullptr;
    c.src = clip_;
    cmds_.push_back(c);
}

void Painter::fillF(const SDL_FRect& r, Color col) {
    if (hashing_) {
        mixValue(r);
        mixValue(col);
    }
    Cmd c;
    c.kind = Cmd::Fill;
    c.dst = r;
    c.color = col;
    cmds_.push_back(c);
}

void Painter::clearTo(Color col) {
    if (hashing_) mixValue(col);
    Cmd c;
    c.kind = Cmd::Clear;
    c.color = col;
    cmds_.push_back(c);
}

// A text's texture may be made again at an address another text had.
void Painter::noteText(const std::string& s, const TextStyle& st) {
    if (!hashing_) return;
    mix(s.data(), s.size());
    mixValue(st.px);
    mixValue(st.color);
    mixValue(st.outline);
    mixValue(st.outlineColor);
    mixValue(st.wrapPx);
    mixValue(st.align);
    mixValue(st.lineSpacing);
}

SDL_Texture* Painter::scaledOf(SDL_Texture* t, SDL_Surface* sf, int w, int h) {
    auto& list = scaled_[t];
    for (auto& sc : list)
        if (sc.w == w && sc.h == h) {
            sc.used = frame_;
            return sc.tex;
        }
    // A picture being tweened in size would make a copy a frame: keep a few.
    if (list.size() >= 4) {
        auto oldest = std::min_element(list.begin(), list.end(),
                                       [](const Scaled& a, const Scaled& b) { return a.used < b.used; });
        dropTexture(oldest->tex);
        list.erase(oldest);
    }
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    if (SDL_SoftStretchLinear(sf, nullptr, dst, nullptr) != 0) SDL_SoftStretch(sf, nullptr, dst, nullptr);
    SDL_Texture* st = SDL_CreateTextureFromSurface(r_, dst);
    ++texGen_;
    SDL_FreeSurface(dst);
    if (!st) return nullptr;
    SDL_SetTextureBlendMode(st, SDL_BLENDMODE_BLEND);
    list.push_back({st, w, h, frame_});
    return st;
}

void Painter::evictScaled() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto& list = it->second;
        for (size_t i = list.size(); i-- > 0;)
            if (frame_ - list[i].used > 120) {
                dropTexture(list[i].tex);
                list.erase(list.begin() + long(i));
            }
        it = list.empty() ? scaled_.erase(it) : std::next(it);
    }
}

bool Painter::draw(Engine& e, const std::function<void(OverlayCanvas&)>& overlay) {
    e_ = &e;
    if (scene_ != &e.scene() || sceneName_ != e.scene().name()) sceneChanged(e);
    if (streamPictures) lookAhead(e);
    SDL_GetRendererOutputSize(r_, &sw_, &sh_);
    lb_ = Letterbox::fit(sw_, sh_);
    // One walk of the scene records the frame's calls; they are drawn from
    // the record, and with skipUnchanged only when their hash differs from
    // the frame last drawn (an unchanged screen is not drawn again: a phone's
    // battery, a desktop's fan).
    cmds_.clear();
    recording_ = true;
    hashing_ = skipUnchanged;
    sig_ = 14695981039346656037ull;
    mixValue(sw_);
    mixValue(sh_);
    pass(e, overlay);
    recording_ = hashing_ = false;
    bool drew = true;
    if (skipUnchanged) {
        mixValue(texGen_);  // after the pass: textures it made count
        drew = !drawnValid_ || sig_ != drawnSig_;
        drawnSig_ = sig_;
        drawnValid_ = true;
    }
    if (drew) replay();
    for (SDL_Texture* t : doomed_) SDL_DestroyTexture(t);
    doomed_.clear();
    texts_.endFrame();
    ++frame_;
    evictScaled();
    if (streamPictures) {
        // The last scene's pictures went as this one came in: the heap they
        // leave goes back before its first frame is shown, so the new scene
        // does not start with the old one's memory (15 MiB for the title after
        // a battle at 1080x1920, held until the trim after the opening).
        if (frame_ == sceneFrame_ + 1) handBackFreeMemory();
        releaseIdle();
    }
    traceMemory();
    e_ = nullptr;
    return drew;
}

void Painter::traceMemory() {
    // JH_MEMORY_TRACE=1: what the pictures and texts hold, a line every few
    // seconds and just after a scene comes in (the memory bench reads it).
    static const bool on = [] {
        const char* v = std::getenv("JH_MEMORY_TRACE");
        return v && *v && *v != '0';
    }();
    if (!on || (frame_ != sceneFrame_ + 10 && frame_ % 300 != 0)) return;
    std::vector<std::pair<size_t, std::string>> held;
    for (auto& [path, t] : textures_) {
        const int w = t.crop.w > 0 ? t.crop.w : t.w, h = t.crop.w > 0 ? t.crop.h : t.h;
        const size_t px = size_t(w) * size_t(h);
        held.emplace_back(t.planar ? px + 2 * size_t((w + 1) / 2) * size_t((h + 1) / 2) : px * 4,
                          path + " " + std::to_string(w) + "x" + std::to_string(h) + (t.planar ? " yuv" : ""));
    }
    std::sort(held.begin(), held.end(), std::greater<>());
    auto mib = [](size_t b) {
        return std::to_string(b / 1024 / 1024) + "." + std::to_string(b * 10 / 1024 / 1024 % 10);
    };
    std::string line = "[memory] " + sceneName_ + " frame " + std::to_string(frame_ - sceneFrame_) + ": rss " +
                       mib(size_t(residentKb()) * 1024) + " MiB; pictures " + std::to_string(textures_.size()) + " " +
                       mib(textureBytes()) + " MiB; texts " + std::to_string(texts_.size()) + " " +
                       mib(texts_.bytes()) + " MiB; decoded, waiting " + mib(PictureDecoder::shared().heldBytes()) +
                       " MiB;";
    for (size_t i = 0; i < held.size() && i < 10; ++i) line += " " + held[i].second + " " + mib(held[i].first) + ",";
    log(line);
}

void Painter::pass(Engine& e, const std::function<void(OverlayCanvas&)>& overlay) {
    setClip(nullptr);
    // Without bars the world's clear covers the whole screen: no clear first
    // (each full-screen layer is a whole pass of a software rasteriser).
    if (lb_.x >= 0.5f || lb_.y >= 0.5f) {
        clearTo(Color{18, 16, 14, 255});  // letterbox bars
        drawBars(sw_, sh_);
    }
    SDL_Rect inner{static_cast<int>(std::lround(lb_.x)), static_cast<int>(std::lround(lb_.y)),
                   static_cast<int>(std::lround(lb_.w)), static_cast<int>(std::lround(lb_.h))};
    setClip(&inner);
    drawWorld(e);
    drawCanvases(e);
    setClip(nullptr);
    drawStickOf(e);
    if (!e.notice().empty()) {
        // A band across the canvas where the program wants it; it takes no
        // input. A long notice wraps to three lines at most.
        const NoticeLook& n = e.look.notice;
        const bool tall = e.notice().size() > 66;
        Text t;
        t.text = e.notice();
        t.fontSize = tall ? 40.f : 44.f;
        t.size.x = 960;
        // At a large reading size the band grows with its lines.
        const float band = std::max(tall ? 200.f : 110.f, laidOutSize(t, readingSize(t), lb_.scale).y + 40);
        fillRect({0, n.y}, {1000, band}, n.band);
        text(e.notice(), {0, n.y}, readingSize(t), n.ink, false, 960);
    }
    e.host().drawOverlay(*this);
    if (overlay) overlay(*this);
}

void Painter::drawBars(int sw, int sh) {
    // A window wider or taller than the canvas shows the margin picture
    // around it (scaled to cover), and a soft shadow where the page begins.
    if (lb_.x < 1 && lb_.y < 1) return;
    const std::string& path = e_->marginPicture;
    if (path.empty() || !e_->pictures().has(path)) return;
    const Tex* t = texture(*e_, path);
    if (!t || t->w <= 0 || t->h <= 0) return;
    float k = std::max(float(sw) / t->w, float(sh) / t->h);
    quadPic(*t, nullptr, {sw * 0.5f, sh * 0.5f}, {t->w * k, t->h * k}, 0, false, Color{});
    for (int i = 1; i <= 8; ++i) {
        float g = i * std::max(1.f, lb_.scale * 3);
        SDL_FRect r{lb_.x - g, lb_.y - g, lb_.w + 2 * g, lb_.h + 2 * g};
        fillF(r, Color{34, 28, 24, static_cast<uint8_t>(34 - i * 4)});
    }
}

void Painter::drawWorld(Engine& e) {
    struct Item {
        float z;
        int order;
        size_t seq;
        Component* c;
        const ClipRect* clip;
    };
    std::vector<Item> items;
    const Camera* cam = nullptr;
    size_t seq = 0;
    std::function<void(GameObject&, const ClipRect*)> visit = [&](GameObject& o, const ClipRect* clip) {
        if (!o.alive() || !o.activeSelf()) return;
        for (auto& cp : o.components()) {
            Component* c = cp.get();
            if (!c->alive() || !c->enabled) continue;
            if (auto* cv = dynamic_cast<Canvas*>(c)) {
                (void)cv;
                return;  // a UI tree: drawn with the canvases
            }
            if (auto* cr = dynamic_cast<ClipRect*>(c)) clip = cr;
        }
        float z = o.position().z;
        for (auto& cp : o.components()) {
            Component* c = cp.get();
            if (!c->alive() || !c->enabled) continue;
            if (auto* s = dynamic_cast<Sprite*>(c)) {
                items.push_back({z, s->orderInLayer, seq++, c, clip});
            } else if (auto* t = dynamic_cast<TextMesh*>(c)) {
                items.push_back({z, t->orderInLayer, seq++, c, clip});
            } else if (dynamic_cast<Skeleton*>(c)) {
                items.push_back({z, 0, seq++, c, clip});
            } else if (auto* k = dynamic_cast<Camera*>(c)) {
                if (!cam) cam = k;
            }
        }
        for (GameObject* ch : o.children()) visit(*ch, clip);
    };
    for (GameObject* r : e.scene().roots()) visit(*r, nullptr);

    Color clear = cam ? cam->clear : Color{236, 228, 210, 255};
    clear.a = 255;
    SDL_FRect all{lb_.x, lb_.y, lb_.w, lb_.h};
    fillF(all, clear);

    WorldView v = worldViewOf(cam, lb_, sw_, sh_);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.z != b.z) return a.z > b.z;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    SDL_Rect inner = clip_;
    if (inner.w <= 0 || inner.h <= 0) inner = {0, 0, sw_, sh_};  // no clip set: the whole output
    const ClipRect* clipNow = nullptr;
    bool clippedAway = false;
    for (const Item& it : items) {
        if (it.clip != clipNow) {
            clipNow = it.clip;
            clippedAway = false;
            if (!clipNow) {
                setClip(&inner);
            } else {
                Vec2 a = v.toScreen(clipNow->min), b = v.toScreen(clipNow->max);
                SDL_Rect want{static_cast<int>(std::lround(std::min(a.x, b.x))),
                              static_cast<int>(std::lround(std::min(a.y, b.y))),
                              static_cast<int>(std::lround(std::fabs(b.x - a.x))),
                              static_cast<int>(std::lround(std::fabs(b.y - a.y)))};
                SDL_Rect both{0, 0, 0, 0};
                clippedAway = !SDL_IntersectRect(&want, &inner, &both);
                if (!clippedAway) setClip(&both);
            }
        }
        if (clippedAway) continue;
        GameObject& o = it.c->gameObject();
        Vec3 sc = o.lossyScale();
        Vec2 at = v.toScreen(o.position().xy());
        float rot = o.rotation();
        if (auto* s = dynamic_cast<Sprite*>(it.c)) {
            Vec2 px{s->size.x * std::fabs(sc.x) * v.pixelsPerUnit, s->size.y * std::fabs(sc.y) * v.pixelsPerUnit};
            const Tex* t = texture(e, s->picture, px);
            if (!t) continue;
            quadPic(*t, nullptr, at, px, rot, sc.x < 0, s->color, s->pivot);
        } else if (auto* tm = dynamic_cast<TextMesh*>(it.c)) {
            TextStyle st;
            float k = 1;
            st.px = rasterPx(tm->fontSize * std::fabs(sc.y) * v.pixelsPerUnit, k);
            st.color = tm->color;
            st.outline = tm->outline;
            st.outlineColor = tm->outlineColor;
            noteText(tm->text, st);
            if (const auto* en = texts_.get(tm->text, st)) {
                Color tint{255, 255, 255, tm->color.a};
                quad(en->tex, nullptr, at, {en->w * k, en->h * k}, rot, false, tint);
            }
        } else if (auto* sk = dynamic_cast<Skeleton*>(it.c)) {
            const RigDef* def = e.rigs().find(sk->rig);
            if (!def) continue;
            float unit = def->unit > 0 ? def->unit : 1.f;
            auto parts = sk->pose();
            std::stable_sort(parts.begin(), parts.end(),
                             [](const PosedPart& a, const PosedPart& b) { return a.part->depth < b.part->depth; });
            float rr = rot * 3.14159265f / 180.f, cr = std::cos(rr), sr = std::sin(rr);
            for (const PosedPart& pp : parts) {
                Vec2 sizePx{pp.part->size.x * std::fabs(pp.scale.x) / unit * std::fabs(sc.x) * v.pixelsPerUnit,
                            pp.part->size.y * std::fabs(pp.scale.y) / unit * std::fabs(sc.y) * v.pixelsPerUnit};
                const Tex* t = texture(e, pp.part->picture, sizePx);
                if (!t) continue;
                Vec2 lp{pp.pos.x / unit * sc.x, pp.pos.y / unit * sc.y};
                Vec2 wp = o.position().xy() + Vec2{lp.x * cr - lp.y * sr, lp.x * sr + lp.y * cr};
                bool mirror = (sc.x < 0) != sk->flipX;
                if (pp.scale.x < 0) mirror = !mirror;
                float partRot = (sc.x < 0) != (sc.y < 0) ? -pp.rot : pp.rot;
                Color tint = mul(mul(pp.part->tint, sk->tint),
                                 Color{255, 255, 255, static_cast<uint8_t>(std::clamp(pp.alpha, 0.f, 1.f) * 255)});
                quadPic(*t, nullptr, v.toScreen(wp), sizePx, rot + partRot, mirror, tint, pp.part->pivot);
            }
        }
    }
    setClip(&inner);
}

void Painter::drawCanvases(Engine& e) {
    struct Cv {
        Canvas* c;
        size_t seq;
    };
    std::vector<Cv> canvases;
    std::function<void(GameObject&)> find = [&](GameObject& o) {
        if (!o.alive() || !o.activeSelf()) return;
        if (auto* c = o.get<Canvas>(); c && c->enabled) {
            canvases.push_back({c, canvases.size()});
            return;
        }
        for (GameObject* ch : o.children()) find(*ch);
    };
    for (GameObject* r : e.scene().roots()) find(*r);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Cv& a, const Cv& b) { return a.c->order < b.c->order; });

    auto box = [](const Letterbox& l) {
        return SDL_Rect{static_cast<int>(std::lround(l.x)), static_cast<int>(std::lround(l.y)),
                        static_cast<int>(std::lround(l.w)), static_cast<int>(std::lround(l.h))};
    };
    for (const Cv& cv : canvases) {
        GameObject& root = cv.c->gameObject();
        // Each canvas is kept to its own letterbox, not the default one: a
        // landscape canvas on a wide screen is wider than the portrait page.
        Letterbox lb = Letterbox::fit(sw_, sh_, cv.c->referenceSize);
        const SDL_Rect inner = box(lb);
        setClip(&inner);
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (!o.alive() || !o.activeSelf()) return;
            UiXf xf = uiTransform(o, root);
            Vec2 at = lb.toScreen(xf.pos);
            if (auto* im = o.get<Image>(); im && im->enabled) {
                Vec2 size{im->size.x * std::fabs(xf.scale.x) * lb.scale, im->size.y * std::fabs(xf.scale.y) * lb.scale};
                const bool mirror = xf.scale.x < 0;
                Vec2 want = size;
                if (im->tiled && im->tileSize.x > 0 && im->tileSize.y > 0)
                    want = {im->tileSize.x * std::fabs(xf.scale.x) * lb.scale,
                            im->tileSize.y * std::fabs(xf.scale.y) * lb.scale};
                // Out of view (a place about to slide in), a picture not held
                // is decoded on a worker, not on this thread as it comes in.
                const float reach = 0.5f * std::hypot(size.x, size.y);
                const SDL_FRect box{at.x - reach, at.y - reach, 2 * reach, 2 * reach};
                const Tex* t = im->picture.empty() || decodeAheadOffScreen(e, im->picture, want, box, inner)
                                   ? nullptr
                                   : texture(e, im->picture, want);
                SDL_Texture* tex = t ? t->tex : (im->picture.empty() ? white_ : nullptr);
                if (tex && im->tiled && t) {
                    Vec2 tile{im->tileSize.x > 0 ? im->tileSize.x * std::fabs(xf.scale.x) * lb.scale : size.x,
                              im->tileSize.y > 0 ? im->tileSize.y * std::fabs(xf.scale.y) * lb.scale : size.y};
                    SDL_Rect clip{static_cast<int>(std::floor(at.x - size.x / 2)),
                                  static_cast<int>(std::floor(at.y - size.y / 2)), static_cast<int>(std::ceil(size.x)),
                                  static_cast<int>(std::ceil(size.y))};
                    SDL_Rect both;
                    if (tile.x >= 1 && tile.y >= 1 && SDL_IntersectRect(&clip, &inner, &both)) {
                        setClip(&both);
                        float fx = im->textureOffset.x - std::floor(im->textureOffset.x);
                        float fy = im->textureOffset.y - std::floor(im->textureOffset.y);
                        float left = at.x - size.x / 2, bottom = at.y + size.y / 2;
                        for (float x = left - fx * tile.x; x < left + size.x; x += tile.x)
                            for (float yb = bottom + fy * tile.y; yb > bottom - size.y; yb -= tile.y)
                                quadPic(*t, nullptr, {x, yb}, tile, 0, false, im->color, {0, 0});
                        setClip(&inner);
                    }
                } else if (tex && im->fill > 0) {
                    if (im->preserveAspect && t && t->w > 0 && t->h > 0) {
                        float k = std::min(size.x / t->w, size.y / t->h);
                        size = {t->w * k, t->h * k};
                    }
                    float fill = std::min(1.f, im->fill);
                    int tw = t ? t->w : 1, th = t ? t->h : 1;
                    SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tw * fill))), th};
                    if (t)
                        quadPic(*t, &src, at, {size.x * fill, size.y}, xf.rot, mirror, im->color, {0.5f / fill, 0.5f});
                    else
                        quad(tex, &src, at, {size.x * fill, size.y}, xf.rot, mirror, im->color, {0.5f / fill, 0.5f});
                }
            }
            if (auto* tx = o.get<Text>(); tx && tx->enabled && !tx->text.empty()) {
                Vec2 box{tx->size.x * std::fabs(xf.scale.x) * lb.scale, tx->size.y * std::fabs(xf.scale.y) * lb.scale};
                float k = 1;
                const TextStyle st = uiTextStyle(*tx, xf, lb.scale, k);
                noteText(tx->text, st);
                if (const auto* en = texts_.get(tx->text, st)) {
                    float w = en->w * k, h = en->h * k;
                    float cx = at.x, cy = at.y;
                    if (box.x <= 0) {
                        if (tx->align == Align::Left) cx = at.x + w / 2;
                        if (tx->align == Align::Right) cx = at.x - w / 2;
                    }
                    float halfBox = box.y > 0 ? box.y / 2 : 0;
                    if (tx->valign == VAlign::Top) cy = at.y - halfBox + h / 2;
                    if (tx->valign == VAlign::Bottom) cy = at.y + halfBox - h / 2;
                    const Color tint{255, 255, 255, tx->color.a};
                    quad(en->tex, nullptr, {cx, cy}, {w, h}, xf.rot, false, tint);
                    if (tx->heavier > 0) {
                        const float d = tx->heavier * std::fabs(xf.scale.y) * lb.scale;
                        for (Vec2 o : {Vec2{d, 0}, Vec2{0, d}, Vec2{d, d}})
                            quad(en->tex, nullptr, {cx + o.x, cy + o.y}, {w, h}, xf.rot, false, tint);
                    }
                }
            }
            // A rig on a UI object (map figures): rig units per reference pixel.
            if (auto* sk = o.get<Skeleton>(); sk && sk->enabled) {
                if (const RigDef* def = e.rigs().find(sk->rig)) {
                    float unit = def->unit > 0 ? def->unit : 1.f;
                    auto parts = sk->pose();
                    std::stable_sort(parts.begin(), parts.end(), [](const PosedPart& a, const PosedPart& b) {
                        return a.part->depth < b.part->depth;
                    });
                    float rr = xf.rot * 3.14159265f / 180.f, cr = std::cos(rr), sr = std::sin(rr);
                    for (const PosedPart& pp : parts) {
                        Vec2 sizePx{pp.part->size.x * std::fabs(pp.scale.x) / unit * std::fabs(xf.scale.x) * lb.scale,
                                    pp.part->size.y * std::fabs(pp.scale.y) / unit * std::fabs(xf.scale.y) * lb.scale};
                        const Tex* t = texture(e, pp.part->picture, sizePx);
                        if (!t) continue;
                        Vec2 lp{pp.pos.x / unit * xf.scale.x, pp.pos.y / unit * xf.scale.y};
                        Vec2 cp = xf.pos + Vec2{lp.x * cr - lp.y * sr, lp.x * sr + lp.y * cr};
                        bool mirror = (xf.scale.x < 0) != sk->flipX;
                        if (pp.scale.x < 0) mirror = !mirror;
                        float partRot = (xf.scale.x < 0) != (xf.scale.y < 0) ? -pp.rot : pp.rot;
                        Color tint =
                            mul(mul(pp.part->tint, sk->tint),
                                Color{255, 255, 255, static_cast<uint8_t>(std::clamp(pp.alpha, 0.f, 1.f) * 255)});
                        quadPic(*t, nullptr, lb.toScreen(cp), sizePx, xf.rot + partRot, mirror, tint, pp.part->pivot);
                    }
                }
            }
            for (GameObject* ch : o.children()) visit(*ch);
        };
        visit(root);
    }
    const SDL_Rect page = box(lb_);
    setClip(&page);
}

void Painter::drawStickOf(Engine& e) {
    if (!drawStick) return;
    Joystick* j = e.activeJoystick();
    if (!j || !j->on || !j->dragged()) return;
    Vec2 base = j->dragOrigin;
    Vec2 knob = base + Vec2{j->horizontal(), j->vertical()} * j->radius;
    float r = j->radius;
    const StickLook& look = e.look.stick;
    if (look.basePicture.empty() ||
        !picture(look.basePicture, base, {r * 2.2f, r * 2.2f}, Color{255, 255, 255, 200}, 0))
        disc(base, r * 1.1f, look.baseDisc);
    if (look.knobPicture.empty() ||
        !picture(look.knobPicture, knob, {r * 0.9f, r * 0.9f}, Color{255, 255, 255, 230}, 0))
        disc(knob, r * 0.45f, look.knobDisc);
}

void Painter::fillRect(Vec2 centre, Vec2 size, Color c) {
    quad(white_, nullptr, lb_.toScreen(centre), size * lb_.scale, 0, false, c);
}

void Painter::frameRect(Vec2 c, Vec2 s, float t, Color col) {
    fillRect({c.x, c.y + s.y / 2 - t / 2}, {s.x, t}, col);
    fillRect({c.x, c.y - s.y / 2 + t / 2}, {s.x, t}, col);
    fillRect({c.x - s.x / 2 + t / 2, c.y}, {t, s.y}, col);
    fillRect({c.x + s.x / 2 - t / 2, c.y}, {t, s.y}, col);
}

void Painter::disc(Vec2 c, float radius, Color col) {
    quad(discTex_, nullptr, lb_.toScreen(c), Vec2{radius, radius} * (2 * lb_.scale), 0, false, col);
}

bool Painter::picture(const std::string& path, Vec2 c, Vec2 size, Color tint, float rot) {
    if (!e_ || !e_->pictures().has(path)) return false;  // optional art: no log line for a miss
    const Tex* t = texture(*e_, path, size * lb_.scale);
    if (!t) return false;
    quadPic(*t, nullptr, lb_.toScreen(c), size * lb_.scale, rot, false, tint);
    return true;
}

void Painter::text(const std::string& s, Vec2 c, float fontSize, Color col, bool outline, float wrap) {
    TextStyle st;
    float k = 1;
    st.px = rasterPx(fontSize * lb_.scale, k);
    st.color = col;
    st.outline = outline;
    st.outlineColor = {250, 245, 230, 255};
    st.wrapPx = wrap > 0 ? static_cast<int>(wrap * lb_.scale / k) : 0;
    noteText(s, st);
    if (const auto* en = texts_.get(s, st))
        quad(en->tex, nullptr, lb_.toScreen(c), {en->w * k, en->h * k}, 0, false, Color{255, 255, 255, col.a});
}

}  // namespace eng
