// The settings panel (sound switch and the opener's music) and the tip panel.
#include "shell/LayerTS.h"
#include "shell/SetLayer.h"
#include "shell_fixture.h"

using shelltest::ShellTest;

namespace {
struct PanelTest : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        e().prefs().setInt("has_agree", 1);
        e().loadSceneNow("Logo");
        frames(1);
    }
    eng::AudioSource* music() { return logo()->as_bg.get(); }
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
    EXPECT_EQ(root.localPosition, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(root.localRotation, 0);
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
    EXPECT_EQ(logo()->as_bg->playCount(), 0);
}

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
    eng::GameObject* p = scene().instantiate("Pre/set_layer", logo()->other_layer.get(), {0, 0, 0});
    frames(1);
    p->get<SetLayer>()->btnPress();
    EXPECT_EQ(Logo::is_sound, 0);
    EXPECT_TRUE(music()->isPlaying());  // not handed over, not touched
}

TEST_F(PanelTest, TipPanelShowsItsTextAndBothButtonsOnlyClose) {
    for (const char* button : {"btn_ts_close", "btn_video"}) {
        Logo::makeTS(logo()->other_layer.get(), "今日已打坐，明日再來。");
        frames(1);
        eng::GameObject* tip = ui("ts_layer");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->parent(), logo()->other_layer.get());
        EXPECT_EQ(tip->child("txt")->get<eng::Text>()->text, "今日已打坐，明日再來。");
        size_t calls = hostCalls().size();
        tap(button);
        EXPECT_EQ(ui("ts_layer"), nullptr) << button;
        EXPECT_EQ(hostCalls().size(), calls) << button;  // no video is asked for
    }
}
