// Sound over SDL2_mixer. The device opens in a background thread so a missing
// or slow one never holds up the title; until it is open (and for ever if it
// never opens) the silent audio keeps the state, so the game sees the same
// answers either way.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine.h"
#include "render.h"

namespace eng {

std::unique_ptr<Audio> makeNullAudio(const std::string& soundsDir);

namespace {

class MixerAudio : public Audio {
public:
    explicit MixerAudio(std::string dir) : dir_(std::move(dir)), silent_(makeNullAudio(dir_)) {}
    ~MixerAudio() override {
        if (opener_.joinable()) opener_.join();
        if (state_ == Ready) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            for (auto& [k, c] : chunks_)
                if (c) Mix_FreeChunk(c);
            for (auto& [k, m] : musics_)
                if (m) Mix_FreeMusic(m);
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    void play(AudioSource& s) override {
        record(s.clip);
        silent_->play(s);
        if (s.music) music_ = &s;
        if (state_ == Ready) start(s);
    }

    void stop(AudioSource& s) override {
        silent_->stop(s);
        if (state_ == Ready) {
            if (music_.get() == &s || musicOwner_ == &s) {
                Mix_HaltMusic();
                musicOwner_ = nullptr;
            }
            for (int ch = 0; ch < kChannels; ++ch)
                if (owner_[ch] == &s) {
                    Mix_HaltChannel(ch);
                    owner_[ch] = nullptr;
                }
        }
        if (music_.get() == &s) music_.reset();
    }

    bool isPlaying(const AudioSource& s) const override {
        if (state_ != Ready) return silent_->isPlaying(s);
        if (&s == musicOwner_ && Mix_PlayingMusic()) return true;
        for (int ch = 0; ch < kChannels; ++ch)
            if (owner_[ch] == &s && Mix_Playing(ch)) return true;
        return false;
    }

    void setMuted(bool m) override {
        muted_ = m;
        silent_->setMuted(m);
        if (state_ == Ready) applyVolume();
    }

    bool hasDevice() const override { return state_ == Ready; }

    void update() override {
        silent_->update();
        if (state_ == NotStarted) {
            // First call comes from the first frame: open in the background.
            state_ = Opening;
            opener_ = std::thread([this] {
                bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                if (ok) {
                    Mix_Init(MIX_INIT_OGG);
                    ok = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
                    if (!ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
                }
                if (!ok) error_ = SDL_GetError();
                opened_ = ok ? 1 : -1;
            });
            return;
        }
        if (state_ == Opening && opened_ != 0) {
            opener_.join();
            if (opened_ > 0) {
                state_ = Ready;
                Mix_AllocateChannels(kChannels);
                applyVolume();
                log("[audio] device open");
                // Music asked for while the device was opening starts now.
                if (AudioSource* m = music_.get(); m && silent_->isPlaying(*m)) start(*m);
            } else {
                state_ = Failed;
                log("[audio] no audio device (" + error_ + "); the game runs silent");
            }
        }
        if (state_ == Ready) {
            // Forget sources that went away; their channels finish on their own.
            for (int ch = 0; ch < kChannels; ++ch)
                if (owner_[ch] && !ownerLife_[ch]->alive) {
                    if (ownerLoop_[ch]) Mix_HaltChannel(ch);
                    owner_[ch] = nullptr;
                }
            if (musicOwner_ && !musicLife_->alive) {
                Mix_HaltMusic();
                musicOwner_ = nullptr;
            }
        }
    }

private:
    static constexpr int kChannels = 24;
    enum State { NotStarted, Opening, Ready, Failed };

    std::string fileOf(const std::string& clip) const {
        namespace fs = std::filesystem;
        for (const char* ext : {".ogg", ".wav"}) {
            std::string f = dir_ + "/" + clip + ext;
            std::error_code ec;
            if (fs::exists(f, ec)) return f;
        }
        return {};
    }

    void missingClip(const std::string& clip, const char* why) {
        if (warned_.insert(clip).second) log("[audio] cannot play " + clip + ": " + why);
    }

    void start(AudioSource& s) {
        if (s.music) {
            Mix_Music*& m = musics_[s.clip];
            if (!m) {
                std::string f = fileOf(s.clip);
                if (!f.empty()) m = Mix_LoadMUS(f.c_str());
            }
            if (!m) return missingClip(s.clip, Mix_GetError());
            Mix_HaltMusic();
            if (Mix_PlayMusic(m, s.loop || s.music ? -1 : 1) == 0) {
                musicOwner_ = &s;
                musicLife_ = s.token();
                musicVolume_ = s.volume;
                applyVolume();
            }
            return;
        }
        Mix_Chunk*& c = chunks_[s.clip];
        if (!c) {
            std::string f = fileOf(s.clip);
            if (!f.empty()) c = Mix_LoadWAV(f.c_str());
        }
        if (!c) return missingClip(s.clip, Mix_GetError());
        // A source plays one sound at a time, as the game expects of it.
        for (int ch = 0; ch < kChannels; ++ch)
            if (owner_[ch] == &s) {
                Mix_HaltChannel(ch);
                owner_[ch] = nullptr;
            }
        int ch = Mix_PlayChannel(-1, c, s.loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return;
        owner_[ch] = &s;
        ownerLife_[ch] = s.token();
        ownerLoop_[ch] = s.loop;
        volume_[ch] = s.volume;
        Mix_Volume(ch, muted_ ? 0 : static_cast<int>(std::clamp(s.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    }

    void applyVolume() {
        for (int ch = 0; ch < kChannels; ++ch)
            Mix_Volume(ch, muted_ ? 0 : static_cast<int>(std::clamp(volume_[ch], 0.f, 1.f) * MIX_MAX_VOLUME));
        Mix_VolumeMusic(muted_ ? 0 : static_cast<int>(std::clamp(musicVolume_, 0.f, 1.f) * MIX_MAX_VOLUME));
    }

    std::string dir_;
    std::unique_ptr<Audio> silent_;
    State state_ = NotStarted;
    std::thread opener_;
    std::atomic<int> opened_{0};
    std::string error_;
    bool muted_ = false;
    Ref<AudioSource> music_;
    const AudioSource* musicOwner_ = nullptr;
    std::shared_ptr<LifeToken> musicLife_;
    float musicVolume_ = 1;
    const AudioSource* owner_[kChannels] = {};
    std::shared_ptr<LifeToken> ownerLife_[kChannels];
    bool ownerLoop_[kChannels] = {};
    float volume_[kChannels] = {};
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> musics_;
    std::unordered_set<std::string> warned_;
};

}  // namespace

std::unique_ptr<Audio> makeMixerAudio(const std::string& soundsDir) { return std::make_unique<MixerAudio>(soundsDir); }

}  // namespace eng
