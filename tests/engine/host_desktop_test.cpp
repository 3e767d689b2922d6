// The desktop host: a rewarded video reports after its countdown and never
// after a close; cards block the game's buttons; every call prints a line.
#include <gtest/gtest.h>

#include "engine/host_desktop.h"
#include "render_util.h"

using namespace eng;
using namespace render_test;

TEST(HostDesktop, VideoReportsOnceAfterTheCountdownAndNothingWhenClosed) {
    DesktopHost h;
    std::vector<std::string> reports;
    h.onReport = [&](const std::string& r) { reports.push_back(r); };
    ASSERT_TRUE(h.call("showRewardVideoAD", {}));
    EXPECT_EQ(h.card(), DesktopHost::Card::Video);
    EXPECT_TRUE(h.blocksInput());
    for (int i = 0; i < 60 * 4; ++i) h.update(1 / 60.f);
    EXPECT_TRUE(reports.empty());  // 4 s in: still playing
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
}

TEST(HostDesktop, InterstitialClosesAndEveryCallIsPrinted) {
    DesktopHost h;
    size_t before = logHistory().size();
    EXPECT_TRUE(h.call("initGameSDK", {}));
    EXPECT_EQ(h.card(), DesktopHost::Card::None);
    EXPECT_TRUE(h.call("ShowInterstitialAD", {}));
    EXPECT_EQ(h.card(), DesktopHost::Card::Interstitial);
    EXPECT_FALSE(h.call("noSuchService", {3, 4}));
    ASSERT_EQ(logHistory().size(), before + 3);
    EXPECT_EQ(logHistory()[before], "[host] initGameSDK");
    EXPECT_EQ(logHistory()[before + 2], "[host] noSuchService 3 4");
    for (int i = 0; i < 600; ++i) h.update(1 / 60.f);
    EXPECT_EQ(h.card(), DesktopHost::Card::Interstitial);  // waits for the player
    h.pointer(DesktopHost::closeCentre());
    EXPECT_FALSE(h.blocksInput());
}

TEST(HostDesktop, CardsBlockTheGamesButtonsAndCountOnUnscaledTime) {
    auto e = headlessEngine(540, 960, "host");
    e->setHost(makeDesktopHost());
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
    // The card draws over the game: the shot at its centre is not the clear colour.
    e->host().call("ShowInterstitialAD", {});
    std::string f = tempDir("host") + "/card.png";
    ASSERT_TRUE(writeShot(*e, f));
    Picture p(f);
    Vec2 c = e->canvasToScreen(DesktopHost::cardCentre());
    EXPECT_FALSE(near(p.at(c), {236, 228, 210, 255}, 4));
}
