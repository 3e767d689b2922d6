// The host bridge, and the singleton, kept and unique objects it stands on.
#include "shell/DontDestroy.h"
#include "shell/SingletonBehaviour.h"
#include "shell_fixture.h"

using shelltest::ShellTest;

namespace {

// Drives the AdsManager bridge against a recording host: a test asks for a video or an
// interstitial, reads the host's call list, feeds a report back by name and counts how often the
// stored callback ran. BridgeTest begins on the Logo scene with that list emptied, so hostCalls()
// holds what the test itself caused. The last three tests build their own objects on a plain
// ShellTest and run a frame before looking, because removals take effect at the flush.
struct Reward : eng::Behaviour {
    int got = 0;
};

struct BridgeTest : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        // Stored before Logo loads, so the title start already finds it set.
        e().prefs().setInt("has_agree", 1);
        e().loadSceneNow("Logo");
        frames(1);
        e().host().calls.clear();
    }
    AdsManager* ads() { return AdsManager::Instance(); }
    // Walks the scene's components, since Instance() names a single bridge and would hide a
    // leftover duplicate.
    int adsObjects() {
        int n = 0;
        scene().forEachComponent([&](eng::Component& c) { n += dynamic_cast<AdsManager*>(&c) != nullptr; });
        return n;
    }
};

}  // namespace

TEST_F(BridgeTest, RequestStoresIndexAndCallbackAndEveryReportRunsIt) {
    ASSERT_NE(ads(), nullptr);
    int got = 0;
    ads()->videoSuccess();  // nothing stored: nothing happens
    ads()->ShowRewardVideo(3, [&] { ++got; });
    EXPECT_EQ(AdsManager::video_index, 3);
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showRewardVideoAD 3"}));
    EXPECT_EQ(got, 0);  // the reward waits for the report
    e().host().report("videoSuccess");
    EXPECT_EQ(got, 1);
    e().host().report("videoSuccess");  // not cleared: a second report rewards again
    EXPECT_EQ(got, 2);
    // A report with another name must leave the count at 2, though a callback is still stored.
    e().host().report("somethingElse");
    EXPECT_EQ(got, 2);
}

// The bridge has one callback slot but does not merge requests: two calls reach the host, and one
// report runs the second callback alone.
TEST_F(BridgeTest, NewerRequestReplacesTheCallback) {
    int first = 0, second = 0;
    ads()->ShowRewardVideo(0, [&] { ++first; });
    ads()->ShowRewardVideo(0, [&] { ++second; });
    e().host().report("videoSuccess");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showRewardVideoAD 0", "showRewardVideoAD 0"}));
}

TEST_F(BridgeTest, InterstitialSendsItsCallAndNothingComesBack) {
    ads()->showInser();
    ads()->showInser();
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"ShowInterstitialAD", "ShowInterstitialAD"}));
}

// The bridge keeps its callback after a report, so the callback can outlive the object it rewards.
// eng::guarded ties it to the component and skips the call once that is gone.
TEST_F(BridgeTest, RewardWhoseControllerWasRemovedDoesNothing) {
    eng::GameObject* o = scene().create("controller");
    auto* r = o->add<Reward>();
    frames(1);
    ads()->ShowRewardVideo(0, eng::guarded(r, [](Reward& self) { ++self.got; }));
    e().host().report("videoSuccess");
    EXPECT_EQ(r->got, 1);
    // After the flush r and o dangle, so nothing below reads r->got; getting through the reports
    // is the check.
    o->destroy();
    frames(1);                          // deleted at the flush
    e().host().report("videoSuccess");  // must not reach freed memory (ASan run)
    e().loadSceneNow("MyPlay");
    e().host().report("videoSuccess");
    SUCCEED();
}

// The first report runs again, which makes got 1 and puts a new callback in the slot while the old
// one is still running. The second report adds 10, giving 11; running again twice would give 2.
TEST_F(BridgeTest, RewardMayAskForTheNextVideoWhileRunning) {
    int got = 0;
    std::function<void()> again = [&] {
        ++got;
        ads()->ShowRewardVideo(0, [&] { got += 10; });
    };
    ads()->ShowRewardVideo(0, again);
    e().host().report("videoSuccess");
    e().host().report("videoSuccess");
    EXPECT_EQ(got, 11);
}

TEST_F(BridgeTest, BridgeIsKeptAndReachableInEveryScene) {
    AdsManager* first = ads();
    e().loadSceneNow("MyPlay");
    frames(1);
    EXPECT_EQ(ads(), first);
    int got = 0;
    ads()->ShowRewardVideo(0, [&] { ++got; });
    e().host().report("videoSuccess");
    EXPECT_EQ(got, 1);
    // Back to the title: its new copy removes itself, one bridge remains, and
    // reports, routed once when the scenes were registered, still reach it.
    e().loadSceneNow("Logo");
    frames(2);
    EXPECT_EQ(ads(), first);
    EXPECT_EQ(adsObjects(), 1);
    EXPECT_TRUE(AdsManager::Exists());
    e().host().report("videoSuccess");
    EXPECT_EQ(got, 2);
}

TEST_F(BridgeTest, WithoutAHostSideEveryCallFailsSilently) {
    // SetUp has already launched with the default host, so the option needs a second launch to
    // take effect.
    opts.host = "none";
    launch();
    e().prefs().setInt("has_agree", 1);
    e().loadSceneNow("Logo");
    frames(1);
    ASSERT_STREQ(e().host().kind(), "none");
    int got = 0;
    EXPECT_NO_THROW(ads()->ShowRewardVideo(0, [&] { ++got; }));
    EXPECT_NO_THROW(ads()->showInser());
    EXPECT_EQ(got, 0);
}

// --- the shared behaviours ---------------------------------------------------

namespace {
struct Solo : SingletonBehaviour<Solo> {};
// A second component on the duplicate's object, to show that the whole object goes and not just
// its Solo.
struct Extra : eng::Behaviour {};
}  // namespace

TEST_F(ShellTest, SingletonKeepsTheFirstAndRemovesLaterDuplicatesWhole) {
    launch();
    e().loadSceneNow("MyPlay");
    eng::GameObject* a = scene().create("a");
    auto* first = a->add<Solo>();
    frames(1);
    EXPECT_EQ(Solo::Instance(), first);
    EXPECT_TRUE(Solo::Exists());
    eng::GameObject* b = scene().create("b");
    b->add<Solo>();
    auto* extra = b->add<Extra>();
    // Refs are taken before the frame that deletes the objects; they turn false then, where the
    // raw pointers would dangle.
    eng::Ref<Extra> extraRef(extra);
    eng::Ref<eng::GameObject> bRef(b);
    frames(1);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(Solo::Instance(), first);
    a->destroy();
    frames(1);
    // Removing the holder empties the slot, which lets the next Solo take it instead of being
    // treated as a duplicate.
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_FALSE(Solo::Exists());
    eng::GameObject* c = scene().create("c");
    auto* later = c->add<Solo>();
    frames(1);
    EXPECT_EQ(Solo::Instance(), later);
}

// RemoveIfExist goes by the object's name: dicts gets an entry for the first bell and keeps it
// after that bell is destroyed.
TEST_F(ShellTest, RemoveIfExistKeepsTheFirstAndNeverForgetsAName) {
    launch();
    e().loadSceneNow("MyPlay");
    eng::GameObject* a = scene().create("bell");
    a->add<RemoveIfExist>();
    frames(1);
    eng::GameObject* b = scene().create("bell");
    b->add<RemoveIfExist>();
    eng::Ref<eng::GameObject> bRef(b), aRef(a);
    frames(1);
    EXPECT_TRUE(aRef);
    EXPECT_FALSE(bRef);
    // The registered one goes; its entry stays, so a later one still goes.
    a->destroy();
    frames(1);
    eng::GameObject* c = scene().create("bell");
    c->add<RemoveIfExist>();
    eng::Ref<eng::GameObject> cRef(c);
    frames(1);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(RemoveIfExist::dicts.count("bell"), 1u);
    // Another name is not affected.
    eng::GameObject* d = scene().create("drum");
    d->add<RemoveIfExist>();
    eng::Ref<eng::GameObject> dRef(d);
    frames(1);
    EXPECT_TRUE(dRef);
}

TEST_F(ShellTest, DontDestroyKeepsItsObjectAcrossLoads) {
    launch();
    e().loadSceneNow("MyPlay");
    eng::GameObject* kept = scene().create("kept");
    kept->add<DontDestroy>();
    // The child has no DontDestroy of its own; it survives through its parent.
    eng::GameObject* child = scene().create("child", kept);
    eng::GameObject* plain = scene().create("plain");
    frames(1);
    eng::Ref<eng::GameObject> keptRef(kept), childRef(child), plainRef(plain);
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(plainRef);
    EXPECT_EQ(scene().findObject("kept"), kept);
}
