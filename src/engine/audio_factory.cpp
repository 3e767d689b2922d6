// Which audio the engine gets. The device-backed audio replaces this file.
#include "engine/render.h"

namespace eng {

std::unique_ptr<Audio> makeNullAudio(const std::string& soundsDir);

std::unique_ptr<Audio> makeAudio(bool /*device*/, const std::string& soundsDir) {
    return makeNullAudio(soundsDir);
}

}  // namespace eng
