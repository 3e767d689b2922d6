// The state dump the driver prints: the scene, the time scale, the audio's
// gains, the game's own sections, every named UI object, the preferences and the notice.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/render.h"  // Audio
#include "engine/ui.h"

namespace eng {

void Engine::addDumpSection(const std::string& key, std::function<nlohmann::json()> fn) {
    for (auto& s : dumpSections_)
        if (s.first == key) {
            s.second = std::move(fn);
            return;
        }
    dumpSections_.emplace_back(key, std::move(fn));
}

nlohmann::json Engine::dump() {
    nlohmann::json j;
    j["scene"] = scene_->name();
    j["time_scale"] = time_.timeScale;
    // What the player's volumes came to, as the audio applies them.
    if (audio_) j["audio"] = {{"music_gain", audio_->gain(true)}, {"effects_gain", audio_->gain(false)}};
    for (auto& [key, fn] : dumpSections_) j[key] = fn ? fn() : nlohmann::json();

    // Every named object under the canvases, hidden ones too.
    std::vector<GameObject*> named;
    for (GameObject* root : canvasesInOrder(*scene_, true))
        root->walk(
            [&](GameObject& o) {
                if (!o.name.empty()) named.push_back(&o);
            },
            true);
    std::map<std::string, int> count;
    for (GameObject* o : named) ++count[o->name];
    nlohmann::json ui = nlohmann::json::object();
    for (GameObject* o : named) {
        std::string key = o->name;
        if (count[key] > 1 && o->parent()) key = o->parent()->name + "/" + o->name;
        if (ui.contains(key)) continue;  // first in hierarchy order wins
        nlohmann::json e;
        e["visible"] = o->activeInHierarchy();
        if (auto* t = o->get<Text>()) e["text"] = t->text;
        if (auto* im = o->get<Image>())
            if (im->hasFill) e["fill"] = im->fill;
        ui[key] = e;
    }
    j["ui"] = ui;
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [k, v] : prefs_.all()) prefs[k] = v;
    j["prefs"] = prefs;
    if (!notice_.empty()) j["notice"] = notice_;
    return j;
}

}  // namespace eng
