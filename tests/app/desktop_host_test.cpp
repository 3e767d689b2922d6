// The desktop host: a rewarded video reports after its countdown and never
// after a close; cards block the game's buttons; every call prints a line.
#include <gtest/gtest.h>

#include "app/desktop_host.h"
#include "app/hosts.h"
#include "common/engine_fixture.h"
#include "engine/render_util.h"

using namespace eng;
using namespace render_test;
using app::DesktopHost;

// An engine only for the test that asks for one.
struct HostDesktop : testfix::EngineTest {
    void SetUp() override {}
};

TEST_F(HostDesktop, VideoReportsOnceAfterTheCountdownAndNothingWhenClosed) {
    DesktopHost h;
    std::vector<std::string> reports;
    h.onReport = [&](const std::string& r) { reports.push_back(r); };
    ASSERT_TRUE(h.call("showRewardVideoAD", {}));
    EXPECT_EQ(h.card(), DesktopHost::Card::Video);
    EXPECT_TRUE(h.blocksInput());
    for (int i = 0; i < 60 * 4; ++i) h.update(1 / 60.f);
    EXPECT_TRUE(reports.empty());    // 4 s in: still playing
    EXPECT_TRUE(h.pointer({0, 0}));  // a press on the card goes nowhere else
    EXPECT_EQ(h.card(), DesktopHost::Card::Video);
    for (int i = 0; i < 70; ++i) h.update(1 / 60.f);
    EXPECT_EQ(reports, std::vector<std::string>{"videoSuccess"});
    EXPECT_FALSE(h.blocksInput());
    for (int i = 0; i < 600; ++i) h.update(1 / 60.f);
    EXPECT_EQ(reports.size(), 1u);

    reports.clear();
    h.call("showRewardVideoAD", {});
    for (int i = 0; i < 60; ++i) h.update(1 / 60.f);
    EXPECT_TRUE(h.pointer(DesktopHost::closeCentre()));
    EXPECT_EQ(h.card(), DesktopHost::Card::None);
    for (int i = 0; i < 600; ++i) h.update(1 / 60.f);
    EXPECT_TRUE(reports.empty());

    // The pad's B closes it the same way.
    h.call("showRewardVideoAD", {});
    h.update(1.f);
    h.dismiss();
    EXPECT_FALSE(h.blocksInput());
    for (int i = 0; i < 600; ++i) h.update(1 / 60.f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(HostDesktop, InterstitialShowsNothingAndEveryCallIsPrinted) {
    DesktopHost h;
    size_t before = logHistory().size();
    EXPECT_TRUE(h.call("initGameSDK", {}));
    EXPECT_EQ(h.card(), DesktopHost::Card::None);
    EXPECT_TRUE(h.call("ShowInterstitialAD", {}));
    EXPECT_EQ(h.card(), DesktopHost::Card::None);  // a desktop game shows no advertisements
    EXPECT_FALSE(h.blocksInput());
    EXPECT_FALSE(h.pointer({0, 0}));  // nothing there takes the press
    EXPECT_FALSE(h.call("noSuchService", {3, 4}));
    ASSERT_EQ(logHistory().size(), before + 3);
    EXPECT_EQ(logHistory()[before], "[host] initGameSDK");
    EXPECT_EQ(logHistory()[before + 1], "[host] ShowInterstitialAD");
    EXPECT_EQ(logHistory()[before + 2], "[host] noSuchService 3 4");
    // An interstitial during a rest scene leaves the scene playing.
    h.call("showRewardVideoAD", {0});
    h.call("ShowInterstitialAD", {});
    EXPECT_EQ(h.card(), DesktopHost::Card::Video);
}

TEST_F(HostDesktop, ThePaintingFormsLayerByLayerWithinTheCountdown) {
    for (int i = 0; i < DesktopHost::kPaintingLayers; ++i) {
        EXPECT_EQ(DesktopHost::layerShown(i, 0), 0.f) << i;
        EXPECT_EQ(DesktopHost::layerShown(i, DesktopHost::kVideoSeconds - 0.2f), 1.f) << i;
        if (i == 0) continue;
        // A layer never runs ahead of the one before it, and trails it for a while.
        bool trails = false;
        for (float t = 0; t <= DesktopHost::kVideoSeconds; t += 0.05f) {
            EXPECT_LE(DesktopHost::layerShown(i, t), DesktopHost::layerShown(i - 1, t)) << i << " at " << t;
            trails = trails || DesktopHost::layerShown(i, t) + 0.3f < DesktopHost::layerShown(i - 1, t);
        }
        EXPECT_TRUE(trails) << i;
    }
    // The sitting figure, the last layer, stands whole for the last second.
    EXPECT_LT(DesktopHost::layerShown(DesktopHost::kPaintingLayers - 1, 2.5f), 1.f);
    EXPECT_EQ(DesktopHost::layerShown(DesktopHost::kPaintingLayers - 1, DesktopHost::kVideoSeconds - 1.0f), 1.f);
}

TEST_F(HostDesktop, CardsBlockTheGamesButtonsAndCountOnUnscaledTime) {
    // The program's host, as the game's command line asks for it.
    Engine* e = &makeEngine([](EngineOptions& o) {
        o.host = "desktop";
        o.makeHost = app::makeHost;
    });
    ASSERT_STREQ(e->host().kind(), "desktop");
    int clicks = 0;
    buildScene(*e, "S", [&](Scene& s) {
        GameObject* cv = s.create("canvas");
        cv->add<Canvas>();
        GameObject* b = s.create("btn_relive", cv);
        b->add<Button>()->onClick = [&] { ++clicks; };
    });
    int reports = 0;
    e->host().onReport = [&](const std::string& r) { reports += r == "videoSuccess"; };
    e->host().call("showRewardVideoAD", {});
    e->time().timeScale = 0;  // the battle is stopped while the video plays
    e->pointerDown({0, 0});
    e->pointerUp({0, 0});
    EXPECT_EQ(clicks, 0);
    for (int i = 0; i < 60 * 6; ++i) e->frame(1 / 60.0);
    EXPECT_EQ(reports, 1);
    e->pointerDown({0, 0});
    e->pointerUp({0, 0});
    EXPECT_EQ(clicks, 1);
    // The rest scene draws over the game: paper and painting where the game
    // left its clear colour, and an interstitial draws nothing.
    std::string f = tempDir("host") + "/card.png";
    e->host().call("ShowInterstitialAD", {});
    ASSERT_TRUE(writeShot(*e, f));
    Vec2 c = e->canvasToScreen(DesktopHost::cardCentre());
    EXPECT_TRUE(near(Picture(f).at(c), {236, 228, 210, 255}, 4));
    e->host().call("showRewardVideoAD", {0});
    for (int i = 0; i < 60 * 4; ++i) e->frame(1 / 60.0);
    ASSERT_TRUE(writeShot(*e, f));
    // the line that shortens with the time left, in ink below the painting
    Picture p(f);
    Color line = p.at(e->canvasToScreen({0, -650}));
    EXPECT_LT(int(line.r) + line.g + line.b, 3 * 140);
}
