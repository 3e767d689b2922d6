#include "shell/Logo2.h"

#include "engine/engine.h"
#include "shell/Logo.h"

void Logo2::btnPress(int index) {
    if (index == 1) {
        Logo::set_has_agree(1);
        gameObject().setActive(false);
        hostCall("initGameSDK");
    } else if (index == 0) {
        // Nothing is written: the question comes back at the next launch.
        eng::E().quit();
    }
}
