// The hero seen through a crowd: a second copy of its figure, drawn in front
// of everything in the courtyard, shows faintly while enemies stand close
// enough to cover it, and fades away when the hero is in the clear.
#pragma once

#include "engine/core.h"
#include "engine/rigs.h"

class HeroSilhouette : public eng::Behaviour {
public:
    eng::Ref<eng::Skeleton> ghost;    // plays what the body plays (Role::play)
    eng::Ref<eng::GameObject> layer;  // the battle layer with the enemies
    // An enemy this close (scene units, feet to feet) stands over the figure.
    static constexpr float kNearX = 0.95f, kNearY = 1.5f;
    static constexpr float kShownAlpha = 185;  // of 255: plainly seen over a crowd and its sparks
    static constexpr float kFadePerSecond = 900;
    float alpha = 0;

    // True when an enemy or a spark stands close enough to cover the hero.
    bool covered() const;
    void update() override;
};
