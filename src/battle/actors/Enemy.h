// An enemy or the boss: sight, chase by force, melee strike or cast, stun and
// knock-back, burn, death with its delay and the kill credit.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/physics.h"
#include "engine/rigs.h"
#include "shell/RandomSortList.h"

class Enemy : public eng::Behaviour {
public:
    eng::Ref<eng::Skeleton> sp_efx;  // dj xz gj shf aid
    eng::Ref<eng::Body> rigid_body;
    int enemy_index = 0;  // kind; casters: 3 8 9 10 12 16 17
    int act_index = -1;   // -1 none, 10 idle, 11 walk, 1 attack, 20 hurt
    float sp_angle = 0;
    bool in_dead = false;
    float dead_time = 0;
    bool can_atk = false;
    bool atk_ing = false;
    bool is_atk_role = false;
    bool in_watch_wide = false;
    float atk_delay = 0.5f;
    bool be_hiting = false;
    float hiting_time = 0;
    bool skilling = false;
    bool is_right = false;
    bool is_boss = false;
    bool in_fire = false;
    float fire_time = 0;
    bool is_can_bomb = false;
    float counter_bullet = 0;
    float move_speed = 0;
    float enemy_hp = 0;
    float enemy_max_hp = 0;
    int enemy_atk = 1;
    float enemy_scale = 0.35f;

    static bool isCaster(int kind);

    void initEnemy();
    void beAttack(float atk_angle, int atk_value);
    void enemyAct(int index);
    void addBulletEnemy(int type);
    void OnAnimationEvent(const std::string& type, const std::string& clip);
    float getItem_atk() const;
    void enemyInDu();

    void awake() override;  // creation
    void start() override;  // first frame
    void fixedUpdate() override;

    // The shared list shuffle (random insertion).
    template <class T>
    std::vector<T> RandomSortList(const std::vector<T>& ListT) {
        return ::RandomSortList(ListT);
    }

private:
    void haltTweens();
    void attachListener();
    void face(bool right);
};
