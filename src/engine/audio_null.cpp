// Silent audio: no device, every request tracked so tests and the dump can
// see what would be heard.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/render.h"

namespace eng {

namespace {

// Length of a PCM WAV file in seconds; 0 when it is not one we can read.
double wavSeconds(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return 0;
    unsigned char h[12];
    double secs = 0;
    if (std::fread(h, 1, 12, f) == 12 && !std::memcmp(h, "RIFF", 4) && !std::memcmp(h + 8, "WAVE", 4)) {
        uint32_t byteRate = 0;
        unsigned char ch[8];
        while (std::fread(ch, 1, 8, f) == 8) {
            uint32_t len = ch[4] | ch[5] << 8 | ch[6] << 16 | uint32_t(ch[7]) << 24;
            if (!std::memcmp(ch, "fmt ", 4) && len >= 16) {
                unsigned char fmt[16];
                if (std::fread(fmt, 1, 16, f) != 16) break;
                byteRate = fmt[8] | fmt[9] << 8 | fmt[10] << 16 | uint32_t(fmt[11]) << 24;
                if (std::fseek(f, long(len - 16 + (len & 1)), SEEK_CUR)) break;
            } else if (!std::memcmp(ch, "data", 4)) {
                if (byteRate) secs = double(len) / byteRate;
                break;
            } else if (std::fseek(f, long(len + (len & 1)), SEEK_CUR)) {
                break;
            }
        }
    }
    std::fclose(f);
    return secs;
}

class NullAudio : public Audio {
public:
    explicit NullAudio(std::string soundsDir) : dir_(std::move(soundsDir)) {}

    void play(AudioSource& s) override {
        record(s.clip);
        Playing p;
        p.life = s.token();
        p.loop = s.loop || s.music;
        p.until = now() + clipSeconds(s.clip);
        playing_[&s] = p;
    }
    void stop(AudioSource& s) override { playing_.erase(&s); }
    bool isPlaying(const AudioSource& s) const override {
        auto it = playing_.find(&s);
        if (it == playing_.end() || !it->second.life->alive) return false;
        return it->second.loop || now() < it->second.until;
    }
    void setMuted(bool m) override { muted_ = m; }
    bool hasDevice() const override { return false; }
    void update() override {
        for (auto it = playing_.begin(); it != playing_.end();)
            it = it->second.life->alive ? std::next(it) : playing_.erase(it);
    }

private:
    struct Playing {
        std::shared_ptr<LifeToken> life;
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

std::unique_ptr<Audio> makeNullAudio(const std::string& soundsDir) {
    return std::make_unique<NullAudio>(soundsDir);
}

}  // namespace eng
