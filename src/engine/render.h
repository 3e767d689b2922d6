// Presentation: audio, drawing, the window and its event loop.
// Headless runs use the null audio and draw only when a shot is asked for,
// into a software surface.
// Uses core.h and the audio source here; SDL2 and SDL2_mixer in the sources.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio_source.h"
#include "core.h"

namespace eng {

class Engine;

class Audio {
public:
    virtual ~Audio() = default;
    virtual void play(AudioSource& s) = 0;
    virtual void stop(AudioSource& s) = 0;
    virtual bool isPlaying(const AudioSource& s) const = 0;
    virtual void setMuted(bool m) = 0;
    virtual bool hasDevice() const = 0;
    virtual void update() {}
    // Gains of the two buses, 0..1, on top of each source's own volume: the
    // music (music sources) and the effects (every other). They change what
    // plays at once.
    void setGain(bool music, float g) {
        gain_[music ? 1 : 0] = std::clamp(g, 0.f, 1.f);
        gainsChanged();
    }
    float gain(bool music) const { return gain_[music ? 1 : 0]; }
    // How loud `s` is heard now, 0..1, as the device is set: 0 when it is not
    // playing or the audio is muted.
    virtual float level(const AudioSource& s) const = 0;
    // Play requests, "clip" in order (tests read it). Bounded: a long run
    // keeps only the most recent ones.
    std::vector<std::string> history;
    static constexpr size_t kHistoryCap = 4096;
    void record(const std::string& clip) {
        if (history.size() >= kHistoryCap) history.erase(history.begin(), history.begin() + kHistoryCap / 2);
        history.push_back(clip);
    }

protected:
    virtual void gainsChanged() {}
    // The level the bus gives a source of that volume.
    float scaled(const AudioSource& s) const { return std::clamp(s.volume, 0.f, 1.f) * gain(s.music); }

private:
    float gain_[2] = {1, 1};
};
// device=false: silent, state tracked. device=true: SDL2_mixer, falling back
// to silent when no device opens (never blocks start-up).
std::unique_ptr<Audio> makeAudio(bool device, const std::string& soundsDir);

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draw the engine's current scene (world through its camera, then the
    // canvases, then host cards) at the current screen size.
    virtual void draw(Engine& e) = 0;
    // Write the last drawn frame as PNG.
    virtual bool savePng(const std::string& file) = 0;
};
// Software renderer into a surface of the screen size (headless shots).
std::unique_ptr<Renderer> makeSoftwareRenderer(Engine& e);

class Window {
public:
    virtual ~Window() = default;
    // Run until quit: poll events, frame, draw, present, pace to target fps.
    virtual int run(Engine& e) = 0;
};
// nullptr (with a clear message on stderr) when no display can be opened.
std::unique_ptr<Window> makeWindow(Engine& e);
// Start decoding, on worker threads, the pictures the loaded scene draws (the
// window's painter takes them when it first draws them).
void prefetchScenePictures(Engine& e);
// Lay out and rasterise, on a worker thread, the UI texts of the loaded scene
// as the first frame draws them at the screen size asked for (text_render's
// prepareTexts): the start runs it while the window is being made.
void prepareSceneTexts(Engine& e);

// Driver's shot: draw the current frame in software and write a PNG.
bool writeShot(Engine& e, const std::string& file);

}  // namespace eng
