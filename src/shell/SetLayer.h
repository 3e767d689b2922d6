// The settings panel ("Pre/set_layer"). Its first page is the sound switch,
// which also stops or starts the music of the scene that opened it; its
// second page holds our own settings (volumes, text size, fewer flashes, road
// speed, a gentler battle), each saved at once under its progress key.
#pragma once

#include "engine/audio_source.h"
#include "engine/core.h"

class SetLayer : public eng::Behaviour {
public:
    eng::Ref<eng::AudioSource> target_as;  // handed over by the opener

    void start() override { showPage(page_); }
    void refrushUI();
    void btnPress();
    void btnClose();

    // 1: the sound switch; 2: the rest.
    void showPage(int page);
    int page() const { return page_; }
    // Volumes go up or down one step (a quarter), inside 0..4.
    void stepMusic(int by);
    void stepEffects(int by);
    void toggleTextSize();
    void toggleFewerFlashes();
    void toggleRoadSpeed();
    void toggleGentleBattle();
    // The keys' page ("Pre/keys_layer"), over this panel until it is closed.
    void openKeys();

    // The objects only the first page shows (the title and the close button
    // are on both).
    static constexpr const char* kPage1[] = {"txt_sound", "btn_press", "btn_more"};
    // The paper sheet of each page, in reference pixels: the second page is
    // taller, and the title and the close button move with its top.
    static eng::Vec2 sheetSize(int page);

private:
    int page_ = 1;
};

namespace shell {
// Sets the engine's music and effects gains from the saved volumes. The
// sound switch stays the game's own gate: with it off nothing plays at all.
void applyVolumes();
}  // namespace shell
