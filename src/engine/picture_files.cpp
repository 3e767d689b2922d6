/*
 * Decodes PNG files into ARGB surfaces or, for large 8-bit RGB pictures, into YUV planes, and does
 * so ahead of need on worker threads. want() queues files, work() decodes them into items_, and
 * take() hands a result over, waiting for one in progress or decoding on the calling thread when
 * none was begun. One mutex guards the queue, the items and the list of smaller copies, and is
 * released while a picture is decoded. A listed copy stands in for its file when it covers the
 * size asked for.
 */
#include "picture_files.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/files.h"

namespace eng {

// Reads the whole file into memory and lets libpng's simplified API convert any PNG to 8-bit
// colour with alpha. The caller owns the surface; on failure it gets null, and the reason if it
// passed error.
SDL_Surface* decodePng(const std::string& file, std::string* error) {
    std::string data, why;
    if (!readRegularFile(file, kMaxDataFile, data, why)) {
        if (error) *error = file + " " + why;
        return nullptr;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
        if (error) *error = img.message;
        png_image_free(&img);
        return nullptr;
    }
    // B, G, R, A in memory is ARGB8888 on a little-endian machine, not premultiplied.
    img.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(img.width), int(img.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = SDL_GetError();
        png_image_free(&img);
        return nullptr;
    }
    // The surface's own pitch is the row stride, so any padding SDL put at the row ends is
    // respected.
    if (!png_image_finish_read(&img, nullptr, s->pixels, s->pitch, nullptr)) {
        if (error) *error = img.message;
        png_image_free(&img);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// The mode is global in SDL: it changes every later YUV conversion in the process, so it has to be
// set before the first planes are made.
void useFullRangeYuv() {
    // Written only when it differs: after the first time the decoders' reads
    // race with no write.
    if (SDL_GetYUVConversionMode() != SDL_YUV_CONVERSION_JPEG) SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG);
}

namespace {

// The header of a PNG file that decodePngPlanes reads: 8-bit RGB, not
// interlaced, large enough (read from its first bytes alone).
bool looksPlanar(const std::string& file, int* w = nullptr, int* h = nullptr) {
    // 8 bytes of signature, 4 of chunk length, 4 of chunk name and the 13 of IHDR: width at 16,
    // height at 20, depth at 24, colour type at 25, interlace at 28.
    unsigned char b[29];
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    const bool whole = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    if (!whole || png_sig_cmp(b, 0, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](int at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    const uint32_t pw = be32(16), ph = be32(20);
    // The limit on each side comes before the product below, which then stays within 2^28 and fits
    // a 32-bit size_t.
    if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384 || b[24] != 8 || b[25] != PNG_COLOR_TYPE_RGB || b[28] != 0)
        return false;
    if (size_t(pw) * ph < kPlanarPixels) return false;
    if (w) *w = int(pw);
    if (h) *h = int(ph);
    return true;
}

struct PngSource {
    const std::string* data;
    size_t pos = 0;
    char why[160] = "";
};

void readPngBytes(png_structp png, png_bytep out, size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never passes the size, so the subtraction cannot wrap. png_error does not return, so the
    // copy runs only with enough bytes left.
    if (src->data->size() - src->pos < n) png_error(png, "the file ends early");
    std::memcpy(out, src->data->data() + src->pos, n);
    src->pos += n;
}

// libpng requires that an error handler never return. The message is copied into the source first,
// cut to fit, since it may not outlive the jump.
void pngFailed(png_structp png, png_const_charp msg) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->why, sizeof src->why, "%s", msg);
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// libpng leaves by longjmp: these two hold nothing that needs destroying.
// 1: read as B, G, R, A rows (ARGB8888 here); 0: another kind of file; -1: damaged.
int openRgb(png_structp png, png_infop info, int& w, int& h) {
    // Errors in the calls below land here. The jump needs a frame that is still running, so
    // readBands sets a target of its own.
    if (setjmp(png_jmpbuf(png))) return -1;
    png_read_info(png, info);
    png_uint_32 pw = 0, ph = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &pw, &ph, &depth, &type, &interlace, nullptr, nullptr);
    if (depth != 8 || type != PNG_COLOR_TYPE_RGB || interlace != PNG_INTERLACE_NONE ||
        png_get_valid(png, info, PNG_INFO_tRNS) || size_t(pw) * ph < kPlanarPixels)
        return 0;
    // A gamma other than the screen's would be corrected by decodePng: that one decodes it.
    if (png_get_valid(png, info, PNG_INFO_gAMA) && !png_get_valid(png, info, PNG_INFO_sRGB)) {
        png_fixed_point g = 0;
        // PNG stores gamma times 100000, so 45455 is 1/2.2. A file with 45500 is within 100 and
        // goes on; one with 50000 is 4545 off and is left to decodePng. An sRGB chunk overrides
        // gAMA, hence the test above.
        if (png_get_gAMA_fixed(png, info, &g) && std::abs(g - 45455) > 100) return 0;
    }
    png_set_bgr(png);
    // Makes each pixel four bytes with an opaque alpha, the width the band buffer is sized for.
    // Transformations must be set before png_read_update_info.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    w = int(pw);
    h = int(ph);
    return 1;
}

// A band of rows at a time into `band`, converted by SDL as the whole
// picture would be (each 2x2 block on its own), into the planes.
bool readBands(png_structp png, int w, int h, int bandRows, uint8_t* planes, uint8_t* band, uint8_t* bandPlanes) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Chroma sides round up, so an odd last column or row still has a sample: 5 pixels wide gives
    // 3.
    const size_t cw = size_t(w + 1) / 2, ch = size_t(h + 1) / 2;
    uint8_t* y = planes;
    uint8_t* u = planes + size_t(w) * h;
    uint8_t* v = u + cw * ch;
    // bandRows must be even, so that no 2x2 block straddles two bands. With 70 rows and bands of
    // 32, the bands start at 0, 32 and 64; the last has 6 rows, whose 3 chroma rows go to rows 32
    // to 34 of 35.
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int n = std::min(bandRows, h - y0);
        for (int i = 0; i < n; ++i) png_read_row(png, band + size_t(i) * w * 4, nullptr);
        if (SDL_ConvertPixels(w, n, SDL_PIXELFORMAT_ARGB8888, band, w * 4, SDL_PIXELFORMAT_IYUV, bandPlanes, w) != 0)
            return false;
        const size_t cn = size_t(n + 1) / 2, c0 = size_t(y0) / 2;
        std::memcpy(y + size_t(y0) * w, bandPlanes, size_t(n) * w);
        // SDL packs the planes for the n rows it was given, so in a short last band U starts after
        // n rows of luma, not after bandRows.
        std::memcpy(u + c0 * cw, bandPlanes + size_t(n) * w, cn * cw);
        std::memcpy(v + c0 * cw, bandPlanes + size_t(n) * w + cn * cw, cn * cw);
    }
    return true;
}

}  // namespace

// False with error untouched means the picture is not of this kind and decodePng should have it;
// false with error set means it could not be read. planesFor's callers rely on the difference.
// Unless it succeeds, out is left empty.
bool decodePngPlanes(const std::string& file, Planes& out, std::string* error) {
    out = {};
    if (!looksPlanar(file)) return false;
    useFullRangeYuv();  // set already where a decoder was asked for planes: a read only
    std::string data, why;
    if (!readRegularFile(file, kMaxDataFile, data, why)) {
        if (error) *error = file + " " + why;
        return false;
    }
    PngSource src{&data};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Either allocation may have failed; libpng accepts a null png here.
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    png_set_read_fn(png, &src, readPngBytes);
    int w = 0, h = 0;
    const int opened = openRgb(png, info, w, h);
    bool ok = false;
    if (opened == 1) {
        constexpr int kBandRows = 32;  // even: the chroma of a band is its own
        const size_t cw = size_t(w + 1) / 2;
        // The buffers live here rather than in readBands, so a longjmp out of libpng skips no
        // destructor. For a width of 5, band takes 5 * 32 * 4 = 640 bytes and bandPlanes 160 + 2 *
        // 3 * 16 = 256.
        std::vector<uint8_t> band(size_t(w) * kBandRows * 4),
            bandPlanes(size_t(w) * kBandRows + 2 * cw * (kBandRows / 2));
        out.data.resize(size_t(w) * h + 2 * cw * (size_t(h + 1) / 2));
        ok = readBands(png, w, h, kBandRows, out.data.data(), band.data(), bandPlanes.data());
        if (ok) {
            out.w = w;
            out.h = h;
        } else {
            out = {};
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // An empty message means libpng did not fail, so it was SDL's conversion that did.
    if (!ok && opened != 0 && error) *error = src.why[0] ? src.why : SDL_GetError();
    return ok;
}

// The caller keeps s, which is not changed: another pixel format is converted into a temporary
// surface, freed before returning.
bool writePng(SDL_Surface* s, const std::string& file, std::string* error) {
    SDL_Surface* argb =
        s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        if (error) *error = SDL_GetError();
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(argb->w);
    img.height = png_uint_32(argb->h);
    img.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    bool ok = png_image_write_to_file(&img, file.c_str(), 0, argb->pixels, argb->pitch, nullptr) != 0;
    if (!ok && error) *error = img.message;
    if (argb != s) SDL_FreeSurface(argb);
    return ok;
}

namespace {
// Half the size, each pixel the mean of a 2x2 block (odd edges repeat).
SDL_Surface* halved(SDL_Surface* src) {
    // Sizes round down but not below 1. On a side of 1 the clamps below read the same row or
    // column twice.
    int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d) return nullptr;
    for (int y = 0; y < h; ++y) {
        const auto* r0 = static_cast<const uint8_t*>(src->pixels) + size_t(std::min(2 * y, src->h - 1)) * src->pitch;
        const auto* r1 =
            static_cast<const uint8_t*>(src->pixels) + size_t(std::min(2 * y + 1, src->h - 1)) * src->pitch;
        auto* out = static_cast<uint8_t*>(d->pixels) + size_t(y) * d->pitch;
        for (int x = 0; x < w; ++x) {
            int x0 = std::min(2 * x, src->w - 1) * 4, x1 = std::min(2 * x + 1, src->w - 1) * 4;
            // Weighted by alpha, so transparent pixels lend no colour to an edge.
            unsigned a0 = r0[x0 + 3], a1 = r0[x1 + 3], a2 = r1[x0 + 3], a3 = r1[x1 + 3];
            unsigned at = a0 + a1 + a2 + a3;
            for (int c = 0; c < 3; ++c) {
                // One opaque pixel of value 200 among three clear ones gives (200 * 255 + 127) /
                // 255 = 200, with an alpha of (255 + 2) / 4 = 64. When all four are clear, at is 0
                // and a plain mean avoids the division by zero.
                unsigned v = at ? (r0[x0 + c] * a0 + r0[x1 + c] * a1 + r1[x0 + c] * a2 + r1[x1 + c] * a3 + at / 2) / at
                                : (r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4;
                out[x * 4 + c] = uint8_t(v);
            }
            out[x * 4 + 3] = uint8_t((at + 2) / 4);
        }
    }
    return d;
}
}  // namespace

// Halves while both sides are at least twice the target, then stretches the rest, so the last step
// never skips whole pixels on both sides. From 1000x1000 to 300x300 it halves once to 500x500 and
// stretches that. src must have 32-bit ARGB pixels, as halved() reads them directly; it stays the
// caller's, and the result is a new surface or null.
SDL_Surface* scaledCopy(SDL_Surface* src, int w, int h) {
    SDL_Surface* cur = src;
    while (cur->w >= 2 * w && cur->h >= 2 * h && cur->w > 1 && cur->h > 1) {
        SDL_Surface* next = halved(cur);
        if (cur != src) SDL_FreeSurface(cur);
        if (!next) return nullptr;
        cur = next;
    }
    // Even at the same size the caller gets a surface of its own, so it can free both.
    if (cur->w == w && cur->h == h) return cur == src ? SDL_DuplicateSurface(src) : cur;
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d && SDL_SoftStretchLinear(cur, nullptr, d, nullptr) != 0) SDL_SoftStretch(cur, nullptr, d, nullptr);
    if (cur != src) SDL_FreeSurface(cur);
    return d;
}

namespace {
// Shrunk, keeping its shape, until it just covers w x h, when that is
// clearly smaller than the pixels (0: as they are).
SDL_Surface* shrunk(SDL_Surface* s, int w, int h) {
    // Takes over s: the caller goes on with the returned surface only. The larger ratio is used so
    // that both sides cover the target: 1000x500 for 250x250 gives k = max(0.25, 0.5) = 0.5, thus
    // 500x250.
    if (w <= 0 || h <= 0) return s;
    float k = std::max(float(w) / s->w, float(h) / s->h);
    if (k >= 0.85f) return s;
    int tw = std::max(1, static_cast<int>(std::ceil(s->w * k))),
        th = std::max(1, static_cast<int>(std::ceil(s->h * k)));
    // If scaling fails, the full-size picture is returned instead.
    if (SDL_Surface* small = scaledCopy(s, tw, th)) {
        SDL_FreeSurface(s);
        return small;
    }
    return s;
}
}  // namespace

// Starts no thread; want() does, up to this number, once there is something to decode.
PictureDecoder::PictureDecoder(int workers) : workers_(workers) {}

// Each row is a path without spaces or extension, the copy's size and the file's size: "a/b 128 64
// 512 256" maps picturesDir/a/b.png to copiesDir/a/b.png. Lookups compare whole strings, so files
// must be asked for under the same spelling of picturesDir. The new list is built unlocked and
// swapped in whole; an unreadable one clears the old.
bool PictureDecoder::useCopies(const std::string& picturesDir, const std::string& copiesDir) {
    std::string list, why;
    std::unordered_map<std::string, Copy> found;
    if (!readRegularFile(copiesDir + "/copies.txt", 64 * 1024, list, why)) {
        std::lock_guard<std::mutex> lk(mu_);
        copies_.clear();
        return false;
    }
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string path;
        Copy c;
        // A path that climbs out of the folders is no copy of ours.
        if (!(row >> path >> c.w >> c.h >> c.fileW >> c.fileH) || path.find("..") != std::string::npos || c.w <= 0 ||
            c.h <= 0 || c.w > c.fileW || c.h > c.fileH)
            continue;
        c.file = copiesDir + "/" + path + ".png";
        found[picturesDir + "/" + path + ".png"] = c;
    }
    std::lock_guard<std::mutex> lk(mu_);
    copies_ = std::move(found);
    return true;
}

// Locks mu_ itself, so decodeFor and planesFor must be called without it. Returns the entry by
// value, since useCopies may replace the table at any moment.
std::optional<PictureDecoder::Copy> PictureDecoder::copyFor(const std::string& file, int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;  // a size not known: the file's
    std::lock_guard<std::mutex> lk(mu_);
    auto it = copies_.find(file);
    if (it == copies_.end() || it->second.w < w || it->second.h < h) return std::nullopt;
    return it->second;
}

// fileW and fileH get the size of the original file, even when a copy was decoded or the result
// was shrunk.
SDL_Surface* PictureDecoder::decodeFor(const std::string& file, int w, int h, std::string* error, int* fileW,
                                       int* fileH) {
    if (const std::optional<Copy> c = copyFor(file, w, h)) {
        // No error is passed on: a failing copy is not a failure while the file itself can still
        // be tried.
        SDL_Surface* s = decodePng(c->file);
        if (s && s->w == c->w && s->h == c->h) {
            if (fileW) *fileW = c->fileW;
            if (fileH) *fileH = c->fileH;
            return shrunk(s, w, h);
        }
        if (s) SDL_FreeSurface(s);  // not as listed: the file itself
    }
    SDL_Surface* s = decodePng(file, error);
    // Read before shrunk(), which may free s.
    if (fileW) *fileW = s ? s->w : 0;
    if (fileH) *fileH = s ? s->h : 0;
    return s ? shrunk(s, w, h) : nullptr;
}

// False with no error sends the caller on to decodeFor. The header check comes before the full
// read, so unsuitable files cost only a few bytes.
bool PictureDecoder::planesFor(const std::string& file, int w, int h, Planes& out, std::string* error) {
    if (copyFor(file, w, h)) return false;  // a smaller copy covers it
    int fw = 0, fh = 0;
    if (!looksPlanar(file, &fw, &fh)) return false;
    // Drawn clearly smaller than the file: shrunk as pixels instead.
    if (w > 0 && h > 0 && std::max(float(w) / fw, float(h) / fh) < 0.85f) return false;
    return decodePngPlanes(file, out, error);
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lk(mu_);
        stop_ = true;
        queue_.clear();
    }
    cv_.notify_all();
    // Joined with the lock released, because a worker in the middle of a decode needs it to store
    // its result. Once all have ended, the items can be freed without it.
    for (auto& t : threads_) t.join();
    for (auto& [f, it] : items_)
        if (it.surf) SDL_FreeSurface(it.surf);
}

void PictureDecoder::work() {
    std::unique_lock<std::mutex> lk(mu_);
    while (true) {
        cv_.wait(lk, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        std::string file = queue_.front();
        queue_.erase(queue_.begin());
        auto it = items_.find(file);
        // The entry may have been taken or dropped since it was queued.
        if (it == items_.end() || it->second.started) continue;
        it->second.started = true;
        // Copied out before unlocking: other threads may erase the entry during the decode.
        const int w = it->second.w, h = it->second.h;
        const bool planar = it->second.planar;
        lk.unlock();
        std::string err;
        int fileW = 0, fileH = 0;
        Planes planes;
        SDL_Surface* s = nullptr;
        // Pixels are tried only if the planes were refused without an error; a damaged file is not
        // decoded twice.
        if (planar && planesFor(file, w, h, planes, &err)) {
            fileW = planes.w;
            fileH = planes.h;
        } else if (err.empty()) {
            s = decodeFor(file, w, h, &err, &fileW, &fileH);
        }
        lk.lock();
        // Looked up afresh, as the map may have changed while unlocked. A dropped result is freed
        // here, and waiters are woken because take() also stops waiting when the entry is gone.
        if (auto d = items_.find(file); d != items_.end() && d->second.dropped) {
            if (s) SDL_FreeSurface(s);
            items_.erase(d);
            doneCv_.notify_all();
            continue;
        }
        // The entry may have been cleared meanwhile: it is made again.
        Item& item = items_[file];
        item.surf = s;
        item.planes = std::move(planes);
        item.error = err;
        item.fileW = fileW;
        item.fileH = fileH;
        item.done = item.started = true;
        doneCv_.notify_all();
    }
}

PictureDecoder& PictureDecoder::shared() {
    static PictureDecoder d;
    return d;
}

// The list replaces the earlier one: what it leaves out is cancelled or freed, and new files are
// queued in its order. In a browser build without threads this does nothing, and take() decodes
// each file itself.
void PictureDecoder::want(const std::vector<Request>& files) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)files;
#else
    if (std::any_of(files.begin(), files.end(), [](const Request& f) { return f.planar; })) useFullRangeYuv();
    std::lock_guard<std::mutex> lk(mu_);
    std::unordered_map<std::string, bool> keep;
    for (const auto& f : files) keep[f.file] = true;
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const std::string& f) { return !keep.count(f); }),
                 queue_.end());
    for (auto it = items_.begin(); it != items_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.started && !it->second.done) {
            it->second.dropped = true;  // a worker has it: freed when done
            ++it;
            continue;
        }
        if (it->second.surf) SDL_FreeSurface(it->second.surf);
        it = items_.erase(it);
    }
    for (const auto& f : files) {
        // A file already known is not queued twice and keeps the size it was first asked for.
        if (auto d = items_.find(f.file); d != items_.end()) {
            d->second.dropped = false;  // wanted again while a worker has it
            continue;
        }
        Item& it = items_[f.file];
        it.w = f.w;
        it.h = f.h;
        it.planar = f.planar;
        queue_.push_back(f.file);
    }
    while (int(threads_.size()) < workers_ && !queue_.empty()) threads_.emplace_back([this] { work(); });
    cv_.notify_all();
#endif
}

// Like want() with an empty list: a decode in progress cannot be stopped, so it is marked for its
// worker to free.
void PictureDecoder::dropUntaken() {
    std::lock_guard<std::mutex> lk(mu_);
    queue_.clear();
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->second.started && !it->second.done) {
            it->second.dropped = true;
            ++it;
            continue;
        }
        if (it->second.surf) SDL_FreeSurface(it->second.surf);
        it = items_.erase(it);
    }
}

// Counts finished pictures not yet taken; queued ones and those being decoded add nothing.
size_t PictureDecoder::heldBytes() {
    std::lock_guard<std::mutex> lk(mu_);
    size_t n = 0;
    for (auto& [f, it] : items_)
        n += (it.surf ? size_t(it.surf->h) * size_t(it.surf->pitch) : 0) + it.planes.data.size();
    return n;
}

// True as soon as a file is queued, so it does not mean that the picture is ready or that decoding
// succeeded.
bool PictureDecoder::holds(const std::string& file) {
    std::lock_guard<std::mutex> lk(mu_);
    auto it = items_.find(file);
    return it != items_.end() && !it->second.dropped;
}

// Hands over the result, and the caller owns it. With planes passed, a null return with planes
// filled is success, and null with planes empty is failure. drawW and drawH count only when the
// file has no entry; otherwise the size given to want() is used.
SDL_Surface* PictureDecoder::take(const std::string& file, std::string* error, int* fileW, int* fileH, Planes* planes,
                                  int drawW, int drawH) {
    int w = drawW, h = drawH;
    {
        std::unique_lock<std::mutex> lk(mu_);
        auto it = items_.find(file);
        if (it != items_.end()) {
            if (it->second.started) {
                it->second.dropped = false;  // wanted after all: this thread waits for it
                // The entry can vanish during the wait if want() or dropUntaken() drops it again;
                // the file is then decoded below.
                doneCv_.wait(lk, [&] {
                    auto i = items_.find(file);
                    return i == items_.end() || i->second.done;
                });
                it = items_.find(file);
                if (it != items_.end() && (planes || it->second.planes.data.empty())) {
                    SDL_Surface* s = it->second.surf;
                    if (planes) *planes = std::move(it->second.planes);
                    if (!s && (!planes || planes->data.empty()) && error) *error = it->second.error;
                    if (fileW) *fileW = it->second.fileW;
                    if (fileH) *fileH = it->second.fileH;
                    items_.erase(it);
                    return s;
                }
                if (it != items_.end()) {
                    w = it->second.w;  // planes, not wanted as such: decoded again here
                    h = it->second.h;
                    items_.erase(it);
                }
            } else {
                w = it->second.w;
                h = it->second.h;
                items_.erase(it);  // queued but not begun: decode it here
            }
        }
    }
    // Reached with the lock released, which planesFor needs.
    if (planes) {
        useFullRangeYuv();
        std::string err;
        if (planesFor(file, w, h, *planes, &err)) {
            if (fileW) *fileW = planes->w;
            if (fileH) *fileH = planes->h;
            return nullptr;
        }
        // The file was of the right kind but failed, so it is not tried again as pixels.
        if (!err.empty()) {
            if (error) *error = err;
            return nullptr;
        }
    }
    return decodeFor(file, w, h, error, fileW, fileH);
}

}  // namespace eng
