// A large opaque picture read a band of rows at a time straight into YUV
// planes: the same planes as its whole pixels converted, from a worker or
// the drawing thread alike, and the painter holds and draws them.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/picture_files.h"
#include "engine/render_painter.h"
#include "render_util.h"

using namespace eng;
using namespace render_test;

namespace {

// Writes PNG files and follows them through three layers: the plane decoder alone, the shared
// decoder that works ahead, and a painter that draws the result. The first is compared byte for
// byte with a whole picture converted by SDL, the second by what it hands back for each kind of
// request, the third by the bytes it holds and the colours on the surface. The shared decoder
// keeps its state between tests, so a test that counts held bytes has to empty it first.
struct PlanesDecode : RenderTest {};

// Depends on the position alone, so each run writes the same picture, while neighbouring pixels
// differ enough that a band put down a row or a column off shows up in the comparison. The top
// byte is forced to full alpha.
Uint32 noise(int x, int y) {
    unsigned v = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    v ^= v >> 13;
    return 0xFF000000u | (v & 0xFFFFFFu);
}

// An 8-bit RGB file (no alpha), as the art tools save opaque pictures.
bool writeRgb(const std::string& file, int w, int h, Uint32 (*at)(int, int)) {
    // Three bytes a pixel with no padding between rows, which is why the row stride given to
    // libpng below is w * 3.
    std::vector<uint8_t> px(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 c = at(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
        }
    png_image img;
    // libpng's simplified interface wants the struct zeroed and its version set before use;
    // leftover stack bytes would be taken for live state.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&img, file.c_str(), 0, px.data(), w * 3, nullptr) != 0;
}

// What the pixels decoded whole give, converted in one piece.
std::vector<uint8_t> wholeConverted(const std::string& file, int& w, int& h) {
    SDL_Surface* s = decodePng(file);
    if (!s) return {};
    w = s->w;
    h = s->h;
    // One full plane of brightness, then two chroma planes with both sides halved and rounded up.
    // For 601x515 that is 309515 + 2 * 301 * 258 = 464831 bytes; rounding down would leave no room
    // for the odd column and row.
    std::vector<uint8_t> out(size_t(w) * h + 2 * size_t((w + 1) / 2) * size_t((h + 1) / 2));
    // Comes before the conversion because SDL's YUV mode is a global setting, and planes made in
    // another range would differ in nearly every byte.
    useFullRangeYuv();
    // The pitch passed is that of the brightness plane; SDL works out the chroma pitch from it as
    // (w + 1) / 2.
    EXPECT_EQ(SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_IYUV, out.data(), w), 0);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST_F(PlanesDecode, BandsGiveThePlanesOfTheWholePixelsAndOnlyForLargeOpaqueFiles) {
    const std::string dir = tempDir("planes");
    // Odd sizes: the last band, column and chroma row are partial.
    for (auto [w, h] : {std::pair{601, 515}, {1080, 1920}, {513, 2001}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::string f = dir + "/rgb.png";
        ASSERT_TRUE(writeRgb(f, w, h, noise));
        Planes p;
        std::string err;
        ASSERT_TRUE(decodePngPlanes(f, p, &err)) << err;
        int ww = 0, hh = 0;
        const std::vector<uint8_t> whole = wholeConverted(f, ww, hh);
        EXPECT_EQ(p.w, w);
        EXPECT_EQ(p.h, h);
        // Only serves the message: an index below w * h lies in the brightness plane, a higher one
        // in chroma. The comparison after it also catches a difference in length.
        size_t first = 0;
        while (first < whole.size() && first < p.data.size() && whole[first] == p.data[first]) ++first;
        EXPECT_TRUE(p.data == whole) << "differs from the whole picture converted, first at byte " << first << " of "
                                     << whole.size();
    }
    // A refusal comes in two kinds. A file that merely does not suit planes gives false with no
    // error text, so a caller can go on to decode it another way; a suitable file that breaks off
    // gives false with an error.
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make;
        bool damaged;
    } cases[] = {
        {"with alpha",
         [](const std::string& f) {
             SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 600, 600, 32, SDL_PIXELFORMAT_ARGB8888);
             // Each pixel is fully opaque, yet the file must still be refused.
             SDL_FillRect(s, nullptr, 0xFF336699u);
             const bool ok = writePng(s, f);
             SDL_FreeSurface(s);
             return ok;
         },
         false},
        {"too small to be worth it", [](const std::string& f) { return writeRgb(f, 500, 500, noise); }, false},
        {"not a picture", [](const std::string& f) { return bool(std::ofstream(f) << "no picture here"); }, false},
        {"cut short",
         [](const std::string& f) {
             if (!writeRgb(f, 700, 700, noise)) return false;
             // Half the file keeps the header whole, so the picture looks large and opaque and
             // fails only once rows are being read. The planes begun by then must not be left in
             // p.
             std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
             return true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = dir + "/other.png";
        ASSERT_TRUE(c.make(f));
        Planes p;
        std::string err;
        EXPECT_FALSE(decodePngPlanes(f, p, &err));
        EXPECT_TRUE(p.data.empty());
        EXPECT_EQ(!err.empty(), c.damaged) << err;
    }
}

TEST_F(PlanesDecode, TheDecoderHandsPlanesToWhoAsksForThemAndPixelsOtherwise) {
    const std::string dir = tempDir("planes_ahead");
    const std::string f = dir + "/bg.png";
    ASSERT_TRUE(writeRgb(f, 1080, 1920, noise));
    // Brightness takes a byte a pixel and the two chroma planes a quarter each: 3110400 bytes,
    // against 8294400 for the same picture as 32-bit pixels.
    const size_t planarBytes = 1080u * 1920u * 3 / 2;
    auto& dec = PictureDecoder::shared();
    // Pictures left waiting by an earlier test would make the wait below end at once and spoil the
    // byte count.
    dec.dropUntaken();
    // Wanted as planes: decoded so on a worker, and waiting as planes.
    dec.want({{f, 0, 0, true}});
    // Gives the worker up to three seconds, leaving as soon as anything is held; a decode that
    // never comes fails the check after it and does not hang the run.
    for (int i = 0; i < 300 && dec.heldBytes() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dec.heldBytes(), planarBytes);
    Planes p;
    int fw = 0, fh = 0;
    std::string err;
    // No surface comes back because the picture went into p; err stays the way to tell that from a
    // failure.
    EXPECT_EQ(dec.take(f, &err, &fw, &fh, &p), nullptr);
    EXPECT_EQ(p.data.size(), planarBytes);
    EXPECT_EQ(fw, 1080);
    EXPECT_EQ(fh, 1920);
    // Decoded here: planes for a size that needs no shrinking, pixels for one
    // drawn at half, and for a caller that takes no planes.
    EXPECT_EQ(dec.take(f, &err, nullptr, nullptr, &p, 1000, 1800), nullptr);
    EXPECT_EQ(p.data.size(), planarBytes);
    // The first pair would take planes but draws at 540x960, exactly half, so it gets a surface
    // already shrunk. The second passes no planes and size 0, meaning no size is asked for, and
    // gets all 1080 columns.
    for (auto [planes, w] : {std::pair{&p, 540}, {static_cast<Planes*>(nullptr), 0}}) {
        SDL_Surface* s = dec.take(f, &err, nullptr, nullptr, planes, w, w * 16 / 9);
        ASSERT_NE(s, nullptr) << err;
        EXPECT_EQ(s->w, w ? w : 1080);
        SDL_FreeSurface(s);
    }
}

TEST_F(PlanesDecode, APainterHoldsAnOpaqueFileAsPlanesAndDrawsItsColours) {
    auto e = headlessEngine(1080, 1920);
    const std::string dir = tempDir("planes_painter");
    // Red grows across, green grows down and blue stays at 128, so a swapped channel or axis is
    // seen. The change is slow enough for halved chroma to stay within the tolerance of 3; at
    // 540,960 the colour wanted is 127,127,128.
    auto gradient = [](int x, int y) {
        return Uint32(0xFF000000u | Uint32(x * 255 / 1079) << 16 | Uint32(y * 255 / 1919) << 8 | 0x80u);
    };
    ASSERT_TRUE(writeRgb(dir + "/bg.png", 1080, 1920, +gradient));
    e->pictures().add("bg", dir + "/bg.png");
    buildScene(*e, "S", [](Scene& s) {
        GameObject* cv = s.create("canvas");
        cv->add<Canvas>();
        GameObject* o = s.create("bg", cv);
        auto* im = o->add<Image>();
        im->size = {1080, 1920};
        im->picture = "bg";
    });
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    {
        Painter painter(r);
        painter.streamPictures = true;
        painter.compactOpaque = true;
        painter.draw(*e);
        ASSERT_EQ(painter.texturesLoaded(), 1u);
        EXPECT_EQ(painter.textureBytes(), 1080u * 1920u * 3 / 2);
        // The planes have moved to the painter, so the decoder must not go on holding a second
        // copy of them.
        EXPECT_EQ(PictureDecoder::shared().heldBytes(), 0u);
        for (auto [x, y] : {std::pair{10, 10}, {540, 960}, {1070, 1910}}) {
            const Uint32 want = gradient(x, y);
            Uint8 cr, cg, cb, ca;
            // Unpacked through the surface's own format, as RGBA32 fixes the order of bytes in
            // memory and not the shifts within a Uint32.
            SDL_GetRGBA(static_cast<Uint32*>(surf->pixels)[y * (surf->pitch / 4) + x], surf->format, &cr, &cg, &cb,
                        &ca);
            EXPECT_NEAR(cr, int(want >> 16 & 0xFF), 3) << x << "," << y;
            EXPECT_NEAR(cg, int(want >> 8 & 0xFF), 3) << x << "," << y;
            EXPECT_NEAR(cb, int(want & 0xFF), 3) << x << "," << y;
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
}
