#include "frame_pacer.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/platform.h"  // residentKb

namespace eng {

namespace {
FramePacer::Clock::duration periodOf(int fps) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
}
}  // namespace

void FramePacer::restart(int fps) {
    started_ = true;
    next_ = Clock::now() + periodOf(fps);
}

FramePacer::Clock::duration FramePacer::wait(int fps) {
    const auto period = periodOf(fps);
    const auto now = Clock::now();
    if (!started_ || next_ <= now) {
        // Starting, or late: this frame goes out now and the beat starts again from it.
        started_ = true;
        next_ = now + period;
        return {};
    }
    const auto due = next_;
    next_ += period;
    // Sleep most of the way (a sleep may overshoot by a fraction of a
    // millisecond on a busy machine), then spin to the moment: a yield on a
    // busy core hands it to another program for a whole time slice.
    const auto margin = std::chrono::microseconds(1500);
    if (due - now > margin) std::this_thread::sleep_until(due - margin);
    while (Clock::now() < due) {
    }
    return Clock::now() - now;
}

FrameLog::FrameLog() {
    if (const char* p = std::getenv("JH_FRAME_TIMES"); p && *p) path_ = p;
}

namespace {
constexpr size_t kRowsPerChunk = 4096;  // about a minute at 60 fps; writing it takes well under a millisecond
}

FrameLog::~FrameLog() {
    if (!path_.empty()) flush();
}

void FrameLog::flush() {
    std::ofstream out(path_, written_ ? std::ios::app : std::ios::trunc);
    written_ = true;
    for (const Row& r : rows_)
        out << (r.scene.empty() ? "-" : r.scene) << ' ' << r.us << ' ' << r.workUs << ' ' << r.rssKb << '\n';
    rows_.clear();
}

void FrameLog::presented(const std::string& scene, FramePacer::Clock::time_point workStart,
                         FramePacer::Clock::duration waited) {
    if (path_.empty()) return;
    if (rows_.capacity() < kRowsPerChunk) rows_.reserve(kRowsPerChunk);
    auto now = FramePacer::Clock::now();
    // Resident memory every few frames: reading it costs more than a frame's work.
    if (sinceRss_-- <= 0 || (!rows_.empty() && rows_.back().scene != scene)) {
        rss_ = residentKb();
        sinceRss_ = 10;
    }
    if (have_)
        rows_.push_back({scene, std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count(),
                         std::chrono::duration_cast<std::chrono::microseconds>(now - workStart - waited).count(),
                         rss_});
    if (rows_.size() >= kRowsPerChunk) flush();
    have_ = true;
    last_ = now;
}

}  // namespace eng
