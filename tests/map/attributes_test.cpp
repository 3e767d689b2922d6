// Hero attributes and silver, rewards by name, the role panel, meditation with
// its daily allowance and its one interstitial, and the settings opener.
#include "map_fixture.h"

#include <set>

#include "shell/SetLayer.h"

using maptest::MapTest;

namespace {

struct AttrTest : MapTest {
    MyPlay* m = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        Logo::teach_index0 = 1;
        m = openMap();
        ASSERT_NE(m, nullptr);
    }
};

}  // namespace

TEST_F(AttrTest, RewardsByNameClampAtZeroAndAreReported) {
    struct Case {
        std::string name;
        int num;
        std::vector<int> before;
        int goldBefore;
        std::vector<int> after;
        int goldAfter;
        std::string panel;  // empty: no panel
    };
    const Case cases[] = {
        {"全属性", -2, {3, 2, 1, 1, 1}, 10, {3, 0, 0, 0, 1}, 10, "全属性 -2"},
        {"全属性", 3, {3, 2, 1, 1, 1}, 10, {3, 5, 4, 4, 1}, 10, "全属性 +3"},
        {"全属性", -2, {3, 1, 1, 0, 1}, 10, {3, 0, 0, 0, 1}, 10, "全属性 -1"},  // the largest real loss
        {"根骨", -9, {3, 1, 1, 1, 1}, 10, {0, 1, 1, 1, 1}, 10, "根骨 -3"},      // no more than was there
        {"力道", 2, {3, 1, 1, 1, 1}, 10, {3, 3, 1, 1, 1}, 10, "力道 +2"},
        {"內力", 1, {3, 1, 1, 1, 1}, 10, {3, 1, 2, 1, 1}, 10, "內力 +1"},
        {"輕功", -1, {3, 1, 1, 1, 1}, 10, {3, 1, 1, 0, 1}, 10, "輕功 -1"},
        {"銀子", -5, {3, 1, 1, 1, 1}, 3, {3, 1, 1, 1, 1}, 0, "銀子 -3"},
        {"銀子", -20, {3, 1, 1, 1, 1}, 0, {3, 1, 1, 1, 1}, 0, "銀子 已無可失"},  // nothing there, nothing lost
        {"根骨", -1, {0, 1, 1, 1, 1}, 0, {0, 1, 1, 1, 1}, 0, "根骨 已無可失"},
        {"全属性", -2, {3, 0, 0, 0, 1}, 0, {3, 0, 0, 0, 1}, 0, "全属性 已無可失"},
        {"銀子", 20, {3, 1, 1, 1, 1}, 0, {3, 1, 1, 1, 1}, 20, "銀子 +20"},
        {"銀子", 0, {3, 1, 1, 1, 1}, 7, {3, 1, 1, 1, 1}, 7, "銀子 +0"},
        {"力道 ", 5, {3, 1, 1, 1, 1}, 10, {3, 1, 1, 1, 1}, 10, ""},  // not trimmed: no match
        {"修為", 5, {3, 1, 1, 1, 1}, 10, {3, 1, 1, 1, 1}, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.num));
        MyPlay::total_role_value = c.before;
        MyPlay::total_gold = c.goldBefore;
        m->initGameBtn();
        e().prefs().setInt("total_role_value0", -1);
        m->addRoleValue(c.name, c.num);
        EXPECT_EQ(MyPlay::total_role_value, c.after);
        EXPECT_EQ(MyPlay::total_gold, c.goldAfter);
        EXPECT_EQ(visible("ui_get"), !c.panel.empty());
        if (!c.panel.empty()) EXPECT_EQ(panelText("ui_get"), c.panel);
        if (c.after[0] != c.before[0]) EXPECT_EQ(text("txt_hp"), std::to_string(c.after[0])) << "shown when it changes";
        // Every change is written under its key at once.
        for (int i = 0; i < 4; ++i)
            if (c.after[size_t(i)] != c.before[size_t(i)])
                EXPECT_EQ(pref("total_role_value" + std::to_string(i)), c.after[size_t(i)]);
        if (c.name == "銀子") {
            EXPECT_EQ(pref("total_gold"), c.goldAfter);
            EXPECT_EQ(text("txt_gold"), std::to_string(c.goldAfter));
        }
        if (c.name == "全属性") EXPECT_EQ(pref("total_role_value0"), -1) << "attribute 0 is not part of it";
    }
}

// An attribute that falls to 0 is said in words under the banner; one
// already at 0, or a gain, says nothing more.
TEST_F(AttrTest, AnAttributeFallingToZeroIsSaidInWords) {
    struct Case {
        std::string name;
        int num;
        std::vector<int> before;
        std::string warn;  // empty: no strip
    };
    const Case cases[] = {
        {"力道", -1, {3, 1, 1, 1, 1}, "力道已盡失"},
        {"輕功", -3, {3, 1, 1, 2, 1}, "輕功已盡失"},
        {"根骨", -5, {3, 1, 1, 1, 1}, "根骨已盡失"},
        {"全属性", -1, {3, 1, 2, 1, 1}, "力道、輕功已盡失"},
        {"力道", -1, {3, 2, 1, 1, 1}, ""},
        {"力道", -1, {3, 0, 1, 1, 1}, ""},  // nothing left to lose
        {"力道", 1, {3, 0, 1, 1, 1}, ""},
        {"銀子", -50, {3, 1, 1, 1, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.num));
        MyPlay::total_role_value = c.before;
        MyPlay::total_gold = 10;
        m->addRoleValue(c.name, c.num);
        EXPECT_EQ(visible("warn_bg"), !c.warn.empty());
        if (!c.warn.empty()) EXPECT_EQ(text("txt_warn"), c.warn);
    }
}

// The battle's defeat takes all the silver after the map is gone.
TEST_F(AttrTest, SilverChangesWithNoLiveMap) {
    MyPlay::total_gold = 40;
    e().loadSceneNow("Game");
    ASSERT_EQ(MyPlay::share(), nullptr);
    ASSERT_TRUE(bool(MyPlay::instance) == false) << "the removed controller counts as none";
    MyPlay::dealGold(-MyPlay::total_gold);
    EXPECT_EQ(MyPlay::total_gold, 0);
    EXPECT_EQ(pref("total_gold"), 0);
    MyPlay::dealGold(-3);
    EXPECT_EQ(MyPlay::total_gold, 0);
    MyPlay::dealGold(2147483647);
    MyPlay::dealGold(100);
    EXPECT_EQ(MyPlay::total_gold, 2147483647) << "a huge gain stops at the largest amount";
    MyPlay::dealGold(-2147483647);
    EXPECT_EQ(MyPlay::total_gold, 0);

    // The next map start shows what was stored.
    e().prefs().setInt("total_gold", 0);
    openMap();
    EXPECT_EQ(text("txt_gold"), "0");
}

TEST_F(AttrTest, RolePanelShowsTheValuesAndTheNearestTitle) {
    MyPlay::total_role_value = {8, 6, 4, 2, 3};
    tap("btn_role_open");
    EXPECT_TRUE(visible("ui_role"));
    EXPECT_EQ(text("txt_value0"), "8");
    EXPECT_EQ(text("txt_value1"), "6");
    EXPECT_EQ(text("txt_value2"), "4");
    EXPECT_EQ(text("txt_value3"), "2");
    EXPECT_EQ(text("txt_value4"), "頗有威名");
    tap("btn_role_close");
    EXPECT_FALSE(visible("ui_role"));

    // A rank an edited or old save put outside 1..6 shows the nearest title.
    const std::pair<int, const char*> ranks[] = {{1, "江湖菜鳥"},  {6, "江湖泰斗"}, {0, "江湖菜鳥"},
                                                 {-4, "江湖菜鳥"}, {7, "江湖泰斗"}, {1000, "江湖泰斗"}};
    for (auto [rank, title] : ranks) {
        MyPlay::total_role_value[4] = rank;
        tap("btn_role_open");
        EXPECT_EQ(text("txt_value4"), title) << rank;
        tap("btn_role_close");
    }
}

TEST_F(AttrTest, MeditationClimbsTheRanksThenRaisesAnAttribute) {
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 0);
    tap("btn_think");
    EXPECT_TRUE(visible("ui_think"));
    EXPECT_FALSE(visible("get_layer"));
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
    EXPECT_EQ(Logo::chaping0, 1);
    EXPECT_EQ(pref("chaping0"), 1);
    EXPECT_TRUE(visible("btn_make"));
    EXPECT_TRUE(visible("btn_video"));
    EXPECT_FALSE(visible("txt_make_done"));
    EXPECT_FALSE(visible("txt_video_done"));

    // Free meditation: rank 1 -> 2, then the button is gone for the day.
    tap("btn_make");
    EXPECT_EQ(MyPlay::total_role_value[4], 2);
    EXPECT_EQ(pref("total_role_value4"), 2);
    EXPECT_TRUE(visible("get_layer"));
    EXPECT_TRUE(visible("txt0"));
    EXPECT_FALSE(visible("txt1"));
    EXPECT_EQ(panelText("get_layer"), "【略有小成】達成");
    EXPECT_EQ(Logo::free_think, 1);
    EXPECT_EQ(pref("free_think"), 1);
    EXPECT_FALSE(visible("btn_make"));
    EXPECT_TRUE(visible("txt_make_done")) << "a used meditation says so in its place";
    EXPECT_FALSE(visible("txt_video_done"));
    tap("btn_get_close");
    EXPECT_FALSE(visible("get_layer"));

    // By video: nothing until the host reports it watched.
    tap("btn_video");
    EXPECT_EQ(countCalls("showRewardVideoAD 0"), 1);
    EXPECT_EQ(m->video_index, 0);
    seconds(1);
    EXPECT_EQ(MyPlay::total_role_value[4], 2);
    EXPECT_TRUE(visible("btn_video")) << "an unwatched video leaves it available";
    e().host().report("videoSuccess");
    EXPECT_EQ(MyPlay::total_role_value[4], 3);
    EXPECT_EQ(panelText("get_layer"), "【頗有威名】達成");
    EXPECT_EQ(Logo::video_think, 1);
    EXPECT_EQ(pref("video_think"), 1);
    EXPECT_FALSE(visible("btn_video"));
    tap("btn_get_close");
    tap("btn_think_close");
    EXPECT_FALSE(visible("ui_think"));

    // Reopened the same day: both used, and no second interstitial.
    tap("btn_think");
    EXPECT_FALSE(visible("btn_make"));
    EXPECT_FALSE(visible("btn_video"));
    EXPECT_TRUE(visible("txt_make_done"));
    EXPECT_TRUE(visible("txt_video_done"));
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
    tap("btn_think_close");

    // The next day comes while the map is up (a session past midnight): the
    // panel offers the day's meditations again.
    e().setDate({2026, 6, 1});
    tap("btn_think");
    EXPECT_TRUE(visible("btn_make"));
    EXPECT_TRUE(visible("btn_video"));
    EXPECT_EQ(Logo::free_think, 0);
    tap("btn_think_close");

    // Later days (the title's day reset clears the flags): up to the top rank.
    const char* titles[] = {"【人盡皆知】達成", "【武林宗師】達成", "【江湖泰斗】達成"};
    for (const char* t : titles) {
        Logo::free_think = 0;
        tap("btn_think");
        tap("btn_make");
        EXPECT_EQ(panelText("get_layer"), t);
        tap("btn_get_close");
        tap("btn_think_close");
    }
    EXPECT_EQ(MyPlay::total_role_value[4], 6);

    // Beyond the top: one of attributes 0 to 3 rises by 1.
    const char* names[4] = {"根骨", "力道", "內力", "輕功"};
    std::set<int> raised;
    for (int day = 0; day < 24; ++day) {
        std::vector<int> before = MyPlay::total_role_value;
        Logo::free_think = 0;
        tap("btn_think");
        tap("btn_make");
        EXPECT_FALSE(visible("txt0"));
        EXPECT_TRUE(visible("txt1"));
        EXPECT_EQ(MyPlay::total_role_value[4], 6);
        int changed = -1;
        for (int i = 0; i < 4; ++i)
            if (MyPlay::total_role_value[size_t(i)] == before[size_t(i)] + 1) changed = i;
        ASSERT_GE(changed, 0);
        raised.insert(changed);
        EXPECT_EQ(panelText("get_layer"), std::string(names[changed]) + "+1");
        tap("btn_get_close");
        tap("btn_think_close");
    }
    EXPECT_EQ(raised.size(), 4u);
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1) << "once per save";

    // A new run on the same save: still no second interstitial.
    Logo::chaping0 = e().prefs().getInt("chaping0", 0);
    openMap();
    tap("btn_think");
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
}

TEST_F(AttrTest, SettingsOpenOverTheMapWithItsMusic) {
    tap("btn_set");
    eng::GameObject* layer = m->other_layer.get();
    ASSERT_NE(layer, nullptr);
    eng::GameObject* panel = scene().findObject("set_layer");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), layer);
    EXPECT_EQ(panel->localPosition().x, 0);
    EXPECT_EQ(panel->localPosition().y, 0);
    ASSERT_NE(panel->get<SetLayer>(), nullptr);
    EXPECT_EQ(panel->get<SetLayer>()->target_as.get(), m->as_bg.get());
    // Switching the sound off there stops the map music.
    EXPECT_TRUE(m->as_bg->isPlaying());
    tap("btn_press");
    EXPECT_EQ(Logo::is_sound, 0);
    EXPECT_FALSE(m->as_bg->isPlaying());
}

// The back key closes the topmost panel: the meditation's result before the
// meditation panel under it, then nothing is left to close.
TEST_F(AttrTest, TheBackKeyClosesTheTopmostPanelFirst) {
    tap("btn_role_open");
    ASSERT_TRUE(visible("ui_role"));
    EXPECT_TRUE(content::closeTopPanel(e()));
    EXPECT_FALSE(visible("ui_role"));
    tap("btn_think");
    tap("btn_make");
    ASSERT_TRUE(visible("get_layer"));
    EXPECT_TRUE(content::closeTopPanel(e()));
    EXPECT_FALSE(visible("get_layer"));
    EXPECT_TRUE(visible("ui_think"));
    EXPECT_TRUE(content::closeTopPanel(e()));
    EXPECT_FALSE(visible("ui_think"));
    EXPECT_FALSE(content::closeTopPanel(e()));
}
