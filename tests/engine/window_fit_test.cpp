// The window opens at the asked size when it fits with its frame, and shrinks
// keeping its shape when it does not (540x960 on a 1080-line screen).
#include <gtest/gtest.h>

#include "engine/window_fit.h"

using namespace eng;

TEST(WindowFit, ShrinksToTheScreenWithItsTitleBarKeepingTheShape) {
    struct Case {
        int w, h, uw, uh;
        WindowFrame f;
        bool shrunk;
    };
    const Case cases[] = {
        {540, 960, 1920, 1080, {}, false},           // 960 and a title bar fit 1080 lines
        {540, 960, 1920, 1000, {}, true},            // ... but not the 1000 a panel leaves
        {540, 960, 1366, 768, {30, 0, 0, 0}, true},  // a small laptop screen
        {540, 960, 1200, 2000, {}, false},
        {1080, 1920, 1200, 2000, {}, false},  // 1920 + 38 + 6 fits 2000
        {1080, 1920, 2560, 1440, {}, true},
        {540, 960, 1200, 960, {0, 0, 0, 0}, false},  // no frame at all (a bare X server)
    };
    for (const Case& c : cases) {
        WindowSize s = fitWindow(c.w, c.h, c.uw, c.uh, c.f);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + std::to_string(c.uw) + "x" +
                     std::to_string(c.uh));
        EXPECT_EQ(s.shrunk, c.shrunk);
        if (c.shrunk) {
            EXPECT_LE(s.h + c.f.top + c.f.bottom, c.uh);
            EXPECT_LE(s.w + c.f.left + c.f.right, c.uw);
            EXPECT_NEAR(float(s.w) / s.h, float(c.w) / c.h, 0.01f);
        } else {
            EXPECT_EQ(s.w, c.w);
            EXPECT_EQ(s.h, c.h);
        }
    }
    EXPECT_FALSE(fitWindow(540, 960, 0, 0).shrunk);  // no screen size known: as asked
}
