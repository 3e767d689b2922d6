#include "shell/SetLayer.h"

#include "engine/engine.h"
#include "shell/Logo.h"

void SetLayer::refrushUI() {
    eng::GameObject* btn = gameObject().child("btn_press");
    if (!btn) return;
    if (auto* img = btn->get<eng::Image>()) img->picture = Logo::is_sound == 1 ? "app/btn_on" : "app/btn_off";
    // The picture alone left the player guessing which state is which.
    if (eng::GameObject* label = btn->child("txt"))
        if (auto* t = label->get<eng::Text>()) t->text = Logo::is_sound == 1 ? "開" : "關";
}

void SetLayer::btnPress() {
    if (Logo::is_sound == 1) {
        Logo::is_sound = 0;
        eng::E().prefs().setInt("is_sound", 0);
        if (auto* music = target_as.get()) music->stop();
    } else {
        Logo::is_sound = 1;
        eng::E().prefs().setInt("is_sound", 1);
        if (auto* music = target_as.get()) music->play();
    }
    refrushUI();
}

void SetLayer::btnClose() { gameObject().destroy(); }
