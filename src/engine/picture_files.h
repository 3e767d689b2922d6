// Picture files: PNG to and from ARGB8888 surfaces, scaling to the size a
// picture is drawn at, and decoding on worker threads ahead of the frame
// that needs the pixels.
// Uses SDL2 surfaces and libpng in its source.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng {

// nullptr (and `error` set) when the file cannot be read as a PNG.
SDL_Surface* decodePng(const std::string& file, std::string* error = nullptr);
bool writePng(SDL_Surface* s, const std::string& file, std::string* error = nullptr);
// A copy of `src` at w x h, halved box-wise while more than twice too big, so
// a large picture shrunk a lot keeps every pixel's share.
SDL_Surface* scaledCopy(SDL_Surface* src, int w, int h);

// A picture as YUV 4:2:0 planes (IYUV, full range): Y w x h, then U and V,
// each (w + 1) / 2 x (h + 1) / 2.
struct Planes {
    std::vector<uint8_t> data;
    int w = 0, h = 0;
};
// From this many pixels an opaque picture is worth holding as planes.
inline constexpr size_t kPlanarPixels = 512 * 512;
// Sets SDL's conversion to full range, where it is not: the drawing thread
// does so before it asks for planes, so the decoders only read it.
void useFullRangeYuv();
// An opaque picture's file (8-bit RGB, not interlaced, of kPlanarPixels or
// more) read a band of rows at a time into planes, so its whole pixels are
// never held (the same planes as the pixels converted whole). False for any
// other file (`error` untouched) or a damaged one (`error` set).
bool decodePngPlanes(const std::string& file, Planes& out, std::string* error = nullptr);

// Background decoding. want() names the files to have ready (what was ready
// or queued and is no longer wanted is dropped); take() hands over a file's
// pixels, waiting for its decode if it is under way and decoding it on the
// calling thread if it was never wanted. Where there are no threads (a web
// build) want does nothing and take decodes. One for the process.
class PictureDecoder {
public:
    explicit PictureDecoder(int workers = 3);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;
    static PictureDecoder& shared();
    // Smaller copies of some pictures (the art tools make them for the
    // default window): `copiesDir`/copies.txt lists "path w h fileW fileH";
    // a copy is decoded in place of `picturesDir`/path.png wherever it
    // covers the size asked for. False (and nothing used) when the list
    // cannot be read.
    bool useCopies(const std::string& picturesDir, const std::string& copiesDir);
    struct Copy {
        std::string file;
        int w = 0, h = 0, fileW = 0, fileH = 0;
    };
    // The copy that would be decoded for `file` drawn at w x h, if any.
    std::optional<Copy> copyFor(const std::string& file, int w, int h);
    // A file, and the size it will be drawn at when known (0: the file's):
    // the worker shrinks it, so no full-size pixels wait to be taken.
    // `planar`: an opaque picture at its file's size comes as planes
    // (decodePngPlanes), for a renderer that holds them.
    struct Request {
        std::string file;
        int w = 0, h = 0;
        bool planar = false;
    };
    void want(const std::vector<Request>& files);
    // `fileW`, `fileH`: the size of the file (the pixels may be smaller).
    // With `planes`, a picture decoded as planes (or, decoded here, one that
    // can be, drawn at `drawW` x `drawH` or larger: 0 for the file's size)
    // comes in them, and the result is nullptr with no error.
    SDL_Surface* take(const std::string& file, std::string* error = nullptr, int* fileW = nullptr, int* fileH = nullptr,
                      Planes* planes = nullptr, int drawW = 0, int drawH = 0);
    // Nothing more is wanted: what is decoded and not taken is freed, what
    // is queued is not begun, and what a worker is on is freed when done.
    void dropUntaken();
    size_t heldBytes();  // decoded pixels waiting to be taken
    // Wanted: queued, being decoded or decoded and not yet taken.
    bool holds(const std::string& file);

private:
    struct Item {
        SDL_Surface* surf = nullptr;
        Planes planes;  // in place of surf, for a planar request
        std::string error;
        int w = 0, h = 0, fileW = 0, fileH = 0;
        bool planar = false;
        bool done = false, started = false;
        bool dropped = false;  // a worker's, no longer wanted: freed when done
    };
    void work();
    // A file's pixels for a picture drawn at w x h (0: as they are), from its
    // copy where one covers that; `fileW`, `fileH` are the file's size.
    SDL_Surface* decodeFor(const std::string& file, int w, int h, std::string* error, int* fileW, int* fileH);
    // As planes, where the file is such a picture, no copy stands for it and
    // w x h (0: the file's size) needs no shrinking.
    bool planesFor(const std::string& file, int w, int h, Planes& out, std::string* error);
    std::unordered_map<std::string, Copy> copies_;  // by the file they stand for; set before any decode
    std::mutex mu_;
    std::condition_variable cv_, doneCv_;
    std::vector<std::string> queue_;
    std::unordered_map<std::string, Item> items_;
    std::vector<std::thread> threads_;
    int workers_;
    bool stop_ = false;
};

}  // namespace eng
