// Sound through SDL2_mixer on SDL's dummy audio driver (no hardware needed):
// the device opens in the background, plays and stops what the game asks,
// and a failed device leaves the game silent with the same answers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/engine.h"
#include "engine/render.h"
#include "render_util.h"

using namespace eng;
using namespace render_test;

namespace {

// A 16-bit mono PCM WAV of `secs` seconds of a quiet tone; `before`, when
// given, is a chunk of that text between the format and the samples.
void writeWav(const std::string& file, double secs, const std::string& before = "") {
    const int rate = 22050;
    int n = int(rate * secs);
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + n * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    if (!before.empty()) {
        f.write("LIST", 4);
        u32(uint32_t(before.size()));
        f.write(before.data(), std::streamsize(before.size()));
        if (before.size() % 2) f.put('\0');  // chunks are padded to even lengths
    }
    f.write("data", 4);
    u32(n * 2);
    for (int i = 0; i < n; ++i) u16(uint16_t(int16_t(800 * ((i / 50) % 2 ? 1 : -1))));
}

bool waitFor(Audio& a, bool want) {
    for (int i = 0; i < 300 && a.hasDevice() != want; ++i) {
        a.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return a.hasDevice() == want;
}

struct RenderAudio : RenderTest {};

}  // namespace

TEST_F(RenderAudio, MixerPlaysLoopsAndEffectsAndStops) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto e = headlessEngine(540, 960);
    std::string dir = tempDir("sounds");
    writeWav(dir + "/click.wav", 0.3);
    writeWav(dir + "/bg_map.wav", 0.5);
    auto audio = makeAudio(true, dir);
    EXPECT_FALSE(audio->hasDevice());  // nothing opened before the first frame
    AudioSource *music = nullptr, *click = nullptr;
    buildScene(*e, "S", [&](Scene& s) {
        music = s.create("as_bg")->add<AudioSource>();
        music->clip = "bg_map";
        music->music = true;
        music->loop = true;
        click = s.create("as_btn")->add<AudioSource>();
        click->clip = "click";
    });
    audio->play(*music);  // asked for while the device is still opening
    EXPECT_TRUE(audio->isPlaying(*music));
    ASSERT_TRUE(waitFor(*audio, true)) << SDL_GetError();
    EXPECT_TRUE(audio->isPlaying(*music));  // started for real once open
    audio->play(*click);
    EXPECT_TRUE(audio->isPlaying(*click));
    audio->setMuted(true);
    EXPECT_TRUE(audio->isPlaying(*music));  // muted is not stopped
    audio->setMuted(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(audio->isPlaying(*click));  // a one-shot ends
    EXPECT_TRUE(audio->isPlaying(*music));   // the loop goes on past its length
    audio->stop(*music);
    EXPECT_FALSE(audio->isPlaying(*music));
    EXPECT_EQ(audio->history, (std::vector<std::string>{"bg_map", "click"}));
    audio.reset();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(RenderAudio, ASilentOneShotLastsAsLongAsItsFile) {
    auto e = headlessEngine(540, 960);
    const std::string dir = tempDir("lengths");
    writeWav(dir + "/plain.wav", 0.3);
    writeWav(dir + "/tagged.wav", 0.3, "INFOISFTjianghu");  // odd length: padded
    std::ofstream(dir + "/noise.wav") << "not a sound at all";
    const struct {
        const char* clip;
        double secs;
    } cases[] = {{"plain", 0.3}, {"tagged", 0.3}, {"noise", 1.0}};  // unreadable: a second
    auto audio = makeAudio(false, dir);
    AudioSource* src = nullptr;
    buildScene(*e, "S", [&](Scene& s) { src = s.create("as")->add<AudioSource>(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        src->clip = c.clip;
        audio->play(*src);
        e->frame(c.secs - 0.05);
        EXPECT_TRUE(audio->isPlaying(*src));
        e->frame(0.1);
        EXPECT_FALSE(audio->isPlaying(*src));
    }
}

TEST_F(RenderAudio, NoDeviceMeansSilentButTracked) {
    // The disk driver writing into a folder that does not exist: a device
    // that fails to open, on any machine.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent/jianghu/audio.raw", 1);
    auto e = headlessEngine(540, 960);
    auto audio = makeAudio(true, tempDir("sounds2"));
    AudioSource* src = nullptr;
    buildScene(*e, "S", [&](Scene& s) {
        src = s.create("as_bg")->add<AudioSource>();
        src->clip = "bg_battle";
        src->loop = true;
    });
    ASSERT_TRUE(waitFor(*audio, false));
    for (int i = 0; i < 50; ++i) audio->update();
    EXPECT_FALSE(audio->hasDevice());
    audio->play(*src);
    EXPECT_TRUE(audio->isPlaying(*src));
    audio->stop(*src);
    EXPECT_FALSE(audio->isPlaying(*src));
    EXPECT_EQ(audio->history, std::vector<std::string>{"bg_battle"});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

// The music and effects gains set what the device plays at, on top of each
// source's volume: at once for what is playing, and for what starts later;
// muting still silences both. The same answers without a device.
TEST_F(RenderAudio, BusGainsReachTheMixerAndTheSilentAudioAlike) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "mixer" : "silent");
        auto e = headlessEngine(540, 960);
        std::string dir = tempDir("sounds3");
        writeWav(dir + "/click.wav", 2.0);
        writeWav(dir + "/bg_map.wav", 0.5);
        auto audio = makeAudio(device, dir);
        AudioSource *music = nullptr, *click = nullptr;
        buildScene(*e, "S", [&](Scene& s) {
            music = s.create("as_bg")->add<AudioSource>();
            music->clip = "bg_map";
            music->music = true;
            click = s.create("as_btn")->add<AudioSource>();
            click->clip = "click";
            click->volume = 0.5f;
        });
        audio->setGain(true, 0.5f);  // before the device opens
        if (device) ASSERT_TRUE(waitFor(*audio, true)) << SDL_GetError();
        EXPECT_EQ(audio->level(*music), 0);  // nothing plays yet
        audio->play(*music);
        audio->play(*click);
        EXPECT_NEAR(audio->level(*music), 0.5, 0.01);
        EXPECT_NEAR(audio->level(*click), 0.5, 0.01);  // its own volume, full effects gain
        audio->setGain(false, 0.5f);
        EXPECT_NEAR(audio->level(*click), 0.25, 0.01);
        EXPECT_NEAR(audio->level(*music), 0.5, 0.01);  // the other bus untouched
        audio->setGain(true, 7);                       // kept inside 0..1
        EXPECT_EQ(audio->gain(true), 1);
        EXPECT_NEAR(audio->level(*music), 1, 0.01);
        audio->setMuted(true);
        EXPECT_EQ(audio->level(*music), 0);
        EXPECT_EQ(audio->level(*click), 0);
        audio->setMuted(false);
        EXPECT_NEAR(audio->level(*click), 0.25, 0.01);
        audio->setGain(false, 0);
        EXPECT_EQ(audio->level(*click), 0);
        audio.reset();
    }
    unsetenv("SDL_AUDIODRIVER");
}
