/*
 * Points the command line's hooks at their functions by constant initialization, before any
 * dynamic initializer runs.
 */
#include "app/app_hooks.h"

#include "app/autoplay.h"
#include "map/TableChecker.h"

namespace app {

int (*checkTablesHook)(const std::string& dir) = &checkTablesMain;
void (*autoplayHook)(eng::Engine& e) = &installAutoplay;
std::string (*autoplaySummaryHook)() = &autoplaySummary;

}  // namespace app
