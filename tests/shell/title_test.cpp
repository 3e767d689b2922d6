// The title: its start sequence, the agreement dialog, the start button.
#include <nlohmann/json.hpp>

#include "shell_fixture.h"

using shelltest::ShellTest;

namespace {
// Passes a null Logo through as null, so the first test's ASSERT_NE can report a missing title
// object instead of crashing on it.
eng::AudioSource* music(Logo* l) { return l ? l->as_bg.get() : nullptr; }
}  // namespace

TEST_F(ShellTest, FirstLaunchPlaysMusicShowsTheDialogAndCallsNoHost) {
    launchTitle();
    Logo* l = logo();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(music(l), nullptr);
    EXPECT_EQ(music(l)->clip, "bgm_title");
    EXPECT_TRUE(music(l)->loop);
    EXPECT_TRUE(music(l)->isPlaying());
    EXPECT_TRUE(visible("ui_logo"));
    EXPECT_TRUE(hostCalls().empty());
    // Screen class, then the loading step with its day reset.
    int ratio = logIndex("scrnRatio = "), reset = logIndex("====== resetDay =====");
    // logIndex gives -1 for a line that was not logged. With ratio at 0 or more, the next check
    // also fails if the reset line is missing, not only if it comes first.
    ASSERT_GE(ratio, 0);
    EXPECT_GT(reset, ratio);
    // The dialog covers the title: the start button cannot be reached.
    tapOver("btn_start");
    frames(2);
    EXPECT_EQ(scene().name(), "Logo");
    // A press of the start button logs this line, so its absence shows that the tap never arrived,
    // not just that no scene was loaded.
    EXPECT_EQ(logIndex("world_index = "), -1);
}

TEST_F(ShellTest, AgreeingSavesSendsInitAtOnceAndAgainAtEveryStart) {
    launchTitle();
    tap("btn_agree");
    EXPECT_FALSE(visible("ui_logo"));
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"initGameSDK"}));
    EXPECT_EQ(Logo::has_agree(), 1);
    // Forced to disk at once, not left to a later write, in the format every
    // save the program ever wrote is in.
    EXPECT_NE(shelltest::readFile(prefsFile()).find("has_agree=1"), std::string::npos);
    // rfind from position 0 can match only at the very start, so this checks that the file begins
    // with the header.
    EXPECT_EQ(shelltest::readFile(prefsFile()).rfind("# jianghu prefs 1\n", 0), 0u);

    // Another title start in the same run (a return from battle).
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_FALSE(visible("ui_logo"));
    EXPECT_EQ(countCalls("initGameSDK"), 2);

    // A relaunch.
    launchTitle();
    EXPECT_FALSE(visible("ui_logo"));
    // launch() builds a new engine, so the record of host calls starts empty again: the single
    // entry comes from the stored agreement, with no tap.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"initGameSDK"}));
}

TEST_F(ShellTest, AnyNonZeroStoredAgreementCountsAsAgreed) {
    launch();
    // Stored between launch() and the scene load because the title's first frame runs the start
    // sequence. A negative value also rules out a test for 1 or for above zero.
    e().prefs().setInt("has_agree", -3);
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_FALSE(visible("ui_logo"));
    EXPECT_EQ(countCalls("initGameSDK"), 1);
}

TEST_F(ShellTest, RefusingQuitsAndLeavesThePreferencesFileAsItWas) {
    launchTitle();
    const std::string before = shelltest::readFile(prefsFile());
    // Without this, two empty reads would compare equal below and prove nothing.
    ASSERT_FALSE(before.empty());
    tap("btn_refuse");
    EXPECT_TRUE(e().quitRequested());
    EXPECT_TRUE(hostCalls().empty());
    // The engine is destroyed before the file is read again, so a write made on shutdown would
    // show up too.
    engine.reset();  // the app ends
    EXPECT_EQ(shelltest::readFile(prefsFile()), before);
    launchTitle();
    EXPECT_TRUE(visible("ui_logo"));
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(ShellTest, DialogIgnoresOtherIndexes) {
    launchTitle();
    auto* d = ui("ui_logo")->get<Logo2>();
    ASSERT_NE(d, nullptr);
    d->btnPress(2);
    d->btnPress(-1);
    // These checks cover both ways out of the dialog: agreeing hides it, saves and calls the host,
    // while refusing asks to quit.
    EXPECT_TRUE(visible("ui_logo"));
    EXPECT_FALSE(e().quitRequested());
    EXPECT_EQ(Logo::has_agree(), 0);
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(ShellTest, StartButtonLogsWorldIndexAndLoadsTheMap) {
    launch();
    // With the agreement stored the dialog stays hidden, so the tap can reach the start button.
    e().prefs().setInt("has_agree", 1);
    e().prefs().setInt("world_index", 4);
    e().loadSceneNow("Logo");
    frames(1);
    tap("btn_start");
    EXPECT_EQ(logCount("world_index = 4"), 1);
    EXPECT_EQ(scene().name(), "MyPlay");
}

TEST_F(ShellTest, SoundSwitchedOffKeepsTheTitleSilent) {
    launch();
    e().prefs().setInt("is_sound", 0);
    e().loadSceneNow("Logo");
    frames(1);
    // A count of 0 means the clip was never started; isPlaying() alone would also be false after a
    // start and a stop.
    EXPECT_EQ(music(logo())->playCount(), 0);
    EXPECT_FALSE(music(logo())->isPlaying());
}

TEST_F(ShellTest, HostCallsThatFailAreIgnored) {
    // Must be set before launch(), which makes the engine.
    opts.host = "none";
    launch();
    e().prefs().setInt("has_agree", 1);
    e().loadSceneNow("Logo");
    EXPECT_NO_THROW(frames(1));
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"initGameSDK"}));  // tried, failed, ignored
    EXPECT_NO_THROW(hostCall("anything", {1, 2}));
    EXPECT_EQ(scene().name(), "Logo");
}

TEST_F(ShellTest, DumpCarriesEveryFieldAndTheHostCalls) {
    launchTitle();
    // Set after launchTitle(), since launch() resets the class state.
    Logo::enemy_id_list = {5, 6};
    nlohmann::json d = e().dump();
    ASSERT_TRUE(d.contains("logo"));
    for (const char* k :
         {"devide_index",     "first_game",     "is_sound",       "world_index",        "gk_layer_index",
          "all_role_atk",     "role_max_hp",    "role_hp",        "all_role_shoot_num", "cell_count",
          "game_place_index", "game_need_kill", "all_boss_index", "all_enemy_min_hp",   "all_enemy_max_hp",
          "all_boss_hp",      "battle_index",   "task_index",     "total_xiuwei",       "teach_index0",
          "teach_index1",     "teach_index2",   "teach_index3",   "chaping0",           "day_time",
          "free_think",       "video_think",    "player_value",   "canjuan_open",       "player_shoot_num",
          "help_open",        "enemy_id_list"})
        EXPECT_TRUE(d["logo"].contains(k)) << k;
    EXPECT_EQ(d["logo"]["player_value"], nlohmann::json::array({1, 1, 1}));
    EXPECT_EQ(d["logo"]["enemy_id_list"], nlohmann::json::array({5, 6}));
    EXPECT_EQ(d["host"]["count"], 0);
    tap("btn_agree");
    // The dump is a snapshot, so it is taken again to see the effects of the tap.
    d = e().dump();
    EXPECT_EQ(d["host"]["calls"][0], "initGameSDK");
    EXPECT_EQ(d["ui"]["ui_logo"]["visible"], false);
}
