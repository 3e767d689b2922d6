#include "content/content.h"

namespace content {

void registerRigs(eng::Engine& e) { (void)e; }

}  // namespace content
