// Canvas look-ups.
#include "engine/ui.h"

#include <algorithm>
#include <utility>

namespace eng {

GameObject* canvasOf(const GameObject& o) {
    for (GameObject* p = const_cast<GameObject*>(&o); p; p = p->parent())
        if (p->get<Canvas>()) return p;
    return nullptr;
}

// A disabled canvas is left out unless `includeInactive` is set.
std::vector<GameObject*> canvasesInOrder(Scene& sc, bool includeInactive) {
    std::vector<std::pair<int, GameObject*>> found;
    for (GameObject* r : sc.roots())
        r->walk(
            [&](GameObject& o) {
                auto* c = o.get<Canvas>();
                if (!c || (!includeInactive && !c->enabled)) return;
                // The search starts at the parent, since canvasOf(o) would return `o` itself. A
                // disabled canvas above still counts.
                if (o.parent() && canvasOf(*o.parent())) return;
                found.push_back({c->order, &o});
            },
            includeInactive);
    // Stable, so equal orders keep the walk's order: 5, 0, 5 becomes 0, first 5, second 5.
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace eng
