#include "content/content.h"

namespace content {

void registerMapScene(eng::Engine& e) { (void)e; }

}  // namespace content
