// The card a second copy shows: drawn with the game's own font, so its text
// reads where a system message box would show boxes.
#include <gtest/gtest.h>

#include "engine/message_card.h"
#include "engine/text_render.h"

namespace {

// Pixels of the ink colour inside a rectangle.
int inkIn(SDL_Surface* s, SDL_Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Uint8 cr, cg, cb;
            SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &cr, &cg, &cb);
            n += cr < 110 && cg < 110 && cb < 110;
        }
    return n;
}

TEST(MessageCard, TheTextAndTheButtonAreDrawnAtEveryScale) {
    eng::setFontAssetsDir(JH_ASSETS_DIR);
    ASSERT_TRUE(eng::fontAvailable());
    for (float scale : {1.0f, 2.0f}) {
        SDL_Rect button{};
        SDL_Surface* s =
            eng::drawMessageCard({"江湖路", "江湖路已經在執行，用的是同一份存檔。", "確定"}, scale, &button);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, int(520 * scale));
        // The text band holds glyphs (not one blank or boxed line of the frame).
        const int band = inkIn(s, {int(40 * scale), int(60 * scale), int(440 * scale), int(80 * scale)});
        EXPECT_GT(band, int(400 * scale * scale)) << "scale " << scale;
        EXPECT_GT(button.w, 0);
        EXPECT_LE(button.x + button.w, s->w);
        EXPECT_LE(button.y + button.h, s->h);
        SDL_FreeSurface(s);
    }
    // A long folder name wraps to more lines than the room above the button:
    // the card grows, and no line runs under the button.
    for (float scale : {1.0f, 2.0f}) {
        SDL_Rect button{};
        SDL_Surface* tall = eng::drawMessageCard(
            {"江湖路",
             "找不到遊戲的資料夾。遊戲找過：\n/home/player/games/jianghu-road-1.0/share/games/jianghu/"
             "assets-folder-that-is-gone\n請重新安裝遊戲。",
             "確定"},
            scale, &button);
        ASSERT_NE(tall, nullptr);
        EXPECT_GT(tall->h, int(260 * scale));
        EXPECT_LE(button.y + button.h, tall->h - int(16 * scale));
        EXPECT_EQ(inkIn(tall, button), 0) << "text under the button at scale " << scale;
        const SDL_Rect lastLine{int(40 * scale), button.y - int(42 * scale), int(440 * scale), int(38 * scale)};
        EXPECT_GT(inkIn(tall, lastLine), int(100 * scale * scale)) << "the last line shows above the button";
        SDL_FreeSurface(tall);
    }
    SDL_Surface* empty = eng::drawMessageCard({"江湖路", "", "確定"}, 1.0f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(inkIn(empty, {40, 60, 440, 80}), 0);
    SDL_FreeSurface(empty);
}

}  // namespace
