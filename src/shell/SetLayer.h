// The settings panel ("Pre/set_layer"): the sound switch, which also stops or
// starts the music of the scene that opened it.
#pragma once

#include "engine/audio_source.h"
#include "engine/core.h"

class SetLayer : public eng::Behaviour {
public:
    eng::Ref<eng::AudioSource> target_as;  // handed over by the opener

    void start() override { refrushUI(); }
    void refrushUI();
    void btnPress();
    void btnClose();
};
