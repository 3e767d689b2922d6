// Audio sources forward to the engine's audio, when there is an engine.
#include "engine/audio_source.h"

#include "engine/engine.h"
#include "engine/render.h"  // Audio

namespace eng {

void AudioSource::play() {
    ++playCount_;
    playing_ = true;
    if (Engine::exists()) E().audio().play(*this);
}

void AudioSource::stop() {
    playing_ = false;
    if (Engine::exists()) E().audio().stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!Engine::exists()) return false;
    return E().audio().isPlaying(*this);
}

void AudioSource::onDestroy() {
    if (Engine::exists()) E().audio().stop(*this);
    playing_ = false;
}

}  // namespace eng
