// A floating hit number: rises 0.3 in 0.1 s (a critical also pops in scale)
// and is removed 0.3 s after it was started.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/world_drawables.h"

class UpTxt : public eng::Behaviour {
public:
    eng::Ref<eng::TextMesh> txt;
    bool is_baoji = false;

    void start() override;
    void initText(int value, bool is_zhong_ji);
    void initTextEx(const std::string& value);
    void act_over();
};
