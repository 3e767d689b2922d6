// The keys page: a pressed key bound, swapped or refused with a line that
// says so, saved and back after a restart; the defaults again on reset or
// from a damaged save; a wait that ends with its panel.
#include <SDL.h>

#include "shell/KeysLayer.h"
#include "shell/Progress.h"
#include "shell_fixture.h"

using eng::Action;
using eng::Captured;
using shelltest::ShellTest;

namespace {
struct KeysTest : ShellTest {
    void SetUp() override {
        ShellTest::SetUp();
        launchTitle();
        open();
    }
    void launchTitle() {
        launch();
        e().prefs().setInt("has_agree", 1);
        e().loadSceneNow("Logo");
        frames(1);
    }
    // As a player reaches it: 設定, 更多設定, then 按鍵's 更改.
    void open() {
        tap("btn_set");
        tap("btn_more");
        tap("btn_keys");
        ASSERT_NE(ui("txt_status"), nullptr);
    }
    std::string cell(Action a, int s) { return text(KeysLayer::cellName(a, s) + "/txt"); }
    void press(Action a, int s) { tap(KeysLayer::cellName(a, s)); }
    void key(int k) {
        e().deliverCapture({Captured::Key, k});
        frames(1);
    }
    std::string status() { return text("txt_status"); }
};
}  // namespace

TEST_F(KeysTest, APressedKeyIsBoundSavedAndBackAfterARestart) {
    EXPECT_EQ(cell(Action::Left, 0), "A");
    EXPECT_EQ(cell(Action::Left, 1), "←");
    EXPECT_EQ(cell(Action::Left, eng::kPadSlot), "十字左");
    press(Action::Left, 0);
    EXPECT_EQ(cell(Action::Left, 0), "？");
    EXPECT_NE(status().find("「向左」：請按下新的鍵"), std::string::npos) << status();
    key(SDLK_j);
    EXPECT_EQ(status(), "「向左」改為 J。");
    EXPECT_EQ(cell(Action::Left, 0), "J");
    EXPECT_EQ(e().inputMap.forKey(SDLK_j), Action::Left);
    EXPECT_EQ(e().inputMap.forKey(SDLK_a), std::nullopt);
    EXPECT_EQ(e().prefs().getInt("key_map6", 0), SDLK_j);

    launchTitle();  // a new start of the program
    EXPECT_EQ(e().inputMap.forKey(SDLK_j), Action::Left);
    EXPECT_EQ(e().inputMap.forKey(SDLK_a), std::nullopt);
    open();
    EXPECT_EQ(cell(Action::Left, 0), "J");
}

TEST_F(KeysTest, SwapsRefusalsAndCancelsSayWhatHappened) {
    struct Case {
        Action a;
        int slot;
        Captured press;
        const char* says;
        bool changed;
    } cases[] = {
        {Action::Left, 0, {Captured::Key, SDLK_d}, "D 原屬「向右」，兩者互換：「向右」改為 A。", true},
        {Action::Pause, 1, {Captured::Key, SDLK_w}, "W 已是「向上」的鍵；這格空著，無從互換。", false},
        {Action::Up, 0, {Captured::Key, SDLK_F11}, "F11 留作他用", false},
        {Action::Up, 0, {Captured::Cancelled}, "沒有變更。", false},
        {Action::Confirm, eng::kPadSlot, {Captured::Button, SDL_CONTROLLER_BUTTON_Y}, "「確定」改為 Y。", true},
        // an arrow in a sentence is named, not drawn
        {Action::Left, 0, {Captured::Key, SDLK_RIGHT}, "方向鍵右 原屬「向右」，兩者互換：「向右」改為 A。", true},
    };
    for (const Case& c : cases) {
        e().inputMap = eng::InputMap::defaults();
        const std::vector<int> before = e().inputMap.toInts();
        press(c.a, c.slot);
        e().deliverCapture(c.press);
        frames(1);
        EXPECT_NE(status().find(c.says), std::string::npos) << status();
        EXPECT_EQ(e().inputMap.toInts() != before, c.changed) << c.says;
        EXPECT_FALSE(e().capturing()) << c.says;
    }
    // A controller button on a key's cell: said, and the wait goes on.
    press(Action::Up, 1);
    e().deliverCapture({Captured::Button, SDL_CONTROLLER_BUTTON_A});
    frames(1);
    EXPECT_NE(status().find("這一格要鍵盤上的鍵"), std::string::npos) << status();
    EXPECT_TRUE(e().capturing());
    key(SDLK_i);
    EXPECT_EQ(e().inputMap.forKey(SDLK_i), Action::Up);
    // There the controller's back button cancels, as Esc does.
    press(Action::Up, 1);
    e().deliverCapture({Captured::Button, SDL_CONTROLLER_BUTTON_B});
    frames(1);
    EXPECT_FALSE(e().capturing());
    EXPECT_EQ(status(), "沒有變更。");
    // Back's Esc stays: its cell does not even wait.
    press(Action::Back, 0);
    EXPECT_FALSE(e().capturing());
    EXPECT_NE(status().find("Esc 一定是返回"), std::string::npos) << status();
}

TEST_F(KeysTest, ResetAndADamagedSaveGiveTheDefaults) {
    press(Action::Down, 0);
    key(SDLK_k);
    tap("btn_keys_reset");
    EXPECT_TRUE(e().inputMap == eng::InputMap::defaults());
    EXPECT_EQ(cell(Action::Down, 0), "S");
    EXPECT_EQ(e().prefs().getInt("key_map3", -1), 0);
    launchTitle();
    EXPECT_TRUE(e().inputMap == eng::InputMap::defaults());
    open();

    // A stored map with a key bound twice: the defaults, said once in the log,
    // and the store left as it was.
    press(Action::Down, 0);
    key(SDLK_k);
    e().prefs().setInt("key_map0", SDLK_k);
    launchTitle();
    EXPECT_TRUE(e().inputMap == eng::InputMap::defaults());
    EXPECT_TRUE(logged("the saved key map is damaged"));
    EXPECT_EQ(e().prefs().getInt("key_map0", 0), SDLK_k);
}

TEST_F(KeysTest, AWaitEndsWithItsPanel) {
    press(Action::Right, 0);
    ASSERT_TRUE(e().capturing());
    EXPECT_TRUE(content::closeTopPanel(e()));  // the back key, had it not been captured
    frames(1);
    EXPECT_EQ(ui("txt_status"), nullptr);
    EXPECT_TRUE(visible("btn_keys"));  // back on the settings' second page
    EXPECT_FALSE(e().capturing());
    EXPECT_FALSE(e().deliverCapture({Captured::Key, SDLK_j}));  // nobody hears it
    EXPECT_EQ(e().inputMap.forKey(SDLK_j), std::nullopt);
}
