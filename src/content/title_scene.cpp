#include "content/content.h"

namespace content {

void registerTitleScene(eng::Engine& e) { (void)e; }

}  // namespace content
