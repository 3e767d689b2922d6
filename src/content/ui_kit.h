// Small builders for UI pieces shared by every scene: panels, buttons with a
// label child "txt", texts and images, in reference pixels of the canvas.
#pragma once

#include <functional>
#include <string>

#include "engine/core.h"
#include "engine/text_flow.h"
#include "engine/ui.h"

namespace ui_kit {

// Palette of the ink-wash look.
inline constexpr eng::Color kInk{34, 28, 24, 255};
inline constexpr eng::Color kPaper{238, 229, 208, 255};
inline constexpr eng::Color kVermilion{190, 48, 36, 255};
inline constexpr eng::Color kGold{201, 160, 72, 255};
inline constexpr eng::Color kDim{0, 0, 0, 140};
// The rim of a label on a red button: deep red for the small labels, lighter
// for the large ones, whose rim is wider (it grows with the letters).
inline constexpr eng::Color kRedRim{86, 22, 16, 255};
inline constexpr eng::Color kRedRimLarge{128, 34, 26, 255};

eng::GameObject* canvas(eng::Scene& s, const std::string& name, int order = 0);
eng::GameObject* image(eng::GameObject* parent, const std::string& name, const std::string& picture, eng::Vec2 pos,
                       eng::Vec2 size, eng::Color color = {});
eng::GameObject* text(eng::GameObject* parent, const std::string& name, const std::string& str, eng::Vec2 pos,
                      float fontSize, eng::Vec2 box = {0, 0}, eng::Color color = kInk,
                      eng::Align align = eng::Align::Center);
// A button object named `name` with an image (picture) and a child text "txt".
eng::GameObject* button(eng::GameObject* parent, const std::string& name, const std::string& label, eng::Vec2 pos,
                        eng::Vec2 size, std::function<void()> onClick, const std::string& picture = "ui/btn_red",
                        float fontSize = 48);
// A square seal stamp of `size`: a vermilion block with a thin paper rim
// inside, and its name "txt_name" in paper letters, written top to bottom.
eng::GameObject* sealStamp(eng::GameObject* parent, const std::string& name, eng::Vec2 pos, float size,
                           const std::string& label);

// A panel: a dimmed full-screen back that blocks input (optional) and a paper
// sheet of `size` at the centre. Returns the panel root, which makes room
// for the texts put on it at the player's reading size (flows); a template
// whose texts stand beside its panel gives its own root the flow instead.
eng::GameObject* panel(eng::GameObject* parent, const std::string& name, eng::Vec2 size, bool dimBack = true,
                       const std::string& picture = "ui/panel", bool flows = true);

// Room for the texts below `root` at the player's reading size: the sheet at
// `sheet` (a path below root; empty: root's own picture) grows with them.
eng::TextFlow* flow(eng::GameObject* root, const std::string& sheet = "sheet",
                    eng::TextFlow::Anchor anchor = eng::TextFlow::Anchor::Middle);

}  // namespace ui_kit
