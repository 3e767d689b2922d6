// The settings panel (sound switch and the opener's music) and the tip panel.
#include "engine/render.h"
#include "shell/LayerTS.h"
#include "shell/SetLayer.h"
#include "shell_fixture.h"

using shelltest::ShellTest;

namespace {
// Works the title's settings and tip panels mostly by tapping named buttons, then checks three
// places that must agree: the shared state in Logo and shell::Progress, the stored prefs, and what
// the panel or the audio shows. The fixture starts each test on the Logo scene of a fresh save.
// Tests that call launchTitle() midway check that a choice is read back from the store; open
// panels do not survive that, so they tap btn_set again afterwards.
struct PanelTest : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        e().prefs().setInt("has_agree", 1);
        e().loadSceneNow("Logo");
        frames(1);
    }
    eng::AudioSource* music() { return logo()->as_bg.get(); }
    // Finds panels by component type, so it counts every open one, whatever its parent. The
    // pointers are good until a panel closes or the scene is loaded again.
    std::vector<SetLayer*> setPanels() {
        std::vector<SetLayer*> out;
        scene().forEachComponent([&](eng::Component& c) {
            if (auto* s = dynamic_cast<SetLayer*>(&c)) out.push_back(s);
        });
        return out;
    }
    std::string picture(SetLayer* s) { return s->gameObject().child("btn_press")->get<eng::Image>()->picture; }
};
}  // namespace

TEST_F(PanelTest, SettingsOpensUnderOtherLayerWithTheTitleMusic) {
    tap("btn_set");
    auto panels = setPanels();
    ASSERT_EQ(panels.size(), 1u);
    eng::GameObject& root = panels[0]->gameObject();
    EXPECT_EQ(root.parent(), logo()->other_layer.get());
    EXPECT_EQ(root.localPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(root.localRotation(), 0);
    // The panel acts on the music source its opener hands over.
    EXPECT_EQ(panels[0]->target_as.get(), music());
    EXPECT_EQ(picture(panels[0]), "app/btn_on");  // a fresh save: sound on
}

TEST_F(PanelTest, SoundSwitchStopsAndStartsTheOpenersMusicAndWritesIsSound) {
    ASSERT_TRUE(music()->isPlaying());
    tap("btn_set");
    tap("btn_press");
    EXPECT_EQ(Logo::is_sound, 0);
    EXPECT_EQ(e().prefs().getInt("is_sound", -1), 0);
    EXPECT_FALSE(music()->isPlaying());
    EXPECT_EQ(picture(setPanels()[0]), "app/btn_off");
    tap("btn_press");
    EXPECT_EQ(Logo::is_sound, 1);
    EXPECT_EQ(e().prefs().getInt("is_sound", -1), 1);
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(picture(setPanels()[0]), "app/btn_on");
    // Off again: the relaunched title stays silent.
    tap("btn_press");
    launchTitle();
    EXPECT_EQ(Logo::is_sound, 0);
    // A play count of 0 shows the music was never started, which isPlaying() alone could not tell
    // from started and stopped.
    EXPECT_EQ(logo()->as_bg->playCount(), 0);
}

// Just 1 counts as on: 5 is drawn as off, and a press then gives 1. The music is stopped first so
// that the press has to start it.
TEST_F(PanelTest, AnyValueOtherThanOneSwitchesSoundOn) {
    Logo::is_sound = 5;
    music()->stop();
    logo()->btnSet();
    frames(1);
    EXPECT_EQ(picture(setPanels()[0]), "app/btn_off");
    setPanels()[0]->btnPress();
    EXPECT_EQ(Logo::is_sound, 1);
    EXPECT_TRUE(music()->isPlaying());
}

// The switch value is shared, the picture belongs to each panel. The second panel turns 1 into 0
// and redraws itself; the first still shows on, but its press works from the shared 0 and so gives
// 1, not 0.
TEST_F(PanelTest, TwoPanelsShareTheSwitchAndEachRedrawsOnlyItself) {
    logo()->btnSet();
    logo()->btnSet();
    frames(1);
    auto panels = setPanels();
    ASSERT_EQ(panels.size(), 2u);
    panels[1]->btnPress();
    EXPECT_EQ(Logo::is_sound, 0);
    EXPECT_EQ(picture(panels[1]), "app/btn_off");
    EXPECT_EQ(picture(panels[0]), "app/btn_on");  // stale until used
    panels[0]->btnPress();
    EXPECT_EQ(Logo::is_sound, 1);
    EXPECT_EQ(picture(panels[0]), "app/btn_on");
}

TEST_F(PanelTest, CloseRemovesThePanel) {
    tap("btn_set");
    ASSERT_EQ(setPanels().size(), 1u);
    tap("btn_close");
    EXPECT_TRUE(setPanels().empty());
    EXPECT_EQ(ui("set_layer"), nullptr);
    EXPECT_TRUE(music()->isPlaying());
}

TEST_F(PanelTest, PanelWithoutMusicStillSwitches) {
    // Made straight from the prefab, without btnSet, so no music source is handed over and the
    // press has to cope with that.
    eng::GameObject* p = scene().instantiate("Pre/set_layer", logo()->other_layer.get(), {0, 0, 0});
    frames(1);
    p->get<SetLayer>()->btnPress();
    EXPECT_EQ(Logo::is_sound, 0);
    EXPECT_TRUE(music()->isPlaying());  // not handed over, not touched
}

TEST_F(PanelTest, TipPanelShowsItsTextAndBothButtonsOnlyClose) {
    // Each pass opens a new tip, because the button before it closed the last one.
    for (const char* button : {"btn_ts_close", "btn_video"}) {
        Logo::makeTS(logo()->other_layer.get(), "今日已打坐，明日再來。");
        frames(1);
        eng::GameObject* tip = ui("ts_layer");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->parent(), logo()->other_layer.get());
        EXPECT_EQ(tip->child("txt")->get<eng::Text>()->text, "今日已打坐，明日再來。");
        // Counted just before the tap, so calls made earlier by the title start do not matter.
        size_t calls = hostCalls().size();
        tap(button);
        EXPECT_EQ(ui("ts_layer"), nullptr) << button;
        EXPECT_EQ(hostCalls().size(), calls) << button;  // no video is asked for
    }
}

TEST_F(PanelTest, SecondPageIsReachedFromTheFirstAndLeadsBack) {
    tap("btn_set");
    SetLayer* set = setPanels()[0];
    eng::GameObject& root = set->gameObject();
    EXPECT_FALSE(root.child("page2")->activeSelf());
    tap("btn_more");
    EXPECT_EQ(set->page(), 2);
    // Page one's controls are hidden while page two shows.
    for (const char* name : SetLayer::kPage1) EXPECT_FALSE(root.child(name)->activeInHierarchy()) << name;
    EXPECT_EQ(root.child("panel")->child("sheet")->get<eng::Image>()->size.y, SetLayer::sheetSize(2).y);
    tap("btn_back");
    EXPECT_EQ(set->page(), 1);
    EXPECT_FALSE(root.child("page2")->activeSelf());
    tap("btn_press");  // the sound switch answers again
    EXPECT_EQ(Logo::is_sound, 0);
    tap("btn_more");
    tap("btn_close");  // closes from the second page too
    EXPECT_TRUE(setPanels().empty());
}

TEST_F(PanelTest, EverySwitchOfTheSecondPageIsSavedAndKeptAfterARestart) {
    struct Case {
        const char* button;
        const char* key;
        // A pointer to member, so each check reads the field through progress() afresh, also after
        // the restart.
        int shell::Progress::*field;
        int usual, changed;
        const char* label;  // shown once changed
    };
    const Case cases[] = {
        {"btn_text_size", "text_size", &shell::Progress::text_size, 0, 1, "大字"},
        {"btn_fewer_flashes", "fewer_flashes", &shell::Progress::fewer_flashes, 0, 1, "開"},
        {"btn_road_speed", "road_speed", &shell::Progress::road_speed, 1, 2, "兩倍"},
        {"btn_gentle_battle", "gentle_battle", &shell::Progress::gentle_battle, 0, 1, "開"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each row ends by tapping its button back to the usual value, so the next row starts from
        // an unchanged save.
        EXPECT_EQ(shell::progress().*c.field, c.usual);
        tap("btn_set");
        tap("btn_more");
        tap(c.button);
        EXPECT_EQ(shell::progress().*c.field, c.changed);
        EXPECT_EQ(e().prefs().getInt(c.key, -1), c.changed);
        EXPECT_EQ(ui(c.button)->child("txt")->get<eng::Text>()->text, c.label);
        launchTitle();  // a new start of the program
        EXPECT_EQ(shell::progress().*c.field, c.changed);
        tap("btn_set");
        tap("btn_more");
        EXPECT_EQ(ui(c.button)->child("txt")->get<eng::Text>()->text, c.label);
        // With two values per switch the second tap returns to the first: road_speed goes 1, 2, 1.
        tap(c.button);  // and back
        EXPECT_EQ(shell::progress().*c.field, c.usual);
        EXPECT_EQ(e().prefs().getInt(c.key, -1), c.usual);
        tap("btn_close");
    }
}

// Volumes run from 0 to 4 and each step is a quarter of full level, so 4 gives 1, 3 gives 0.75 and
// 2 gives 0.5.
TEST_F(PanelTest, VolumeStepsReachTheAudioAndSurviveARestart) {
    ASSERT_TRUE(music()->isPlaying());
    EXPECT_FLOAT_EQ(e().audio().level(*music()), 1);
    tap("btn_set");
    tap("btn_more");
    tap("btn_music_down");
    EXPECT_EQ(shell::progress().music_volume, 3);
    EXPECT_FLOAT_EQ(e().audio().level(*music()), 0.75f);
    // From 3, three taps reach 0 and the other two must change nothing.
    for (int i = 0; i < 5; ++i) tap("btn_music_down");  // stops at silence
    EXPECT_EQ(shell::progress().music_volume, 0);
    EXPECT_EQ(e().audio().level(*music()), 0);
    EXPECT_TRUE(music()->isPlaying());  // quiet, not stopped: the switch stays the sound's own
    tap("btn_music_up");
    tap("btn_music_up");
    tap("btn_effects_down");
    EXPECT_FLOAT_EQ(e().audio().level(*music()), 0.5f);
    // gain(false) follows the effects volume: one step down from 4 leaves 3, or 0.75, while the
    // music stays at its own 0.5.
    EXPECT_FLOAT_EQ(e().audio().gain(false), 0.75f);
    // From 3 the first tap reaches 4 and two more are ignored.
    for (int i = 0; i < 3; ++i) tap("btn_effects_up");  // stops at full
    EXPECT_EQ(shell::progress().effects_volume, 4);
    tap("btn_effects_down");
    launchTitle();
    EXPECT_EQ(shell::progress().music_volume, 2);
    EXPECT_EQ(shell::progress().effects_volume, 3);
    EXPECT_FLOAT_EQ(e().audio().level(*music()), 0.5f);
    EXPECT_FLOAT_EQ(e().audio().gain(false), 0.75f);
    // The sound switch still silences it all.
    tap("btn_set");
    tap("btn_press");
    // The switch overrides the volume: the level was 0.5 just before and is exactly 0 now.
    EXPECT_EQ(e().audio().level(*music()), 0);
}
