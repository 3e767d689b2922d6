// The keys page of the settings ("Pre/keys_layer"): each action's two keys
// and controller button; a press on one waits for the new key, which is
// bound, swapped or refused with a line that says so; 還原預設 puts every
// binding back. The map lives in the engine and is saved under key_map.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/keyboard_gamepad.h"

class KeysLayer : public eng::Behaviour {
public:
    // Cell buttons are named "btn_key_A_S" (action A, slot S), each with a "txt".
    static std::string cellName(eng::Action a, int slot);
    static const char* actionName(eng::Action a);  // 向上 .. 返回
    // A binding as the player reads it: 空白鍵, ←, A, 十字上; "—" for none.
    static std::string keyLabel(int key);
    static std::string buttonLabel(int button);

    // The saved map into the engine (the title's load); a damaged one is
    // logged and the defaults are used, the store left as it is.
    static void applySaved();

    void start() override { refrushUI(); }
    void onDestroy() override;
    void refrushUI();
    void btnCell(eng::Action a, int slot);
    void btnReset();
    void btnClose();
    const std::string& status() const { return status_; }

private:
    void heard(const eng::Captured& c, bool& took);
    void save();
    bool capturing_ = false;
    eng::Action action_ = eng::Action::Up;
    int slot_ = 0;
    std::string status_;
};
