/*
 * Sums in 64 bits, so the addition cannot overflow before it is clamped.
 */
#include "rules/attributes.h"

#include <climits>
#include <cstdint>

namespace rules {

int addClamped(int value, int num) {
    const int64_t v = int64_t(value) + int64_t(num);
    if (v <= 0) return 0;
    return v > INT_MAX ? INT_MAX : int(v);
}

}  // namespace rules
