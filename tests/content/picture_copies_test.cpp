// The title's pictures at the default window's size (assets/pictures_small,
// made by tools/art/small.py): each copy is its picture as it is now, and a
// fresh title in the default window has one for every picture it draws, so
// a redrawn picture or a moved title cannot quietly show stale art or lose
// the quick start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/engine_fixture.h"
#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/engine.h"
#include "engine/picture_files.h"
#include "engine/render_painter.h"

namespace {

// Leaves out the base's makeEngine, so a test that only compares files runs without an engine and
// one that draws makes its own from these options.
struct PictureCopies : testfix::EngineTest {
    void SetUp() override {
        content::identify(opts);
        opts.width = 540;
        opts.height = 960;
    }
};

// Mean difference of two same-sized pictures' premultiplied channels, 0-255.
double meanDifference(SDL_Surface* a, SDL_Surface* b) {
    // Each colour is weighted by its own alpha, so colour hidden under a fully transparent pixel
    // adds nothing. An opaque white pixel against a transparent one adds 255 for alpha and 255 for
    // each colour, a mean of 255. Both surfaces must hold 32-bit pixels with alpha in the top
    // byte, and b must be at least as large as a, whose size bounds the loops.
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond the
        // width.
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + size_t(y) * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + size_t(y) * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            const int aa = int(ra[x] >> 24), ab = int(rb[x] >> 24);
            sum += std::abs(aa - ab);
            for (int sh : {0, 8, 16})
                sum += std::abs(int((ra[x] >> sh) & 0xFF) * aa - int((rb[x] >> sh) & 0xFF) * ab) / 255.0;
        }
    }
    return sum / (4.0 * a->w * a->h);
}

}  // namespace

TEST_F(PictureCopies, EachCopyIsItsPictureAsItIsNow) {
    const std::string assets = eng::findAssetsDir();
    std::ifstream list(assets + "/pictures_small/copies.txt");
    ASSERT_TRUE(list) << "tools/art/generate.py writes the copies' list";
    int copies = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string path;
        int w = 0, h = 0, fw = 0, fh = 0;
        // A row holds the path, the copy's width and height, then the full picture's width and
        // height when the copy was made.
        ASSERT_TRUE(row >> path >> w >> h >> fw >> fh) << line;
        ++copies;
        std::string err;
        SDL_Surface* full = eng::decodePng(assets + "/pictures/" + path + ".png", &err);
        SDL_Surface* copy = eng::decodePng(assets + "/pictures_small/" + path + ".png", &err);
        ASSERT_TRUE(full && copy) << path << ": " << err;
        EXPECT_EQ(full->w, fw) << path << ": the picture was redrawn at another size; run tools/art/generate.py";
        EXPECT_EQ(full->h, fh) << path;
        EXPECT_EQ(copy->w, w) << path;
        EXPECT_EQ(copy->h, h) << path;
        // A wrong size has already failed above. Comparing pixels then would mean little and could
        // read past the smaller surface.
        if (full->w == fw && full->h == fh && copy->w == w && copy->h == h) {
            // As the game would shrink the picture itself, to within resampling.
            SDL_Surface* own = eng::scaledCopy(full, w, h);
            ASSERT_NE(own, nullptr);
            // The limit is 2 on a scale of 255, under one percent on average.
            EXPECT_LT(meanDifference(own, copy), 2.0) << path << ": the copy is stale; run tools/art/generate.py";
            SDL_FreeSurface(own);
        }
        SDL_FreeSurface(full);
        SDL_FreeSurface(copy);
    }
    // Without this floor, a list with no rows would pass, as the loop would check nothing.
    EXPECT_GE(copies, 3) << "the title's background, its name and the agreement's sheet";
}

TEST_F(PictureCopies, AFreshTitleInTheDefaultWindowHasACopyForEveryPictureItDraws) {
    makeEngine();
    content::registerAll(e());
    e().loadSceneNow("Logo");
    frames(1);
    // Canvas units times this scale give window pixels.
    const float k = eng::Letterbox::fit(540, 960).scale;
    int drawn = 0;
    for (eng::GameObject* r : e().scene().roots())
        r->walk([&](eng::GameObject& o) {
            auto* im = o.get<eng::Image>();
            if (!im || im->picture.empty() || !im->enabled) return;
            const std::string* file = e().pictures().file(im->picture);
            // Inside the lambda, a failed ASSERT returns from this one object's visit only, and
            // the walk goes on.
            ASSERT_NE(file, nullptr) << im->picture;
            ++drawn;
            // Rounded up so that a partly covered pixel counts: at a scale of 0.5, 75 units are
            // 37.5 pixels and ask for 38. A negative size is measured by its magnitude.
            const int w = int(std::ceil(std::fabs(im->size.x) * k)), h = int(std::ceil(std::fabs(im->size.y) * k));
            EXPECT_TRUE(eng::PictureDecoder::shared().copyFor(*file, w, h))
                << o.name << " draws " << im->picture << " at " << w << "x" << h
                << " with no copy that covers it (tools/art/small.py)";
        });
    // Ties the result to the fresh-save screen: with the agreement hidden, the walk would not be
    // testing the title a new player sees.
    EXPECT_TRUE(e().scene().findObject("ui_logo") && e().scene().findObject("ui_logo")->activeInHierarchy())
        << "a fresh save shows the agreement";
    EXPECT_GE(drawn, 5);
}
