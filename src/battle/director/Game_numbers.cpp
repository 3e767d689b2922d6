// Battle controller: floating hit numbers and one-shot effects.
#include <cmath>
#include <string>
#include <vector>

#include "battle/actors/Efx.h"
#include "battle/actors/UpTxt.h"
#include "battle/director/Game.h"
#include "engine/assert.h"

using eng::GameObject;
using eng::Vec3;

namespace {

const char* const kLabelTag = "up_txt";
const char* const kCriticalName = "up_txt_b";  // its template's; it pops to 1.2

// A label's size in scene units as it stands once risen (a critical pops to
// 1.2): a Han character is an em wide, a digit or the minus a little over half.
eng::Vec2 labelSize(const std::string& s, float fontSize, float scale) {
    float ems = 0;
    for (unsigned char c : s)
        if (c < 0x80)
            ems += 0.6f;
        else if (c >= 0xC0)
            ems += 1.0f;
    return {ems * fontSize * scale, fontSize * scale};
}

eng::Vec2 labelSize(const GameObject& o) {
    const UpTxt* u = o.get<UpTxt>();
    const eng::TextMesh* t = u ? u->txt.get() : nullptr;
    return t ? labelSize(t->text, t->fontSize, o.name == kCriticalName ? 1.2f : 1.0f) : eng::Vec2{0, 0};
}

}  // namespace

void Game::addNum(int t_num, Vec3 pos, int num_type) {
    static const char* const kPaths[] = {"Pre/up_txt", "Pre/up_txt_b", "Pre/up_txt_sk", "Pre/up_txt_burn",
                                         "Pre/up_txt_miss"};
    if (num_type < 0 || num_type > 4) return;
    Vec3 at{pos.x, pos.y + 1, -30};
    const std::vector<GameObject*> live = gameObject().scene().findObjectsWithTag(kLabelTag, sp_layer.get());
    GameObject* o = gameObject().scene().instantiate(kPaths[num_type], sp_layer.get(), at, 0);
    JH_ASSERT(o, "the hit numbers' templates are registered with the battle");
    if (!o) return;
    o->tag = kLabelTag;
    UpTxt* u = o->get<UpTxt>();
    JH_ASSERT(u, "a hit number's template carries its UpTxt");
    if (!u) return;
    // Labels rising over the same spot at once (two kills in one frame) stack
    // upward, clear of each other by their drawn sizes, instead of covering
    // each other. The tag's look-up also sees labels made this frame; a
    // label made a moment earlier rises no more than this one will.
    const std::string words = num_type == 2 ? "秒杀" : num_type == 4 ? "枪没子弹" : "-" + std::to_string(t_num);
    const eng::TextMesh* tm = u->txt.get();
    const eng::Vec2 size = labelSize(words, tm ? tm->fontSize : 0.5f, num_type == 1 ? 1.2f : 1.0f);
    constexpr float kGap = 0.06f;
    for (int step = 0; step < 8; ++step) {
        const GameObject* clash = nullptr;
        float clear = 0;
        for (const GameObject* l : live) {
            const eng::Vec2 ls = labelSize(*l);
            const Vec3 lp = l->localPosition();
            if (std::fabs(lp.x - at.x) < (size.x + ls.x) / 2 && std::fabs(lp.y - at.y) < (size.y + ls.y) / 2) {
                clash = l;
                clear = lp.y + (size.y + ls.y) / 2 + kGap;
                break;
            }
        }
        if (!clash) break;
        at.y = clear;
    }
    o->setLocalPosition(at);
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
