// A smaller copy of a picture is drawn in its place only where it covers the
// size drawn, and only as its list says it is; otherwise the file itself.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/picture_files.h"
#include "engine/render_painter.h"
#include "render_util.h"

using namespace eng;
using namespace render_test;

namespace {

// Draws a single picture through a software renderer and reads the pixel at the centre to learn
// which file was decoded, since the full picture is one solid colour and its smaller copy another.
// Each case writes its own list, points the shared decoder at both folders, builds an engine with
// the case's window and draws once. The decoder is shared across tests, so the folders set here
// have to be cleared when a test ends.
struct CopyDecode : RenderTest {
    void TearDown() override {
        PictureDecoder::shared().useCopies("", "");  // none for the tests after
        RenderTest::TearDown();
    }
};

bool writeSolid(const std::string& file, int side, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    const bool ok = writePng(s, file);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

TEST_F(CopyDecode, ACopyStandsInOnlyWhereItCoversTheSizeDrawnAndIsAsListed) {
    constexpr Uint32 kFile = 0xFFC00000u, kCopy = 0xFF00A000u;
    const std::string dir = tempDir("copies");
    std::filesystem::create_directories(dir + "/pics/ui");
    std::filesystem::create_directories(dir + "/small/ui");
    ASSERT_TRUE(writeSolid(dir + "/pics/ui/pic.png", 1200, kFile));
    ASSERT_TRUE(writeSolid(dir + "/small/ui/pic.png", 300, kCopy));
    // The image asks for 600 canvas units. In a 540x960 window that is 300 pixels, which the
    // 300-pixel copy just covers; at 1080x1920 it is 600, so the copy would be stretched.
    struct Case {
        const char* what;
        int screenW, screenH;
        const char* listed;
        Uint32 want;
    } cases[] = {
        {"covers: drawn 300x300 in the default window", 540, 960, "ui/pic 300 300 1200 1200", kCopy},
        {"too small for a window twice the size", 1080, 1920, "ui/pic 300 300 1200 1200", kFile},
        {"the copy is not the size listed", 540, 960, "ui/pic 320 320 1200 1200", kFile},
        {"a path out of the folder", 540, 960, "ui/../ui/pic 300 300 1200 1200", kFile},
        {"no list", 540, 960, nullptr, kFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list of the case before would otherwise still be there, and the case without a list
        // would pick it up.
        std::filesystem::remove(dir + "/small/copies.txt");
        if (c.listed) std::ofstream(dir + "/small/copies.txt") << "# path w h fileW fileH\n" << c.listed << "\n";
        // The result tells only whether a list was read. The cases with a bad entry still expect
        // true, and their entry shows as refused only in the colour drawn.
        ASSERT_EQ(PictureDecoder::shared().useCopies(dir + "/pics", dir + "/small"), c.listed != nullptr);
        Engine* e = headlessEngine(c.screenW, c.screenH);
        e->pictures().add("ui/pic", dir + "/pics/ui/pic.png");
        buildScene(*e, "S", [](Scene& s) {
            GameObject* cv = s.create("canvas");
            cv->add<Canvas>();
            GameObject* o = s.create("pic", cv);
            auto* im = o->add<Image>();
            im->size = {600, 600};
            im->picture = "ui/pic";
        });
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, c.screenW, c.screenH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
        {
            // The inner block ends the painter before its renderer is destroyed, so nothing it
            // holds outlives the renderer.
            Painter painter(r);
            painter.streamPictures = true;  // as the window: decoded ahead at the size drawn
            painter.draw(*e);
            const Uint32 centre =
                static_cast<const Uint32*>(surf->pixels)[(c.screenH / 2) * (surf->pitch / 4) + c.screenW / 2];
            EXPECT_EQ(centre, c.want) << std::hex << centre;
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surf);
    }
}
