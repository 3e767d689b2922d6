// The Enemy behind a sensor's root, looked up once and then read through a
// Ref: a sight sensor hears a stay every step, and a search of the root's
// components for each one was the largest cost of a crowd's contacts.
#pragma once

#include "engine/core.h"

class Enemy;

class EnemyLink {
public:
    Enemy* of(const eng::Ref<eng::GameObject>& root);

private:
    eng::GameObject* root_ = nullptr;  // identity only
    eng::Ref<Enemy> enemy_;
};
