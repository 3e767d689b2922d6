// The one drawing path shared by the window and the software renderer: the
// world through the scene's camera (higher z first, so lower z ends in front),
// then each canvas by order, then letterbox bars, then overlays.
// Uses SDL2, the picture files, the text renderer and the overlay canvas.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "picture_files.h"
#include "render_overlay.h"
#include "text_render.h"

namespace eng {

class Engine;
class Camera;

// Where the 1080 x 1920 reference canvas lands on a screen of w x h pixels.
struct Letterbox {
    float scale = 1, x = 0, y = 0, w = 1080, h = 1920;
    static Letterbox fit(int screenW, int screenH, Vec2 ref = {1080, 1920});
    Vec2 toScreen(Vec2 canvas) const;
    Vec2 toCanvas(Vec2 screen) const;
};

// World view of a camera on a letterboxed screen.
struct WorldView {
    Vec2 centre;  // world point at the screen centre
    float pixelsPerUnit = 1;
    float screenCx = 0, screenCy = 0;
    Vec2 toScreen(Vec2 world) const {
        return {screenCx + (world.x - centre.x) * pixelsPerUnit, screenCy - (world.y - centre.y) * pixelsPerUnit};
    }
};
WorldView worldViewOf(const Camera* cam, const Letterbox& lb, int screenW, int screenH);

class Painter : public OverlayCanvas {
public:
    explicit Painter(SDL_Renderer* r);
    ~Painter() override;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draw the scene at the renderer's output size. `overlay` draws on top in
    // canvas coordinates (host cards come first, then it). With skipUnchanged,
    // a frame that would be the very frame last drawn (the same draw calls,
    // pictures and texts, at the same size) is not drawn, and false says
    // there is nothing new to present.
    bool draw(Engine& e, const std::function<void(OverlayCanvas&)>& overlay = {});
    bool skipUnchanged = false;
    void forceRedraw() { drawnValid_ = false; }  // the window's contents were lost

    // OverlayCanvas
    void fillRect(Vec2 centre, Vec2 size, Color c) override;
    void frameRect(Vec2 centre, Vec2 size, float thickness, Color c) override;
    void disc(Vec2 centre, float radius, Color c) override;
    bool picture(const std::string& path, Vec2 centre, Vec2 size, Color tint, float rotationDeg) override;
    void text(const std::string& s, Vec2 centre, float fontSize, Color c, bool outline, float wrapWidth) override;

    const Letterbox& letterbox() const { return lb_; }
    TextCache& texts() { return texts_; }
    size_t texturesLoaded() const { return textures_.size(); }
    // Draw the floating stick of a dragged joystick (window: pointer drags only).
    bool drawStick = true;
    // Software drawing: keep pictures pre-scaled to the sizes they are drawn at,
    // so a frame is plain blits (and downscaling is smooth). Set before drawing.
    bool prescale = false;
    // The window: pictures decoded on worker threads as a scene comes in,
    // kept at the size they are drawn at (not the size of the file), and
    // released when the scene that is loaded draws them no more.
    bool streamPictures = false;
    // Large pictures without a clear pixel (backgrounds, the paper) held as
    // YUV 4:2:0 planes, 1.5 bytes a pixel instead of 4. Only where the
    // renderer keeps such textures itself (a GL renderer, not the software
    // one, which would hold a converted copy as well). Set before drawing.
    bool compactOpaque = false;
    bool holdsPlanes() const { return compactOpaque && !prescale; }
    // Large pictures held without their clear margins (not with prescale).
    bool cropClear = true;
    size_t texturePixels() const;  // held by loaded pictures, for the memory bench
    size_t textureBytes() const;   // what they take as held (YUV or 4 bytes a pixel)

private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;           // of the picture as held (its texture, or what the crop is cut from)
        int fileW = 0, fileH = 0;   // of the picture file
        uint64_t used = 0;          // the frame it was last drawn in
        bool planar = false;        // held as YUV 4:2:0
        SDL_Rect crop{0, 0, 0, 0};  // w > 0: only this part is held, the rest being clear
    };
    // A quad of a picture (its part `src`, or all of it), where only its crop is held.
    void quadPic(const Tex& t, const SDL_Rect* src, Vec2 centre, Vec2 sizePx, float rotDeg, bool mirrorX, Color tint,
                 Vec2 pivot01 = {0.5f, 0.5f});
    void release(Tex& t);  // the texture and what hangs on it
    void releaseIdle();    // streaming: large pictures not drawn for a while
    void traceMemory();    // JH_MEMORY_TRACE
    // `drawnPx`: the size on screen it is wanted at (0: the file's size).
    const Tex* texture(Engine& e, const std::string& path, Vec2 drawnPx = {});
    const Tex* load(Engine& e, const std::string& path, Vec2 drawnPx);
    // Not held and drawn where nothing of it shows: decoded on a worker for
    // the frames it comes into view, true (nothing to draw now).
    bool decodeAheadOffScreen(Engine& e, const std::string& path, Vec2 drawnPx, const SDL_FRect& box,
                              const SDL_Rect& view);
    void notePicture(const std::string& path, Vec2& drawnPx);  // drawn this frame at drawnPx (made positive)
    std::unordered_set<std::string> askedAhead_;               // this visit: decoded ahead out of view
    void sceneChanged(Engine& e);
    // The scene expected next (Engine::expectScene): its pictures wanted
    // beside the loaded scene's, for a while.
    void lookAhead(Engine& e);
    void wantPictures(Engine& e, bool withExpected);
    void drawWorld(Engine& e);
    void drawCanvases(Engine& e);
    void drawStickOf(Engine& e);
    void drawBars(int sw, int sh);
    // Quad centred at screen point (pixels), rotated (degrees counter-clockwise).
    void quad(SDL_Texture* t, const SDL_Rect* src, Vec2 centre, Vec2 sizePx, float rotDeg, bool mirrorX, Color tint,
              Vec2 pivot01 = {0.5f, 0.5f});
    void pass(Engine& e, const std::function<void(OverlayCanvas&)>& overlay);
    // Every draw call goes through these, into the frame's record (and its
    // signature, a hash of the calls); replay() draws the record.
    void setClip(const SDL_Rect* r);
    void fillF(const SDL_FRect& r, Color c);
    void clearTo(Color c);
    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, float rotDeg, SDL_FPoint centre, bool mirror,
              Color tint);
    void noteText(const std::string& s, const struct TextStyle& st);
    void mix(const void* p, size_t n);
    void dropTexture(SDL_Texture* t);
    template <class T>
    void mixValue(const T& v) {
        mix(&v, sizeof v);
    }
    struct Cmd {
        enum Kind : uint8_t { Clip, Fill, Clear, Copy, CopyEx } kind = Fill;
        bool hasSrc = false;  // Clip: a clip (in src) rather than none
        bool mirror = false;
        Color color;
        SDL_Texture* tex = nullptr;
        SDL_Rect src{0, 0, 0, 0};
        SDL_FRect dst{0, 0, 0, 0};
        float rot = 0;
        SDL_FPoint centre{0, 0};
    };
    void replay();
    // A copy at its picture's own size: moved to whole pixels, true.
    bool atOwnSize(SDL_Texture* t, const SDL_Rect* src, SDL_FRect& dst);
    void sample(SDL_Texture* t, bool exact);     // the scale mode, set only when it changes
    std::unordered_set<SDL_Texture*> filtered_;  // drawn at another size than its own
    std::vector<Cmd> cmds_;
    std::vector<SDL_Texture*> doomed_;  // dropped while recording: destroyed after the replay
    bool recording_ = false, hashing_ = false;
    uint64_t sig_ = 0, drawnSig_ = 0;
    bool drawnValid_ = false;
    uint64_t texGen_ = 0;        // bumped when a texture is made or destroyed (its address may come back)
    SDL_Rect clip_{0, 0, 0, 0};  // the clip last set (w 0: none)

    SDL_Renderer* r_;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* discTex_ = nullptr;
    Engine* e_ = nullptr;
    Letterbox lb_;
    int sw_ = 0, sh_ = 0;
    std::unordered_map<std::string, Tex> textures_;
    struct Scaled {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    SDL_Texture* scaledOf(SDL_Texture* t, SDL_Surface* surf, int w, int h);
    void evictScaled();
    std::unordered_map<SDL_Texture*, SDL_Surface*> surfaces_;  // prescale: the loaded pixels
    std::unordered_map<SDL_Texture*, std::vector<Scaled>> scaled_;
    uint64_t frame_ = 0;
    std::unordered_set<std::string> missing_;
    std::unordered_set<SDL_Texture*> opaque_;  // pictures without a clear pixel
    TextCache texts_;
    const void* scene_ = nullptr;
    std::string sceneName_;
    // Scene name: the pictures drawn in its opening frames, decoded ahead the
    // next time it comes in (not all it ever drew: a panel opened once).
    std::unordered_map<std::string, std::unordered_set<std::string>> usedBy_;
    uint64_t sceneFrame_ = 0;  // frame_ when the loaded scene came in
    // This visit: pictures let go while idle (the frame they went), and those
    // that came back soon and had to be decoded on this thread (an effect
    // that recurs), which stay until the scene goes.
    std::unordered_map<std::string, uint64_t> letGo_;
    std::unordered_set<std::string> cameBack_;
    std::unordered_set<std::string>* using_ = nullptr;
    std::unordered_map<std::string, Vec2> largest_;  // path: the largest size it was drawn at
    std::string ahead_;                              // the expected scene last seen
    uint64_t aheadFrame_ = 0;                        // frame_ when it was
    bool aheadLive_ = false;                         // its pictures are wanted now
};

}  // namespace eng
