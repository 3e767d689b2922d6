#include "app/app_hooks.h"

#include "map/TableChecker.h"

namespace app {

int (*checkTablesHook)(const std::string& dir) = &checkTablesMain;
void (*autoplayHook)(eng::Engine& e) = nullptr;

}  // namespace app
