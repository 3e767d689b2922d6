// Keeps only the first scene object of a name: later ones remove themselves on
// their first frame. Entries are never dropped, so once the registered object
// is gone every later object of that name removes itself too.
#pragma once

#include <map>
#include <string>

#include "engine/core.h"

class RemoveIfExist : public eng::Behaviour {
public:
    static std::map<std::string, eng::Ref<eng::GameObject>> dicts;

    void start() override;
};
