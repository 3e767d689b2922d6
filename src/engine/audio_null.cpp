// Silent audio: no device, every request tracked so tests and the dump can
// see what would be heard.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/render.h"

namespace eng {

namespace {

// Length of a PCM WAV file in seconds; 0 when it is not one we can read.
// Only the chunk headers are read: a title's music is megabytes, and its
// length is asked for in the first frame.
double wavSeconds(const std::string& file) {
    std::string why;
    if (!isRegularFile(file, why)) return 0;
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    auto u32 = [&](size_t i) {
        return uint32_t(h[i]) | uint32_t(h[i + 1]) << 8 | uint32_t(h[i + 2]) << 16 | uint32_t(h[i + 3]) << 24;
    };
    if (!in.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) != 0 ||
        std::memcmp(h + 8, "WAVE", 4) != 0)
        return 0;
    uint32_t byteRate = 0;
    for (std::streamoff p = 12; in.seekg(p) && in.read(reinterpret_cast<char*>(h), 8);) {
        const uint32_t len = u32(4);
        if (std::memcmp(h, "fmt ", 4) == 0 && len >= 16) {
            if (!in.read(reinterpret_cast<char*>(h + 8), 16)) return 0;
            byteRate = u32(16);
        } else if (std::memcmp(h, "data", 4) == 0) {
            return byteRate ? double(len) / byteRate : 0;
        }
        p += 8 + std::streamoff(len) + (len & 1);
    }
    return 0;
}

class NullAudio : public Audio {
public:
    explicit NullAudio(std::string soundsDir) : dir_(std::move(soundsDir)) {}

    void play(AudioSource& s) override {
        record(s.clip);
        Playing p;
        p.life = s.life();
        p.loop = s.loop || s.music;
        p.until = now() + clipSeconds(s.clip);
        playing_[&s] = p;
    }
    void stop(AudioSource& s) override { playing_.erase(&s); }
    bool isPlaying(const AudioSource& s) const override {
        auto it = playing_.find(&s);
        if (it == playing_.end() || !it->second.life.alive()) return false;
        return it->second.loop || now() < it->second.until;
    }
    void setMuted(bool m) override { muted_ = m; }
    float level(const AudioSource& s) const override { return muted_ || !isPlaying(s) ? 0.f : scaled(s); }
    bool hasDevice() const override { return false; }
    void update() override {
        for (auto it = playing_.begin(); it != playing_.end();)
            it = it->second.life.alive() ? std::next(it) : playing_.erase(it);
    }

private:
    struct Playing {
        Life life;
        bool loop = false;
        double until = 0;
    };
    static double now() { return Engine::exists() ? E().time().realtimeSinceStartup : 0; }
    // A one-shot lasts as long as its file when that is a WAV we can measure,
    // else one second.
    double clipSeconds(const std::string& clip) {
        auto it = lengths_.find(clip);
        if (it != lengths_.end()) return it->second;
        double secs = 0;
        if (!dir_.empty())
            for (const char* ext : {".wav", ".WAV"}) {
                secs = wavSeconds(dir_ + "/" + clip + ext);
                if (secs > 0) break;
            }
        if (secs <= 0) secs = 1.0;
        return lengths_[clip] = secs;
    }
    std::string dir_;
    bool muted_ = false;
    std::unordered_map<const AudioSource*, Playing> playing_;
    std::unordered_map<std::string, double> lengths_;
};

}  // namespace

std::unique_ptr<Audio> makeNullAudio(const std::string& soundsDir) { return std::make_unique<NullAudio>(soundsDir); }

}  // namespace eng
