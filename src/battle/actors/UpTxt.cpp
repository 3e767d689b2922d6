/*
 * Puts a text on its own object, lifts it by tween and leaves the removal to a delayed callback.
 */
#include "battle/actors/UpTxt.h"

#include "engine/engine.h"

using eng::E;

void UpTxt::start() { is_baoji = false; }

void UpTxt::initText(int value, bool is_zhong_ji) {
    is_baoji = is_zhong_ji;
    if (txt) txt->text = "-" + std::to_string(value);
    eng::GameObject* o = go();
    if (is_zhong_ji) {
        o->setLocalScale({0.1f, 0.1f, 1});
        // The target is absolute, taken from the height at the call: y 2 rises to 2.3.
        E().tweens().moveY(o, o->localPosition().y + 0.3f, 0.1f);
        E().tweens().scale(o, {1.2f, 1.2f, 1}, 0.1f);
    } else {
        E().tweens().moveY(o, o->localPosition().y + 0.3f, 0.1f);
    }
    // Captures a Ref and tests it, since act_over may have destroyed the object before the delay
    // ends.
    E().tweens().delay(o, 0.3f, [ref = eng::Ref<eng::GameObject>(o)] {
        if (ref) ref->destroy();
    });
}

// Shows the string as given, without the minus sign initText adds.
void UpTxt::initTextEx(const std::string& value) {
    if (txt) txt->text = value;
    eng::GameObject* o = go();
    E().tweens().moveY(o, o->localPosition().y + 0.3f, 0.1f);
    E().tweens().delay(o, 0.3f, [ref = eng::Ref<eng::GameObject>(o)] {
        if (ref) ref->destroy();
    });
}

void UpTxt::act_over() { gameObject().destroy(); }
