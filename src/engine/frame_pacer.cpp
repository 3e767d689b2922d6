#include "frame_pacer.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/platform.h"  // residentKb

namespace eng {

void FramePacer::wait(int fps) {
    if (fps <= 0) fps = 60;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto now = Clock::now();
    if (!started_) {
        started_ = true;
        next_ = now;
    }
    next_ += period;
    if (next_ < now) {
        next_ = now;  // behind by more than a frame: start the schedule again from here
        return;
    }
    // Sleep most of the way (a sleep may overshoot by a fraction of a
    // millisecond on a busy machine), then yield until the moment.
    const auto margin = std::chrono::microseconds(1500);
    if (next_ - now > margin) std::this_thread::sleep_until(next_ - margin);
    while (Clock::now() < next_) std::this_thread::yield();
}

FrameLog::FrameLog() {
    if (const char* p = std::getenv("JH_FRAME_TIMES"); p && *p) path_ = p;
}

FrameLog::~FrameLog() {
    if (path_.empty()) return;
    std::ofstream out(path_);
    for (const Row& r : rows_)
        out << (r.scene.empty() ? "-" : r.scene) << ' ' << r.us << ' ' << r.workUs << ' ' << r.rssKb << '\n';
}

void FrameLog::presented(const std::string& scene, FramePacer::Clock::time_point workStart) {
    if (path_.empty()) return;
    auto now = FramePacer::Clock::now();
    // Resident memory every few frames: reading it costs more than a frame's work.
    if (sinceRss_-- <= 0 || (!rows_.empty() && rows_.back().scene != scene)) {
        rss_ = residentKb();
        sinceRss_ = 10;
    }
    if (have_)
        rows_.push_back({scene, std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count(),
                         std::chrono::duration_cast<std::chrono::microseconds>(now - workStart).count(), rss_});
    have_ = true;
    last_ = now;
}

}  // namespace eng
