/*
 * Maps a size choice to a scale; without an engine, applying it does nothing.
 */
#include "shell/TextSize.h"

#include "engine/engine.h"

namespace shell {

float textScaleFor(int size) { return size == kTextLarge ? kLargeTextScale : 1.f; }

void applyTextSize(int size) {
    if (eng::Engine::exists()) eng::E().textScale = textScaleFor(size);
}

}  // namespace shell
