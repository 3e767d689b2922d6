// Reading files by URL in the background, with completions delivered on the
// main thread at the start of a frame. Only file:// URLs of absolute paths.
// No engine state; without threads (platform_seam.h) a read runs at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

// The one way the program reads a file: only a regular file (a FIFO, a device
// or a folder in its place is refused without blocking), at most maxBytes.
// False with `why` ("is not a regular file", "is larger than ...", the
// system's error) when it cannot be read whole.
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);
// A regular file is there (stat only: nothing opened, so a FIFO cannot
// block); for a library that opens the file itself.
bool isRegularFile(const std::string& path, std::string& why);
// Makes `dir` and its parents; false with `why` in words (a link to a folder
// that is not there, a file in the way, the system's error) when it is not a
// folder after.
bool makeFolder(const std::string& dir, std::string& why);
// The limit for the game's own data files (pictures, sounds, tables, rigs).
inline constexpr size_t kMaxDataFile = size_t(64) << 20;

// The "file://" address of a local path, made absolute (from the current
// folder) and with every byte that is not plain percent-encoded.
std::string fileUrl(const std::string& path);

// File reader by URL ("file:///abs/path"). The read runs in the background; the
// completion runs on the main thread at the start of a frame, never inside read().
class FileReader {
public:
    ~FileReader();
    void read(const std::string& url, std::function<void(bool ok, std::string data)> done);
    // Main thread: run completions in the order the reads were issued. A read
    // that a completion issues is waited for up to `wait` in total (negative:
    // for as long as it takes), so a chain of local reads ends in one frame.
    // At most kMaxPerDeliver completions run, so an endless chain still yields.
    void deliver(std::chrono::microseconds wait = std::chrono::microseconds(0));
    static constexpr int kMaxPerDeliver = 64;
    size_t pending() const;
    void waitAll();  // block until every issued read has finished (tests)

private:
    struct Job;
    mutable std::mutex mu_;
    std::condition_variable doneCv_;
    std::deque<std::shared_ptr<Job>> jobs_;
};

}  // namespace eng
