// The keys page of the settings, "Pre/keys_layer": a row for each action with
// its two keys and its controller button, a line that says what a press did,
// and 還原預設.
#include "content/content.h"
#include "content/ui_kit.h"
#include "engine/engine.h"
#include "shell/KeysLayer.h"

namespace content {

namespace {

using eng::GameObject;

// Builds the key-binding page under the given root and registers that builder as a template. One
// KeysLayer goes on the root first, because the cell, reset and close buttons all call back into
// it through eng::guarded. The grid has one row per action and one column per slot; cell labels
// and the status line start out empty.
void buildKeysLayer(GameObject& root) {
    auto* keys = root.add<KeysLayer>();
    ui_kit::panel(&root, "panel", {980, 1560});
    ui_kit::text(&root, "txt_title", "按鍵", {0, 680}, 64, {600, 90}, ui_kit::kVermilion);
    // Centres 220 apart leave 20 between buttons 200 wide; the keyboard heading at x 0 sits midway
    // over the first two.
    const float cols[eng::kSlotCount] = {-110, 110, 330};
    ui_kit::text(&root, "txt_head_key", "鍵盤", {0, 570}, 40, {420, 60}, ui_kit::kInk);
    ui_kit::text(&root, "txt_head_pad", "手把", {cols[eng::kPadSlot], 570}, 40, {200, 60}, ui_kit::kInk);
    for (int a = 0; a < eng::kActionCount; ++a) {
        // Row 0 is at 460, row 1 at 335; cells 100 high leave 25 between rows.
        const float y = 460 - a * 125.f;
        const auto act = eng::Action(a);
        ui_kit::text(&root, "txt_action_" + std::to_string(a), KeysLayer::actionName(act), {-340, y}, 46, {200, 90});
        for (int s = 0; s < eng::kSlotCount; ++s)
            ui_kit::button(&root, KeysLayer::cellName(act, s), "", {cols[s], y}, {200, 100},
                           eng::guarded(keys, [act, s](KeysLayer& k) { k.btnCell(act, s); }), "ui/btn_ink", 40);
    }
    GameObject* status =
        ui_kit::text(&root, "txt_status", "", {0, -480}, 36, {840, 130}, ui_kit::kVermilion, eng::Align::Center);
    status->get<eng::Text>()->lineSpacing = 1.3f;
    ui_kit::button(&root, "btn_keys_reset", "還原預設", {0, -640}, {380, 120},
                   eng::guarded(keys, [](KeysLayer& k) { k.btnReset(); }), "ui/btn_red", 48);
    ui_kit::button(&root, "btn_close", "", {420, 710}, {110, 110},
                   eng::guarded(keys, [](KeysLayer& k) { k.btnClose(); }), "ui/btn_close");
}

}  // namespace

void registerKeysPanel(eng::Engine& e) { e.templates().add("Pre/keys_layer", buildKeysLayer); }

}  // namespace content
