// Frame pacing for the desktop loop: frames are due at whole periods of the
// target rate on the high-resolution clock, so a 60 fps frame is 16.67 ms and
// not the whole milliseconds a plain sleep rounds to. The loop waits between
// a frame's drawing and its present, so what the player sees keeps the beat
// however long each frame took to draw. A runner whose frames come from
// elsewhere (a browser's animation frame, a vsynced present) has no use for it.
// Uses only the standard clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Block until the frame is due at `fps` and return how long that took.
    // The first frame is due at once; a frame that ran
    // long is shown at once and moves the schedule on instead of rushing the
    // ones after it.
    Clock::duration wait(int fps);
    // After a pause: the next frame is due a whole period from now.
    void restart(int fps);

private:
    bool started_ = false;
    Clock::time_point next_;
};

// Present-to-present intervals, kept when JH_FRAME_TIMES names a file: each
// line "scene interval_us work_us rss_kb" (work: the frame's tick, drawing and
// present, not the pacer's wait). Rows go out a few thousand at a time and at
// the window's close, so an hour-long log does not grow the heap it measures.
class FrameLog {
public:
    FrameLog();
    ~FrameLog();
    bool on() const { return !path_.empty(); }
    void presented(const std::string& scene, FramePacer::Clock::time_point workStart,
                   FramePacer::Clock::duration waited = {});

private:
    void flush();

    std::string path_;
    bool written_ = false;  // the file was started (later chunks append)
    struct Row {
        std::string scene;
        int64_t us, workUs;
        long rssKb;
    };
    std::vector<Row> rows_;
    bool have_ = false;
    FramePacer::Clock::time_point last_;
    int sinceRss_ = 0;
    long rss_ = 0;
};

}  // namespace eng
