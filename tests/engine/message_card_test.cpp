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
    SDL_Surface* empty = eng::drawMessageCard({"江湖路", "", "確定"}, 1.0f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(inkIn(empty, {40, 60, 440, 80}), 0);
    SDL_FreeSurface(empty);
}

}  // namespace
