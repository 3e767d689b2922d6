// What the start tells about the save is shown over the title for 12 s: it
// must leave the game's name and the agreement whole.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/engine_fixture.h"
#include "content/content.h"
#include "engine/render.h"

namespace {

// Starts the game from a clean save and from the same save with a broken line, and compares the
// two title screenshots pixel by pixel. Both starts use one window size, so the pictures line up.
// The area to compare is asked of the engine that is running at that moment, which is the one from
// the latest start.
struct TitleNoticeTest : testfix::EngineTest {
    void SetUp() override {
        content::identify(opts);
        opts.width = 540;
        opts.height = 960;
    }
    // The title as drawn after a start from `save`, as a picture.
    SDL_Surface* titleFrom(const std::string& save, const std::string& shot) {
        std::filesystem::create_directories(dir);
        // The save has to be on disk before makeEngine; the unnamed stream closes at the end of
        // this statement, so the text is fully written by then.
        std::ofstream(dir + "/prefs.txt", std::ios::binary) << save;
        makeEngine();
        content::registerAll(e());
        e().loadSceneNow("Logo");
        frames(3);
        EXPECT_TRUE(eng::writeShot(e(), dir + "/" + shot));
        // The surface belongs to the caller, who frees it; it is null if the picture could not be
        // loaded.
        return IMG_Load((dir + "/" + shot).c_str());
    }
    // Pixels that differ between two pictures inside what `name` covers.
    int differIn(SDL_Surface* a, SDL_Surface* b, const std::string& name) {
        eng::Vec2 c, s;
        EXPECT_TRUE(e().canvasRect(*ui(name), c, s)) << name;
        // The canvas's y grows upwards and the screen's downwards, so the top left corner adds
        // half the height: a 100 by 40 box centred on 0,0 runs from -50,20 to 50,-20.
        const eng::Vec2 tl = e().canvasToScreen({c.x - s.x / 2, c.y + s.y / 2});
        const eng::Vec2 br = e().canvasToScreen({c.x + s.x / 2, c.y - s.y / 2});
        // Both become four bytes a pixel, so one 32-bit comparison covers a whole pixel, and
        // pitch, which is in bytes, is divided by 4 to step a row.
        SDL_Surface* pa = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* pb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
        int n = 0;
        // The box is clipped to the first picture, so the second must be at least as large.
        for (int y = std::max(0, int(tl.y)); y < std::min(pa->h, int(br.y)); ++y)
            for (int x = std::max(0, int(tl.x)); x < std::min(pa->w, int(br.x)); ++x) {
                const auto* ra = static_cast<const uint32_t*>(pa->pixels) + y * (pa->pitch / 4);
                const auto* rb = static_cast<const uint32_t*>(pb->pixels) + y * (pb->pitch / 4);
                n += ra[x] != rb[x];
            }
        SDL_FreeSurface(pa);
        SDL_FreeSurface(pb);
        return n;
    }
};

TEST_F(TitleNoticeTest, TheDamagedSaveNoticeLeavesTheNameAndTheAgreementWhole) {
    struct Case {
        const char* why;
        std::string kept;  // the clean lines of the save
        const char* shown;
    };
    const Case cases[] = {
        {"agreed: the title", "has_agree=1\ncell_count=400\n", "title_name"},
        {"the agreement lost with the damage", "cell_count=400\n", "txt_agree_title"},
    };
    for (const Case& c : cases) {
        const std::string head = "# jianghu prefs 1\n" + c.kept;
        SDL_Surface* clean = titleFrom(head, "clean.png");
        // Made second, so that the notice and the layout read below come from the start with the
        // broken line.
        SDL_Surface* told = titleFrom(head + "%%%\n", "told.png");
        ASSERT_TRUE(clean && told) << IMG_GetError();
        ASSERT_NE(e().notice().find("存檔損壞"), std::string::npos) << "the notice is up: " << e().notice();
        ASSERT_TRUE(visible(c.shown)) << c.why;
        // Proves that the notice reached the picture, without which the zero counts below would
        // mean nothing; 5000 is about one per cent of the 540x960 window.
        EXPECT_GT(differIn(clean, told, "bg"), 5000) << c.why << ": the notice is drawn";
        EXPECT_EQ(differIn(clean, told, c.shown), 0) << c.why << ": the notice covers " << c.shown;
        EXPECT_EQ(differIn(clean, told, "btn_start"), 0) << c.why;
        SDL_FreeSurface(clean);
        SDL_FreeSurface(told);
    }
}

}  // namespace
