// The tip panel ("Pre/ts_layer"): one text and a way to close it.
#pragma once

#include <string>

#include "engine/core.h"

class LayerTS : public eng::Behaviour {
public:
    void initStr(const std::string& t_str);
    void btnTS_close();
    // Closes like btnTS_close; it asks the host for nothing.
    void btnVideo();
};
