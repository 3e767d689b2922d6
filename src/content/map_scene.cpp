// The map scene "MyPlay": a road through ink-wash country.
#include "content/content.h"
#include "content/ui_kit.h"

namespace content {

void registerMapScene(eng::Engine& e) {
    e.scenes().add("MyPlay", [](eng::Scene& s) {
        eng::GameObject* cv = ui_kit::canvas(s, "map_canvas");
        eng::GameObject* bg = ui_kit::image(cv, "map_bg", "map/map_bg", {0, 0}, {1080, 1920});
        bg->get<eng::Image>()->tiled = true;
        ui_kit::text(cv, "txt_info", "", {0, -520}, 44, {900, 0});
    });
}

}  // namespace content
