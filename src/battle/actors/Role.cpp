/*
 * Moves the hero by joystick and keeps its clips, skill visuals and hit state in step with the
 * battle. fixedUpdate handles going down first, then the hit timer and the visuals that mirror
 * Game's flags, and last attack, idle or walking. It also tells Game when shooting is allowed,
 * which is while the stick is at rest. Finished clips come back through OnAnimationEvent, which
 * ends an attack or hides the heal effect.
 */
#include "battle/actors/Role.h"

#include "battle/director/Game.h"
#include "engine/assert.h"
#include "engine/engine.h"
#include "shell/Logo.h"

using eng::E;

namespace {
void show(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void Role::play(const std::string& clip, bool once) {
    if (sp_efx) sp_efx->play(clip, once);
    if (sp_ghost) sp_ghost->play(clip, once);
}

void Role::attachListener(eng::Skeleton* sk) {
    JH_ASSERT(sk, "the hero's template wires its skeletons");
    if (!sk) return;
    eng::Ref<Role> self(this);
    sk->addCompleteListener(this, [self](const std::string& clip) {
        if (Role* r = self.get()) r->OnAnimationEvent("complete", clip);
    });
}

// Puts the hero back on its feet without touching Logo::role_hp; health must already be above
// zero, or the next active fixed step sends it down again.
void Role::initRole() {
    in_dead = false;
    atk_ing = false;
    be_hiting = false;
    if (sp_efx) sp_efx->gameObject().setActive(true);
    play("dj", false);
    act_index = 10;
}

// Passing true sets flipX, which shows the figure facing right; fixedUpdate does so when the stick
// points right.
void Role::turnLeft(bool is_left) {
    if (sp_efx) sp_efx->flipX = is_left;
    if (sp_ghost) sp_ghost->flipX = is_left;
}

void Role::start() {
    act_index = 10;
    play("dj", false);
    atk_ing = be_hiting = in_dead = false;
    dead_time = 0;
    show(efx_lingbo, false);
    show(efx_baonu, false);
    show(dao_layer, false);
    show(efx_jzz, false);
    if (efx_add_hp) efx_add_hp->gameObject().setActive(false);
}

void Role::makeAtk(float t_angle) {
    turnLeft(t_angle < 0);
    // Stays set until the "gj" clip completes or the player drags the stick, whichever comes
    // first.
    atk_ing = true;
    act_index = 1;
    play("gj", true);
    attachListener(sp_efx.get());
}

void Role::fixedUpdate() {
    if (Game::in_relive_state || Game::in_dead_state) return;
    Game* g = Game::share();
    if (!g) return;
    const float dt = eng::Time::fixedDeltaTime;
    if (in_dead) {
        dead_time += dt;
        // The end of the fight waits half a second after health ran out.
        if (dead_time > 0.5f) {
            dead_time = 0;
            g->dealEnd(false);
        }
        return;
    }
    if (Logo::role_hp <= 0) {
        Logo::role_hp = 0;
        in_dead = true;
        dead_time = 0;
        Game::playSound(g->as_dead);
    }
    // This only times the reeling look; the hero can still move and attack meanwhile.
    if (be_hiting) {
        hiting_time += dt;
        if (hiting_time > 0.5f) {
            be_hiting = false;
            hiting_time = 0;
        }
    }
    show(efx_jzz, g->role_jzz_state);
    show(efx_lingbo, g->role_wudi_state);
    show(efx_baonu, g->role_baonu_state);
    show(dao_layer, g->role_dao_state);
    if (g->role_dao_state) {
        Game::game_fire_angle += 6;
        if (dao_layer) dao_layer->setLocalRotation(-Game::game_fire_angle);
    }
    const bool dragging = joysk && joysk->dragged();
    if (atk_ing) {
        // Without a drag the attack plays on. A drag cancels it, but this step only switches to
        // the walk clip; movement begins with the next one.
        if (!dragging) return;
        atk_ing = false;
        if (act_index != 0) {
            play("xz", false);
            act_index = 0;
        }
        return;
    }
    if (!dragging) {
        g->role_can_shoot = true;
        // The act_index test keeps the clip from restarting on every step spent standing.
        if (act_index != 10) {
            play("dj", false);
            act_index = 10;
        }
        return;
    }
    g->role_can_shoot = false;
    eng::GameObject& me = gameObject();
    eng::Vec3 p = me.position();
    // Per fixed step, so a second of deflection covers the same ground at any
    // frame rate.
    me.setPosition({p.x + joysk->velocityX() * dt, p.y + joysk->velocityY() * dt, p.z});
    turnLeft(joysk->horizontal() >= 0);
    if (act_index != 0) {
        play("xz", false);
        act_index = 0;
    }
}

void Role::OnAnimationEvent(const std::string&, const std::string& clip) {
    if (clip == "gj") {
        if (act_index != 10) {
            play("dj", false);
            act_index = 10;
        }
        atk_ing = false;
    } else if (clip == "add_hp") {
        if (efx_add_hp) efx_add_hp->gameObject().setActive(false);
    }
}

void Role::roleBeAttack() {
    Game* g = Game::share();
    if (!g) return;
    // Invincibility and the shield are tested before the dodge roll, so a blocked hit has no
    // sound, effect or reeling.
    if (g->role_wudi_state || g->role_jzz_state) return;
    // Once the kill target is reached the battle is won: nothing still in
    // flight may hurt the hero (a victory shown at x 0 reads as a lie).
    if (g->game_kill_num >= Logo::game_need_kill) return;
    // Five percent per point: a value of 4 gives 20, so a roll below 20 misses. The product is
    // 64-bit so a huge value cannot overflow, and a list with fewer than two entries counts as 0.
    int64_t dodge = 5 * int64_t(Logo::player_value.size() > 1 ? Logo::player_value[1] : 0);
    if (E().rng().range(0, 100) < dodge) return;
    be_hiting = true;
    hiting_time = 0;
    Game::playSound(g->as_hit);
    // The loss of health goes through Game; fixedUpdate notices later if none is left.
    g->roleBeHit(1);
    g->addEfx2(go(), "hit_efx", {0, 0.5f, -1}, 0);
    g->game_no_be_hit = false;
}

void Role::addRoleHp() {
    Game* g = Game::share();
    if (!g) return;
    Game::playSound(g->as_addhp);
    g->roleAddHp(1);
    if (efx_add_hp) {
        // OnAnimationEvent switches this object off when "add_hp" completes, so each heal has to
        // switch it on again.
        efx_add_hp->gameObject().setActive(true);
        efx_add_hp->play("add_hp", true);
        attachListener(efx_add_hp.get());
    }
}
