#include "shell/RemoveIfExist.h"

std::map<std::string, eng::Ref<eng::GameObject>> RemoveIfExist::dicts;

void RemoveIfExist::start() {
    const std::string name = gameObject().name;
    auto it = dicts.find(name);
    // A removed entry reads as none, which is never this object.
    if (it != dicts.end() && it->second.get() != go()) {
        gameObject().destroy();
        return;
    }
    dicts[name] = eng::Ref<eng::GameObject>(go());
}
