// Which audio the engine gets: SDL2_mixer in a window (it falls back to silent
// tracking by itself when no device opens), silent tracking headless.
#include "engine/render.h"

namespace eng {

std::unique_ptr<Audio> makeNullAudio(const std::string& soundsDir);
std::unique_ptr<Audio> makeMixerAudio(const std::string& soundsDir);

std::unique_ptr<Audio> makeAudio(bool device, const std::string& soundsDir) {
    return device ? makeMixerAudio(soundsDir) : makeNullAudio(soundsDir);
}

}  // namespace eng
