// A sound on an object: it plays only when the game says so, through the
// engine's audio (render.h), and stops with its object.
// Uses core.h; the sound itself is the Audio service's business.
#pragma once

#include <string>

#include "core.h"  // Component

namespace eng {

// Audio source: plays a clip (resource path under sounds/) once or looping,
// only if the game decides so. Without a device it still tracks state.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool music = false;  // long loop: uses the music channel
    float volume = 1;
    void play();
    void stop();
    bool isPlaying() const;
    int playCount() const { return playCount_; }
    void onDestroy() override;

private:
    friend class Audio;
    int playCount_ = 0;
    bool playing_ = false;
    int channel_ = -1;
    double startedAt_ = 0;
};

}  // namespace eng
