// Battle controller: floating hit numbers and one-shot effects.
#include <cmath>
#include <vector>

#include "battle/actors/Efx.h"
#include "battle/actors/UpTxt.h"
#include "battle/director/Game.h"
#include "engine/assert.h"

using eng::GameObject;
using eng::Vec3;

namespace {
const char* const kLabelTag = "up_txt";
}  // namespace

void Game::addNum(int t_num, Vec3 pos, int num_type) {
    static const char* const kPaths[] = {"Pre/up_txt", "Pre/up_txt_b", "Pre/up_txt_sk", "Pre/up_txt_burn",
                                         "Pre/up_txt_miss"};
    if (num_type < 0 || num_type > 4) return;
    Vec3 at{pos.x, pos.y + 1, -30};
    // Labels rising over the same spot at once (two kills in one frame) stack
    // upward, a line apart, instead of covering each other. The tag's look-up
    // also sees labels made this frame.
    constexpr float kLine = 0.45f, kNear = 1.1f;
    const std::vector<GameObject*> live = gameObject().scene().findObjectsWithTag(kLabelTag, sp_layer.get());
    for (int step = 0; step < 8; ++step) {
        const GameObject* clash = nullptr;
        for (const GameObject* l : live)
            if (std::fabs(l->localPosition().x - at.x) < kNear && std::fabs(l->localPosition().y - at.y) < kLine) {
                clash = l;
                break;
            }
        if (!clash) break;
        at.y = clash->localPosition().y + kLine;
    }
    GameObject* o = gameObject().scene().instantiate(kPaths[num_type], sp_layer.get(), at, 0);
    JH_ASSERT(o, "the hit numbers' templates are registered with the battle");
    if (!o) return;
    o->tag = kLabelTag;
    UpTxt* u = o->get<UpTxt>();
    JH_ASSERT(u, "a hit number's template carries its UpTxt");
    if (!u) return;
    switch (num_type) {
        case 0: u->initText(t_num, false); break;
        case 1: u->initText(t_num, true); break;
        case 2: u->initTextEx("秒杀"); break;
        case 3: u->initText(t_num, false); break;
        case 4: u->initTextEx("枪没子弹"); break;
    }
}

void Game::addNum2(GameObject* target, int t_num, Vec3 pos, bool is_zhong_ji) {
    if (!target || !target->alive()) return;
    GameObject* o = gameObject().scene().instantiate("Pre/up_txt", target, {pos.x, pos.y, -1}, 0);
    JH_ASSERT(o, "Pre/up_txt is registered with the battle");
    if (!o) return;
    if (auto* u = o->get<UpTxt>()) u->initText(t_num, is_zhong_ji);
}

void Game::addEfx(const std::string& t_str, Vec3 pos, int index) {
    GameObject* o = gameObject().scene().instantiate("Pre/" + t_str, sp_layer.get(), pos, 0);
    JH_ASSERT(o, "the battle asks only for effects it registers");
    if (!o) return;
    if (auto* e = o->get<Efx>()) e->initEfx(t_str, index);
}

void Game::addEfx2(GameObject* target, const std::string& t_str, Vec3 pos, int index) {
    if (!target || !target->alive()) return;
    GameObject* o = gameObject().scene().instantiate("Pre/" + t_str, target, pos, 0);
    JH_ASSERT(o, "the battle asks only for effects it registers");
    if (!o) return;
    if (auto* e = o->get<Efx>()) e->initEfx(t_str, index);
}
