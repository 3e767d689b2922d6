// The progress store: defaults on a fresh save, every key into its field, what
// the loading step keeps, the day reset, the screen class, cultivation.
#include <climits>

#include <nlohmann/json.hpp>

#include "shell_fixture.h"

using shelltest::readFile;
using shelltest::ShellTest;

namespace {
// Checks how saved values travel between the prefs store, the static fields of Logo and
// shell::progress(). The usual path is to launch, put values in the store, load the Logo scene and
// compare the fields, since the title start is what reads the store. Loading repairs a bad value
// in the field but leaves the store as it was, so tests look at both sides. Log lines serve as
// evidence too: this helper counts those that begin with the clamp message, and several tests
// clear the history first to count one start alone.
int clampLines() {
    int n = 0;
    for (auto& l : eng::logHistory()) n += l.rfind("prefs: clamped", 0) == 0;
    return n;
}
}  // namespace

TEST_F(ShellTest, BeforeTheTitleStartEveryFieldIsZeroAndSoundCountsAsOff) {
    // No launch here: this is the state before any load, where is_sound is 0, whereas a loaded
    // fresh save gives 1.
    shell::newProgress();
    EXPECT_EQ(Logo::is_sound, 0);
    EXPECT_EQ(Logo::role_max_hp, 0);
    EXPECT_EQ(Logo::player_value, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Logo::canjuan_open, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Logo::help_open, (std::vector<int>{0, 0}));
    EXPECT_TRUE(Logo::enemy_id_list.empty());
}

TEST_F(ShellTest, FreshSaveGivesEveryLoadedFieldTheDefaultOfItsKey) {
    launchTitle();
    EXPECT_EQ(Logo::is_sound, 1);
    EXPECT_EQ(Logo::role_max_hp, 1);
    EXPECT_EQ(Logo::player_shoot_num, 1);
    EXPECT_EQ(Logo::player_value, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Logo::canjuan_open, (std::vector<int>{0, 0, 0}));
    for (int v : {Logo::free_think, Logo::video_think, Logo::first_game, Logo::world_index, Logo::teach_index0,
                  Logo::teach_index1, Logo::teach_index2, Logo::task_index, Logo::chaping0, Logo::total_xiuwei,
                  Logo::game_place_index, Logo::cell_count})
        EXPECT_EQ(v, 0);
    // The first day reset is the only thing a fresh title start writes.
    EXPECT_EQ(Logo::day_time, 20484);  // 2026-01-31
    // Compared with the whole store, so a default written back on load, such as is_sound=1, would
    // fail here. The two flags are present because the day reset writes them.
    std::map<std::string, int32_t> written{{"day_time", 20484}, {"free_think", 0}, {"video_think", 0}};
    EXPECT_EQ(e().prefs().all(), written);
    EXPECT_EQ(Logo::has_agree(), 0);
    // An old save holds none of the second page's keys: the defaults.
    const shell::Progress& p = shell::progress();
    EXPECT_EQ((std::vector<int>{p.music_volume, p.effects_volume, p.text_size, p.fewer_flashes, p.road_speed,
                                p.gentle_battle}),
              (std::vector<int>{4, 4, 0, 0, 1, 0}));
    // An unset key map loads as 21 zeros, one for each of key_map0 to key_map20.
    EXPECT_EQ(p.key_map, std::vector<int>(21, 0));
}

// Each row gets its own number, so two keys read into each other's fields would show. Rows with a
// fixed value have a limited range that 100 and up would break.
TEST_F(ShellTest, EveryStoredKeyIsReadIntoItsOwnField) {
    struct Case {
        const char* key;
        int* field;
        int value = 0;  // 0: the next of 100, 101, ...
    };
    // The field pointers are taken before the load, also those into player_value, canjuan_open and
    // key_map, so loading has to fill these vectors in place for the later reads to be valid.
    const Case cases[] = {
        {"free_think", &Logo::free_think},
        {"video_think", &Logo::video_think},
        {"first_game", &Logo::first_game},
        {"is_sound", &Logo::is_sound},
        {"world_index", &Logo::world_index},
        {"role_max_hp", &Logo::role_max_hp},
        {"teach_index0", &Logo::teach_index0},
        {"teach_index1", &Logo::teach_index1},
        {"teach_index2", &Logo::teach_index2},
        {"task_index", &Logo::task_index},
        {"chaping0", &Logo::chaping0},
        {"total_xiuwei", &Logo::total_xiuwei},
        {"player_value0", &Logo::player_value[0]},
        {"player_value1", &Logo::player_value[1], 7},
        {"player_value2", &Logo::player_value[2]},
        {"canjuan_open0", &Logo::canjuan_open[0]},
        {"canjuan_open1", &Logo::canjuan_open[1]},
        {"canjuan_open2", &Logo::canjuan_open[2]},
        {"player_shoot_num", &Logo::player_shoot_num},
        {"game_place_index", &Logo::game_place_index, 9},
        {"cell_count", &Logo::cell_count},
        {"music_volume", &shell::progress().music_volume, 2},
        {"effects_volume", &shell::progress().effects_volume, 3},
        {"text_size", &shell::progress().text_size, 1},
        {"fewer_flashes", &shell::progress().fewer_flashes, 1},
        {"road_speed", &shell::progress().road_speed, 2},
        {"gentle_battle", &shell::progress().gentle_battle, 1},
        {"key_map0", &shell::progress().key_map[0]},
        {"key_map20", &shell::progress().key_map[20]},
    };
    launch();
    // Without today's code the day reset would run and clear free_think and video_think before
    // they are compared.
    e().prefs().setInt("day_time", 20484);  // today: the daily flags stay as stored
    int v = 100;
    for (const Case& c : cases) e().prefs().setInt(c.key, c.value ? c.value : v++);
    e().loadSceneNow("Logo");
    frames(1);
    // Starts again at 100 and walks the rows in the same order to rebuild the stored numbers. A
    // row with its own value does not advance v: player_value0 has 112, player_value1 has 7 and
    // player_value2 has 113.
    v = 100;
    for (const Case& c : cases) EXPECT_EQ(*c.field, c.value ? c.value : v++) << c.key;
    EXPECT_EQ(Logo::day_time, 20484);
    EXPECT_EQ(logCount("====== resetDay ====="), 0);
    EXPECT_EQ(clampLines(), 0);
}

// Two kinds of repair. Amounts move to the nearest end: player_value1 stays in 0 to 20, volumes in
// 0 to 4, and cell_count has just a lower end. Choices fall back to their default instead: place
// 12 becomes 0, not 11, and road_speed 8 becomes 1, not 2.
TEST_F(ShellTest, SavedValuesTheGameCannotUseAreClampedOnLoadInOneLine) {
    struct Case {
        const char* key;
        int* field;
        int stored, loaded;
    };
    const Case cases[] = {
        {"cell_count", &Logo::cell_count, -5, 0},
        {"cell_count", &Logo::cell_count, INT_MAX, INT_MAX},
        {"game_place_index", &Logo::game_place_index, 12, 0},
        {"game_place_index", &Logo::game_place_index, INT_MIN, 0},
        {"game_place_index", &Logo::game_place_index, 11, 11},
        {"player_value1", &Logo::player_value[1], INT_MAX, 20},
        {"player_value1", &Logo::player_value[1], INT_MIN, 0},
        {"player_value1", &Logo::player_value[1], 20, 20},
        // the settings of the second page
        {"music_volume", &shell::progress().music_volume, 9, 4},
        {"music_volume", &shell::progress().music_volume, -2, 0},
        {"effects_volume", &shell::progress().effects_volume, 3, 3},
        {"effects_volume", &shell::progress().effects_volume, INT_MIN, 0},
        {"text_size", &shell::progress().text_size, 2, 0},
        {"fewer_flashes", &shell::progress().fewer_flashes, -1, 0},
        {"road_speed", &shell::progress().road_speed, 0, 1},
        {"road_speed", &shell::progress().road_speed, 2, 2},
        {"road_speed", &shell::progress().road_speed, 8, 1},
        {"gentle_battle", &shell::progress().gentle_battle, 5, 0},
    };
    launch();
    for (const Case& c : cases) {
        e().prefs().setInt(c.key, c.stored);
        // Cleared for each row, so the count below belongs to this load alone.
        eng::logHistory().clear();
        e().loadSceneNow("Logo");
        frames(1);
        EXPECT_EQ(*c.field, c.loaded) << c.key << " " << c.stored;
        // A value that loads unchanged must not be logged, which covers the range ends 11, 20 and
        // INT_MAX.
        EXPECT_EQ(clampLines(), c.stored == c.loaded ? 0 : 1) << c.key << " " << c.stored;
        EXPECT_EQ(e().prefs().getInt(c.key, 0), c.stored) << "the store keeps what was saved until it changes";
        // Keeps a row's bad value from being clamped again in the next rows. For road_speed 0 is
        // itself clamped, so a row for another key that expects no clamp line has to stand before
        // the road_speed rows.
        e().prefs().setInt(c.key, 0);
    }
}

// The store is empty, so the fields that are loaded fall back to their defaults, while role_hp,
// all_boss_hp, all_role_atk and help_open must come through with the values set here.
TEST_F(ShellTest, TitleStartOverwritesLoadedFieldsAndKeepsTheOthers) {
    launch();
    Logo::role_max_hp = 9;       // set by the map for a battle, never stored
    Logo::game_place_index = 5;  // stored by nobody
    Logo::role_hp = 4;
    Logo::all_boss_hp = 30;
    Logo::all_role_atk = 6;
    Logo::help_open = {1, 0};
    Logo::enemy_id_list = {3, 4, 4};
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_EQ(Logo::role_max_hp, 1);
    EXPECT_EQ(Logo::game_place_index, 0);
    EXPECT_TRUE(Logo::enemy_id_list.empty());
    EXPECT_EQ(Logo::role_hp, 4);
    EXPECT_EQ(Logo::all_boss_hp, 30);
    EXPECT_EQ(Logo::all_role_atk, 6);
    EXPECT_EQ(Logo::help_open, (std::vector<int>{1, 0}));
}

// The code is the number of days since 1970-01-01, so a later date has a larger code across month
// and year ends. 2026-01-31 to 2027-01-31 is 20849 - 20484 = 365, and 2024-02-29 has a number of
// its own.
TEST_F(ShellTest, DayCodeCountsCalendarDays) {
    struct Case {
        eng::Date d;
        int code;
    };
    for (const Case& c :
         {Case{{1970, 1, 1}, 0}, Case{{2026, 1, 31}, 20484}, Case{{2026, 2, 1}, 20485}, Case{{2027, 1, 31}, 20849},
          Case{{2024, 2, 29}, 19782}, Case{{2024, 3, 1}, 19783}, Case{{2026, 12, 25}, 20812}})
        EXPECT_EQ(Logo::dayCode(c.d), c.code) << c.d.year << "-" << c.d.month << "-" << c.d.day;
}

TEST_F(ShellTest, DayResetRunsOnlyOnALaterCalendarDay) {
    launchTitle();  // 2026-01-31: first reset
    ASSERT_EQ(logCount("====== resetDay ====="), 1);
    // Sets both flags in memory and in the store, so a reset, or its absence, can be seen on both
    // sides.
    auto useBoth = [&] {
        Logo::free_think = Logo::video_think = 1;
        e().prefs().setInt("free_think", 1);
        e().prefs().setInt("video_think", 1);
    };
    struct Step {
        eng::Date d;
        bool resets;
    };
    const Step steps[] = {
        {{2026, 2, 1}, true},                           // a month's end is a new day
        {{2026, 2, 1}, false}, {{2026, 1, 15}, false},  // clock set back: no new day
        {{2026, 2, 1}, false},                          // and forward again to the same day
        {{2026, 2, 2}, true},  {{2027, 2, 2}, true},    // a year later
    };
    // Starts at 1 for the reset that the launch already made.
    int resets = 1;
    int stored = Logo::dayCode({2026, 1, 31});
    for (const Step& s : steps) {
        useBoth();
        e().setDate(s.d);
        Logo::resetDay();
        resets += s.resets;
        // Without a reset the stored code stays at the latest day seen. Going back to January 15
        // leaves it at 20485, and that is why February 1 does not count as new a second time.
        if (s.resets) stored = Logo::dayCode(s.d);
        SCOPED_TRACE(std::to_string(s.d.year) + "-" + std::to_string(s.d.month) + "-" + std::to_string(s.d.day));
        EXPECT_EQ(logCount("====== resetDay ====="), resets);
        EXPECT_EQ(Logo::day_time, stored);
        EXPECT_EQ(e().prefs().getInt("day_time", -1), stored);
        int flag = s.resets ? 0 : 1;
        EXPECT_EQ(Logo::free_think, flag);
        EXPECT_EQ(Logo::video_think, flag);
        EXPECT_EQ(e().prefs().getInt("free_think", -1), flag);
        EXPECT_EQ(e().prefs().getInt("video_think", -1), flag);
    }
    // A save from before (a month*30+day code) gets its new day.
    useBoth();
    // 391 is 12 * 30 + 31, December 31 in that code. The date is still 2027-02-02, day 20851, so
    // the old number is simply an earlier day and the reset runs.
    e().prefs().setInt("day_time", 391);
    Logo::resetDay();
    EXPECT_EQ(Logo::free_think, 0);
}

TEST_F(ShellTest, DayResetReadsTheStoredCodeNotTheField) {
    launchTitle();
    // Compared with 45, today's 20484 would look like a later day and clear free_think. The stored
    // code equals today, so nothing is reset and the field is brought back to 20484.
    Logo::day_time = 45;  // stale in memory; the store says today
    e().prefs().setInt("free_think", 1);
    Logo::free_think = 1;
    logo()->resetDay();
    EXPECT_EQ(Logo::day_time, 20484);
    EXPECT_EQ(Logo::free_think, 1);
}

// The class comes from height over width: below 1.5 it is 1, from 1.5 to 1.8 with both ends
// included it is 0, above that 2. So 1000x1800 gives 0 and 1000x1801 gives 2; a landscape
// 1920x1080, about 0.56, gives 1.
TEST_F(ShellTest, ScreenClassFromHeightOverWidth) {
    struct Case {
        int w, h, cls;
    };
    for (const Case& c :
         {Case{1080, 1920, 0}, Case{1536, 2048, 1}, Case{1080, 2160, 2}, Case{1000, 1500, 0}, Case{1000, 1800, 0},
          Case{1000, 1801, 2}, Case{1000, 1499, 1}, Case{540, 960, 0}, Case{1920, 1080, 1}, Case{720, 1600, 2}})
        EXPECT_EQ(Logo::screenClass(c.w, c.h), c.cls) << c.w << "x" << c.h;
}

TEST_F(ShellTest, TitleStartLogsTheRatioAndSetsTheClass) {
    struct Case {
        int w, h;
        const char* line;
        int cls;
    };
    for (const Case& c : {Case{1080, 1920, "scrnRatio = 1.77778", 0}, Case{1536, 2048, "scrnRatio = 1.33333", 1},
                          Case{1080, 2160, "scrnRatio = 2", 2}}) {
        // The size is an option of the launch, so it is set before launchTitle().
        opts.width = c.w;
        opts.height = c.h;
        eng::logHistory().clear();
        launchTitle();
        EXPECT_EQ(logCount(c.line), 1) << c.line;
        EXPECT_EQ(Logo::devide_index, c.cls) << c.line;
    }
}

// The sum stops at the ends of int but not at zero, so a negative total is a valid result that is
// saved and loaded like any other.
TEST_F(ShellTest, UseXiuWeiAddsAndWritesStoppingAtTheEndsOfInt) {
    launchTitle();
    Logo::useXiuWei(7);
    Logo::useXiuWei(-2);
    EXPECT_EQ(Logo::total_xiuwei, 5);
    EXPECT_EQ(e().prefs().getInt("total_xiuwei", -1), 5);
    Logo::total_xiuwei = INT_MAX - 1;
    Logo::useXiuWei(5);  // stops at the top rather than wrapping negative
    EXPECT_EQ(Logo::total_xiuwei, INT_MAX);
    Logo::useXiuWei(INT_MAX);
    EXPECT_EQ(Logo::total_xiuwei, INT_MAX);
    // INT_MAX + INT_MIN is -1, which fits in an int, so nothing is cut off here.
    Logo::useXiuWei(INT_MIN);
    EXPECT_EQ(Logo::total_xiuwei, -1);
    // Stored values come back at the next title start.
    launchTitle();
    EXPECT_EQ(Logo::total_xiuwei, -1);
}

TEST_F(ShellTest, AFailedSaveShowsANoticeOnceAndIsWrittenWhenItCan) {
    launchTitle();
    Logo::watchStore(e());
    // Tapped while the folder is still in place, so this write does not fail and the first failing
    // one is the sound switch.
    tap("btn_agree");
    const std::string away = dir + "-away";
    std::filesystem::rename(dir, away);  // every write fails now, for root too
    tap("btn_set");
    tap("btn_press");  // sound off
    EXPECT_EQ(e().notice(), "存檔失敗……進度先暫記著，稍後會自動再試。");
    EXPECT_EQ(e().dump()["notice"], e().notice());
    // Six seconds at 60 frames a second, and one frame over. Any retries made meanwhile fail as
    // well and must not bring the notice back.
    frames(6 * 60 + 1);
    EXPECT_EQ(e().notice(), "") << "it goes by itself";
    tap("btn_press");  // sound on: still failing, no second notice
    tap("btn_press");  // off again
    EXPECT_EQ(e().notice(), "");
    EXPECT_EQ(readFile(away + "/prefs.txt").find("is_sound"), std::string::npos) << "the old save is untouched";
    std::filesystem::rename(away, dir);
    // No further tap is needed: the retry comes by itself within these 180 frames. The switch went
    // off, on, off, so the newest value is 0.
    frames(3 * 60);
    EXPECT_NE(readFile(prefsFile()).find("is_sound=0\n"), std::string::npos) << "the newest state, once it can";
}

TEST_F(ShellTest, TheStartTellsThePlayerWhatBecameOfADamagedOrUnreachableSave) {
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the file is complete on disk before launch() reads
        // it.
        std::ofstream out(prefsFile(), std::ios::binary);
        // Three readable entries and one line that is none, hence the 3 looked for in the notice.
        out << "# jianghu prefs 1\nhas_agree=1\ncell_count=400\ntotal_gold=777\n%%%\n";
    }
    launch();
    // Called again after each launch and before Logo loads, so that the notice is there to read
    // after the first frame.
    Logo::watchStore(e());
    e().loadSceneNow("Logo");
    frames(1);
    const std::string n = e().notice();
    EXPECT_NE(n.find("存檔損壞"), std::string::npos) << n;
    EXPECT_NE(n.find("prefs.txt.bad-"), std::string::npos) << "names the kept file: " << n;
    EXPECT_NE(n.find(" 3 項"), std::string::npos) << "how much was kept: " << n;
    EXPECT_EQ(e().dump()["notice"], n);
    // The save folder behind a link to nowhere: told once, not as a failed write.
    opts.saveDir = dir + "/link";
    // A symbolic link may point to a target that does not exist, so the save path is present but
    // leads nowhere.
    std::filesystem::create_symlink(dir + "/nowhere", opts.saveDir);
    launch();
    Logo::watchStore(e());
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_NE(e().notice().find("讀不到存檔"), std::string::npos) << e().notice();
}
