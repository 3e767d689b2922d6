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
#include "files.h"
#include "platform_seam.h"
#include "render.h"

namespace eng {

// Plays the game's sources through SDL2_mixer while a silent twin tracks the same requests. The
// first update() starts the opening; a later one (the same one without threads) sees the result
// and moves the state to ready or failed. Until ready, questions about playing and level go to the
// twin; afterwards the mixer answers them. Sources are matched to channels by address, with a life
// token beside each so that update() can drop those that have gone. Library calls go through
// pointers filled in at run time, so they are valid only once the opening has succeeded.
std::unique_ptr<Audio> makeNullAudio(const std::string& soundsDir);

namespace {

// SDL2_mixer and the dozen codec and sound-server libraries it pulls in are
// opened with the device, on the opener thread, not at the program's start.
// One name a line: the formatter cannot settle on this list by itself.
// clang-format off
#define JH_MIX_FUNCTIONS(X) \
    X(Mix_Init) \
    X(Mix_Quit) \
    X(Mix_OpenAudio) \
    X(Mix_CloseAudio) \
    X(Mix_AllocateChannels) \
    X(Mix_LoadWAV) \
    X(Mix_LoadMUS) \
    X(Mix_FreeChunk) \
    X(Mix_FreeMusic) \
    X(Mix_PlayChannel) \
    X(Mix_PlayMusic) \
    X(Mix_HaltChannel) \
    X(Mix_HaltMusic) \
    X(Mix_Playing) \
    X(Mix_PlayingMusic) \
    X(Mix_Volume) \
    X(Mix_VolumeMusic)
// clang-format on

struct MixerLibrary {
// decltype takes each signature from the SDL_mixer header without referring to the symbol, so the
// program needs no link to the library.
#define JH_MIX_POINTER(name) decltype(&::name) name = nullptr;
    JH_MIX_FUNCTIONS(JH_MIX_POINTER)
#undef JH_MIX_POINTER
    void* so = nullptr;

    bool open(std::string& error) {
#ifdef __EMSCRIPTEN__
        // Linked in: a browser loads no libraries at run time.
#define JH_MIX_LINKED(name) name = &::name;
        JH_MIX_FUNCTIONS(JH_MIX_LINKED)
#undef JH_MIX_LINKED
        return true;
#endif
        if (so) return true;
        // The first name that loads wins; if none does, the error reported is the one left by the
        // last attempt.
        for (const char* name :
             {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"})
            if ((so = SDL_LoadObject(name))) break;
        if (!so) {
            error = std::string("SDL2_mixer: ") + SDL_GetError();
            return false;
        }
        bool all = true;
// The && stops at the first function not found, so SDL_GetError() below still speaks of that one.
#define JH_MIX_LOAD(name) all = all && (name = reinterpret_cast<decltype(name)>(SDL_LoadFunction(so, #name)));
        JH_MIX_FUNCTIONS(JH_MIX_LOAD)
#undef JH_MIX_LOAD
        if (!all) error = std::string("SDL2_mixer: ") + SDL_GetError();
        return all;
    }
};
// Filled on the opener thread; the other methods use it only in the Ready state, which is set
// after that thread is joined.
MixerLibrary g_mix;

// From here on, plain Mix_ calls go through the loaded pointers. These defines must stay below
// MixerLibrary, whose members and ::name lookups need the real names.
#define Mix_Init g_mix.Mix_Init
#define Mix_Quit g_mix.Mix_Quit
#define Mix_OpenAudio g_mix.Mix_OpenAudio
#define Mix_CloseAudio g_mix.Mix_CloseAudio
#define Mix_AllocateChannels g_mix.Mix_AllocateChannels
#define Mix_LoadWAV g_mix.Mix_LoadWAV
#define Mix_LoadMUS g_mix.Mix_LoadMUS
#define Mix_FreeChunk g_mix.Mix_FreeChunk
#define Mix_FreeMusic g_mix.Mix_FreeMusic
#define Mix_PlayChannel g_mix.Mix_PlayChannel
#define Mix_PlayMusic g_mix.Mix_PlayMusic
#define Mix_HaltChannel g_mix.Mix_HaltChannel
#define Mix_HaltMusic g_mix.Mix_HaltMusic
#define Mix_Playing g_mix.Mix_Playing
#define Mix_PlayingMusic g_mix.Mix_PlayingMusic
#define Mix_Volume g_mix.Mix_Volume
#define Mix_VolumeMusic g_mix.Mix_VolumeMusic

// state_ changes only in update(); the opener thread reports through opened_ and error_ alone.
class MixerAudio : public Audio {
public:
    explicit MixerAudio(std::string dir) : dir_(std::move(dir)), silent_(makeNullAudio(dir_)) {}
    ~MixerAudio() override {
        // The opener uses this object's members, and destroying a joinable std::thread ends the
        // program, so wait for it first.
        if (opener_.joinable()) opener_.join();
        if (state_ == Ready) {
            // Playback halts before the sounds it reads are freed, and the device closes before
            // the library and the SDL subsystem go.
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
        // The twin is told in every state, so music requested during the opening can be found and
        // started later. Effects requested then are not replayed.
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
        // Cleared last, since the test above needs it, and in every state, so music stopped during
        // the opening does not start when the device is ready.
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

    float level(const AudioSource& s) const override {
        if (state_ != Ready) return silent_->level(s);
        if (!isPlaying(s)) return 0;
        // A volume of -1 asks without changing anything. A channel at 64 of 128 gives 0.5.
        if (&s == musicOwner_ && Mix_PlayingMusic()) return float(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
        for (int ch = 0; ch < kChannels; ++ch)
            if (owner_[ch] == &s && Mix_Playing(ch)) return float(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
        return 0;
    }

    void update() override {
        silent_->update();
        if (state_ == NotStarted) {
            // First call comes from the first frame: open in the background.
            state_ = Opening;
            auto open = [this] {
                std::string libError;
                if (!g_mix.open(libError)) {
                    error_ = libError;
                    opened_ = -1;
                    return;
                }
                bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                if (ok) {
                    Mix_Init(MIX_INIT_OGG);
                    ok = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
                    // The destructor releases the subsystem only in the Ready state, so a failed
                    // opening must give it back here.
                    if (!ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
                }
                // SDL keeps its error text per thread, so it has to be copied here, on the opener.
                if (!ok) error_ = SDL_GetError();
                // Written last: a nonzero value tells update() that error_ and the device are
                // settled.
                opened_ = ok ? 1 : -1;
            };
            if (!kThreads) {
                open();  // the browser's audio opens at once (it starts playing at the first touch)
            } else {
                opener_ = std::thread(open);
                return;
            }
        }
        if (state_ == Opening && opened_ != 0) {
            if (opener_.joinable()) opener_.join();
            if (opened_ > 0) {
                state_ = Ready;
                // SDL2_mixer starts with 8 channels; this matches their number to the owner
                // arrays.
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
                if (owner_[ch] && !ownerLife_[ch].alive()) {
                    // A looping sound would never finish on its own, so it is cut off; a one-shot
                    // plays out.
                    if (ownerLoop_[ch]) Mix_HaltChannel(ch);
                    owner_[ch] = nullptr;
                }
            if (musicOwner_ && !musicLife_.alive()) {
                Mix_HaltMusic();
                musicOwner_ = nullptr;
            }
        }
    }

private:
    static constexpr int kChannels = 24;

    void gainsChanged() override {
        // The twin needs the gains too, as level() answers from it until the device is ready. The
        // flag is true for music, false for effects.
        silent_->setGain(false, gain(false));
        silent_->setGain(true, gain(true));
        if (state_ == Ready) applyVolume();
    }
    int mixLevel(float volume, bool music) const {
        // Adding 0.5 rounds to nearest: volume 0.7 at gain 1 gives 89.6 + 0.5, cut to 90. Volume
        // is clamped before the gain is applied.
        return muted_ ? 0 : static_cast<int>(std::clamp(volume, 0.f, 1.f) * gain(music) * MIX_MAX_VOLUME + 0.5f);
    }
    // Moves forward only; Failed is final, so the opening is tried once.
    enum State { NotStarted, Opening, Ready, Failed };

    std::string fileOf(const std::string& clip) const {
        namespace fs = std::filesystem;
        // An .ogg wins over a .wav of the same name; with neither, the result is empty and callers
        // skip loading.
        for (const char* ext : {".ogg", ".wav"}) {
            std::string f = dir_ + "/" + clip + ext;
            std::string why;
            if (isRegularFile(f, why)) return f;  // SDL opens it; a FIFO would block
        }
        return {};
    }

    void missingClip(const std::string& clip, const char* why) {
        // insert().second is true only the first time, so a clip played repeatedly is logged once.
        if (warned_.insert(clip).second) log("[audio] cannot play " + clip + ": " + why);
    }

    // Call only in the Ready state. Loaded clips are cached by name; a failed load leaves null in
    // the cache, so the next play tries again.
    void start(AudioSource& s) {
        if (s.music) {
            Mix_Music*& m = musics_[s.clip];
            if (!m) {
                std::string f = fileOf(s.clip);
                if (!f.empty()) m = Mix_LoadMUS(f.c_str());
            }
            if (!m) return missingClip(s.clip, Mix_GetError());
            // Halted only after the new piece has loaded, so a missing clip leaves the current
            // music running.
            Mix_HaltMusic();
            if (Mix_PlayMusic(m, s.loop || s.music ? -1 : 1) == 0) {
                musicOwner_ = &s;
                musicLife_ = s.life();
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
        // -1 picks the first free channel. With all 24 busy the call returns -1 and the sound is
        // dropped.
        int ch = Mix_PlayChannel(-1, c, s.loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return;
        owner_[ch] = &s;
        ownerLife_[ch] = s.life();
        ownerLoop_[ch] = s.loop;
        volume_[ch] = s.volume;
        Mix_Volume(ch, mixLevel(s.volume, false));
    }

    void applyVolume() {
        // Works from the volumes copied when each sound started, so unmuting restores them. A
        // channel not yet used has 0.
        for (int ch = 0; ch < kChannels; ++ch) Mix_Volume(ch, mixLevel(volume_[ch], false));
        Mix_VolumeMusic(mixLevel(musicVolume_, true));
    }

    std::string dir_;
    std::unique_ptr<Audio> silent_;
    State state_ = NotStarted;
    std::thread opener_;
    std::atomic<int> opened_{0};
    std::string error_;
    bool muted_ = false;
    // The music last asked for, kept even without a device; musicOwner_ is the source whose piece
    // the mixer actually started.
    Ref<AudioSource> music_;
    const AudioSource* musicOwner_ = nullptr;
    Life musicLife_;
    float musicVolume_ = 1;
    // Compared by address, not dereferenced; ownerLife_ tells whether the source still exists.
    const AudioSource* owner_[kChannels] = {};
    Life ownerLife_[kChannels];
    bool ownerLoop_[kChannels] = {};
    float volume_[kChannels] = {};
    // Owns the loaded sounds until the destructor frees them; entries may be null.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> musics_;
    std::unordered_set<std::string> warned_;
};

}  // namespace

std::unique_ptr<Audio> makeMixerAudio(const std::string& soundsDir) { return std::make_unique<MixerAudio>(soundsDir); }

}  // namespace eng
