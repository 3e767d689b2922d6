// The hero in battle: joystick movement and facing, body clips, skill
// visuals, hits, healing and going down. Health lives in Logo::role_hp.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/joystick.h"
#include "engine/physics.h"
#include "engine/rigs.h"

class Role : public eng::Behaviour {
public:
    eng::Ref<eng::Joystick> joysk;
    eng::Ref<eng::Skeleton> sp_efx;    // body: dj, xz, gj; flipX = facing right
    eng::Ref<eng::Skeleton> sp_ghost;  // the body again, drawn over a crowd (HeroSilhouette)
    eng::Ref<eng::Body> rigid_body;
    eng::Ref<eng::Skeleton> efx_add_hp;    // heal effect "add_hp"
    eng::Ref<eng::GameObject> efx_lingbo;  // invincible
    eng::Ref<eng::GameObject> efx_baonu;   // rage
    eng::Ref<eng::GameObject> dao_layer;   // blade ring
    eng::Ref<eng::GameObject> efx_jzz;     // shield
    int act_index = 10;                    // 10 idle, 0 walk, 1 attack
    bool atk_ing = false;
    bool be_hiting = false;
    float hiting_time = 0;
    bool in_dead = false;
    float dead_time = 0;

    void initRole();
    void turnLeft(bool is_left);
    void makeAtk(float t_angle);
    void roleBeAttack();
    void addRoleHp();
    void OnAnimationEvent(const std::string& type, const std::string& clip);

    void start() override;
    void fixedUpdate() override;

private:
    void play(const std::string& clip, bool once);
    void attachListener(eng::Skeleton* sk);
};
