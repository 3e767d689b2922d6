// JH_ASSERT: a programming error (a mis-wired reference, a broken invariant)
// stops a debug or sanitizer build at once, with the place and the reason;
// a release build takes the graceful path written after it. Bad data is
// never asserted: it gets its message and the game goes on.
#pragma once

namespace eng {
[[noreturn]] void assertFailed(const char* cond, const char* why, const char* file, int line);
}

#if defined(JH_ASSERTS)
#define JH_ASSERT(cond, why) ((cond) ? void(0) : ::eng::assertFailed(#cond, why, __FILE__, __LINE__))
#else
#define JH_ASSERT(cond, why) ((void)0)
#endif
