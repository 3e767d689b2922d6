/*
 * Runs one enemy as a small state machine driven by fixedUpdate, by hits and by finished clips.
 * fixedUpdate settles death first, then stun, then cooldown, chase and burn, each early return
 * holding back what follows. enemyAct chooses the clip and OnAnimationEvent releases the attack
 * lock, launching a caster's projectile at that point. beAttack only lowers health and sets flags;
 * the next fixed step notices that health has run out, and the kill is credited after a short
 * delay.
 */
#include "battle/actors/Enemy.h"

#include <cmath>

#include "battle/actors/BulletEnemy.h"
#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "engine/assert.h"
#include "engine/engine.h"
#include "rules/sects.h"
#include "shell/Logo.h"

using eng::E;

bool Enemy::isCaster(int kind) { return rules::isCaster(kind); }

void Enemy::haltTweens() { E().tweens().pauseAll(go()); }

void Enemy::face(bool right) {
    // A negative x scale mirrors the figure to the right, so the artwork itself looks left.
    is_right = right;
    gameObject().setLocalScale({right ? -enemy_scale : enemy_scale, enemy_scale, 1});
}

void Enemy::attachListener() {
    JH_ASSERT(sp_efx, "an enemy's template wires its skeleton");
    if (!sp_efx) return;
    eng::Ref<Enemy> self(this);
    sp_efx->addCompleteListener(this, [self](const std::string& clip) {
        if (Enemy* e = self.get()) e->OnAnimationEvent("complete", clip);
    });
}

void Enemy::awake() {
    // The scale is chosen before face(), which writes it to the object; is_boss therefore has to
    // be set by then for a boss to get its size.
    enemy_scale = is_boss ? 0.4f : 0.35f;
    face(E().rng().range(0, 100) >= 50);
    in_fire = false;
    fire_time = 0;
    is_can_bomb = false;
}

void Enemy::start() {
    in_dead = in_watch_wide = can_atk = skilling = is_right = atk_ing = is_atk_role = false;
    // Both this and the cleared atk_ing must come before enemyAct(10), which would otherwise
    // return early and leave the idle clip unplayed.
    act_index = -1;
    atk_delay = 0.5f;
    enemyAct(10);
    counter_bullet = 0;
}

void Enemy::initEnemy() {
    move_speed = E().rng().rangeF(5, 7);
    float hp =
        is_boss ? float(Logo::all_boss_hp) : float(E().rng().range(Logo::all_enemy_min_hp, Logo::all_enemy_max_hp + 1));
    // Current and maximum health start equal; the maximum later serves the boss bar, pickup damage
    // and the kill reward.
    enemy_hp = enemy_max_hp = hp;
    enemy_atk = 1;
}

void Enemy::enemyAct(int index) {
    // An attack in progress blocks each other act, even the hurt clip, until OnAnimationEvent
    // clears atk_ing. The looping and hurt acts also return when already current, so calling them
    // every step does not restart the clip.
    if (atk_ing) return;
    switch (index) {
        case 1:
            if (atk_delay > 0) return;
            act_index = 1;
            if (sp_efx) sp_efx->play(isCaster(enemy_index) ? "shf" : "gj", true);
            attachListener();
            atk_ing = true;
            is_atk_role = false;
            haltTweens();
            atk_delay = 1.0f;
            break;
        case 10:
            if (act_index == 10) return;
            if (sp_efx) sp_efx->play("dj", false);
            act_index = 10;
            break;
        case 11:
            if (act_index == 11) return;
            if (sp_efx) sp_efx->play("xz", false);
            act_index = 11;
            break;
        case 20:
            if (act_index == 20) return;
            if (sp_efx) sp_efx->play("aid", true);
            attachListener();
            act_index = 20;
            break;
        default: break;
    }
}

void Enemy::fixedUpdate() {
    // While the hero is down or reviving, enemies freeze completely: no timer below advances.
    if (Game::in_relive_state || Game::in_dead_state) {
        haltTweens();
        return;
    }
    Game* g = Game::share();
    if (!g) return;
    const float dt = eng::Time::fixedDeltaTime;
    // Its stride, wind-up and cast follow the pace (read every tick: the
    // setting may change while the fight is paused).
    const float pace = Game::enemyPace();
    if (sp_efx) sp_efx->speed = pace;
    eng::GameObject& me = gameObject();
    if (in_dead) {
        if (is_boss && g->ui_boss_hp) g->ui_boss_hp->setActive(false);
        dead_time += dt;
        // The delay leaves the body visible briefly; then effects, counters and reward are all
        // settled in the same step as destroy(), so a kill counts once.
        if (double(dead_time) > 0.3) {
            dead_time = 0;
            eng::Vec3 p = me.position();
            g->addEfx("dead_efx", {p.x, p.y + 0.5f, p.z - 0.1f}, 0);
            // is_can_bomb holds the outcome of the last hit: false for a boss or an instant kill,
            // so neither sets off a blast.
            if (is_can_bomb && Game::level_bomb >= 1 && E().rng().range(0, 100) < 30)
                g->addBmob("bomb_efx", p, 0, g->game_role_atk);
            // Stops growing at 8: a value of 7 still passes the test, 8 does not.
            if (g->temp_add_enemy <= 7) g->temp_add_enemy += 1;
            g->game_kill_num += 1;
            Game::game_get_xiuwei = eng::satAdd(Game::game_get_xiuwei, int(enemy_max_hp));
            Game::playSound(g->as_dead);
            me.destroy();
        }
        return;
    }
    if (is_boss && g->ui_boss_hp && g->ui_boss_hp->activeSelf()) {
        if (auto* o = g->ui_boss_hp->child("img_boss_hp"))
            if (auto* img = o->get<eng::Image>())
                // A boss set up with no health reads as an empty bar.
                img->fill = enemy_max_hp > 0 ? enemy_hp / enemy_max_hp : 0.0f;
    }
    // Written as a negated comparison so that a NaN health also counts as dead.
    if (!in_dead && !(enemy_hp > 0)) {
        enemy_hp = 0;
        in_dead = true;
        dead_time = 0;
        haltTweens();
    }
    if (be_hiting) {
        hiting_time += dt;
        if (hiting_time > 0.3f) {
            be_hiting = false;
            hiting_time = 0;
        }
        // A stunned enemy skips chase, cooldown and burn for these steps.
        return;
    }
    if (!in_dead) {
        if (can_atk && atk_delay > 0) {
            // The cooldown runs only while can_atk is set, and at the enemy pace: at pace 0.5 a
            // delay of 1.0 takes two seconds.
            atk_delay -= dt * pace;
            if (atk_delay <= 0) atk_delay = 0;
        }
        if (in_watch_wide && g->sp_role) {
            eng::Vec3 hp = g->sp_role->position();
            eng::Vec3 mp = me.position();
            sp_angle = Game::aimAngle(mp.xy(), hp.xy());
            face(hp.x >= mp.x);
            float dist = (hp - mp).length();
            // Pushing stops at 3 units for casters and 1 for the rest, so a caster keeps its
            // distance.
            if (dist > (isCaster(enemy_index) ? 3.0f : 1.0f) && rigid_body)
                rigid_body->addForce(Game::aimDir(sp_angle) * (move_speed * pace));
            if (!can_atk && !skilling) enemyAct(11);
        } else {
            enemyAct(10);
            haltTweens();
        }
    }
    if (in_fire) {
        fire_time += dt;
        if (fire_time > 1.0f) {
            fire_time = 0;
            // Half the hero's attack, rounded down: 25 gives 12. It bypasses beAttack, so a burn
            // tick neither stuns nor crits, and it lands even on a boss.
            int dmg = int(float(g->game_role_atk) * 0.5f);
            g->addNum(dmg, me.position(), 3);
            enemy_hp -= float(dmg);
        }
    }
}

void Enemy::beAttack(float atk_angle, int atk_value) {
    // Hits during the stun are dropped entirely, without damage. A boss never enters the stun
    // below, so it takes each hit.
    if (in_dead || be_hiting) return;
    Game* g = Game::share();
    if (!g) return;
    eng::Vec3 p = gameObject().position();
    bool kill = false;
    if (Game::level_second_kill >= 1) kill = E().rng().range(0, 100) < Game::level_second_kill;
    // Rage kills any ordinary enemy outright; otherwise level_second_kill is the percent chance. A
    // boss always takes the damage branch.
    if (!is_boss && (g->role_baonu_state || kill)) {
        g->addNum(0, p, 2);
        enemy_hp = 0;
        is_can_bomb = false;
    } else {
        bool crit = E().rng().range(0, 100) < Game::level_baoji;
        int dmg = crit ? eng::satAdd(atk_value, atk_value) : atk_value;  // a saved 力道 may be near the top
        g->addNum(dmg, p, crit ? 1 : 0);
        enemy_hp -= float(dmg);
        is_can_bomb = !is_boss;
    }
    g->addEfx2(go(), "hit_efx", {0, 0.5f, -1}, 0);
    haltTweens();
    if (!is_boss) {
        be_hiting = true;
        hiting_time = 0;
        // If the enemy is mid-attack this call does nothing: the attack clip plays on and the stun
        // ends by its timer instead of by the "aid" clip.
        enemyAct(20);
        if (rigid_body) rigid_body->addForce(Game::aimDir(atk_angle) * 150.0f);
    }
    // An enemy already burning keeps its timer; restarting it on each hit would let rapid fire
    // postpone the tick forever.
    if (Game::level_du >= 1 && !in_fire) {
        in_fire = true;
        fire_time = 0;
    }
}

void Enemy::OnAnimationEvent(const std::string&, const std::string& clip) {
    if (clip == "gj") {
        // Unlocked before enemyAct(10), which returns at once while atk_ing is set.
        atk_ing = false;
        enemyAct(10);
    } else if (clip == "aid") {
        enemyAct(10);
        be_hiting = false;
    } else if (clip == "shf") {
        atk_ing = false;
        enemyAct(10);
        if (isCaster(enemy_index)) addBulletEnemy(enemy_index + 100);
    }
}

// type is the kind plus 100: a caster of kind 3 passes 103 and gets "Pre/bullet_b3". Other kinds
// fire nothing.
void Enemy::addBulletEnemy(int type) {
    int kind = type - 100;
    if (!isCaster(kind)) return;
    Game* g = Game::share();
    if (!g || !g->sp_layer) return;
    eng::Vec3 p = gameObject().position();
    eng::Vec3 at{p.x, p.y + 0.6f, p.z - 0.1f};
    eng::GameObject* b =
        gameObject().scene().instantiate("Pre/bullet_b" + std::to_string(kind), g->sp_layer.get(), at, 0);
    JH_ASSERT(b, "every caster kind has its projectile template, Pre/bullet_bK");
    if (!b) return;
    auto* be = b->get<BulletEnemy>();
    if (be) {
        // Arms the projectile; BulletEnemy ignores contacts with any other index.
        be->bullet_index = 100;
        // At pace 0.5 it lives 4 seconds and the push below is 150 instead of 300. The pace must
        // not be zero.
        be->delay_bullet = 2.0f / Game::enemyPace();  // slower, and as far
        be->sp_enemy = eng::Ref<eng::GameObject>(go());
    }
    float ang = g->sp_role ? Game::aimAngle(at.xy(), g->sp_role->position().xy()) : 0;
    b->setLocalRotation(ang);
    if (be) be->b_angle = ang;
    Game::pushAlong(b, 300 * Game::enemyPace(), ang);
}

// Enough to fell an ordinary enemy from full health, while a boss with 1000 loses 100 per hit.
float Enemy::getItem_atk() const { return is_boss ? enemy_max_hp / 10 : enemy_max_hp; }

void Enemy::enemyInDu() {
    if (in_fire) return;
    in_fire = true;
    fire_time = 0;
}
