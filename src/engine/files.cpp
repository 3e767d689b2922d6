// File reader by URL: one background thread per read, completions run on the
// main thread from deliver(), in the order the reads were issued.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/files.h"
#include "engine/platform.h"
#include "engine/platform_seam.h"

namespace eng {

struct FileReader::Job {
    std::function<void(bool, std::string)> done;
    std::thread thread;
    std::atomic<bool> finished{false};
    bool ok = false;
    std::string data;
};

bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    // Opened without blocking, so a FIFO with no writer cannot hold us; what
    // is not a regular file is refused before anything is read.
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file (a FIFO, a device or a socket)";
        ::close(fd);
        return false;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.resize(size_t(st.st_size));
    size_t got = 0;
    // The file may grow while it is read: one byte past the limit says so.
    while (true) {
        if (got == out.size()) {
            if (out.size() > maxBytes) break;
            out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, &out[got], out.size() - got);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            why = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
    }
    ::close(fd);
    if (got > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

bool makeFolder(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && fs::is_directory(dir, ec)) return true;
    // In words: "File exists" for a link to a folder that is not there says nothing.
    std::error_code e2;
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        if (fs::is_symlink(p, e2) && !fs::exists(p, e2)) {
            why = p.string() + " is a symbolic link to a folder that is not there";
            return false;
        }
        if (fs::exists(p, e2) && !fs::is_directory(p, e2)) {
            why = p.string() + " is not a folder";
            return false;
        }
        if (p == p.parent_path()) break;
    }
    why = ec ? ec.message() : "it is not a folder";
    return false;
}

bool isRegularFile(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file (a FIFO, a device or a socket)";
        return false;
    }
    return true;
}

std::string fileUrl(const std::string& path) {
    std::error_code ec;
    std::string abs = std::filesystem::absolute(path, ec).string();
    if (ec) abs = path;
    // Every byte but the unreserved ones and '/' is escaped, so that the
    // reader's decoding gives the folder's name back whatever it holds ('%',
    // '#', '?', blanks, non-ASCII).
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char ch : abs) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '/' ||
            ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            url += char(ch);
        } else {
            url += '%';
            url += hex[ch >> 4];
            url += hex[ch & 15];
        }
    }
    return url;
}

namespace {

// "file:///abs/path" -> "/abs/path"; %XX escapes decoded. Empty when the URL
// is not a local file URL.
std::string localPath(const std::string& url) {
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0) return {};
    std::string rest = url.substr(scheme.size());
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return {};
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit((unsigned char)rest[i + 1]) &&
            std::isxdigit((unsigned char)rest[i + 2])) {
            out += char(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    if (out.find('\0') != std::string::npos) return {};
    return out;
}

bool readWhole(const std::string& path, std::string& data) {
    std::string why;
    return readRegularFile(path, kMaxDataFile, data, why);
}

}  // namespace

FileReader::~FileReader() {
    std::deque<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lk(mu_);
        jobs.swap(jobs_);
    }
    for (auto& j : jobs)
        if (j->thread.joinable()) j->thread.join();
}

void FileReader::read(const std::string& url, std::function<void(bool ok, std::string data)> done) {
    auto job = std::make_shared<Job>();
    job->done = std::move(done);
    std::string path = localPath(url);
    if (path.empty()) {
        log("files: cannot read '" + url + "' (only file:// URLs of absolute paths)");
        job->finished = true;
    } else if (!kThreads) {
        // No threads (the browser): read now, delivered at the next frame as usual.
        job->ok = readWhole(path, job->data);
        if (!job->ok) job->data.clear();
        job->finished = true;
    } else {
        job->thread = std::thread([this, job, path] {
            job->ok = readWhole(path, job->data);
            if (!job->ok) job->data.clear();
            {
                // Under the lock, so deliver() cannot miss the wake-up.
                std::lock_guard<std::mutex> lk(mu_);
                job->finished.store(true, std::memory_order_release);
            }
            doneCv_.notify_all();
        });
    }
    std::lock_guard<std::mutex> lk(mu_);
    jobs_.push_back(std::move(job));
}

void FileReader::deliver(std::chrono::microseconds wait) {
    using Clock = std::chrono::steady_clock;
    const bool forever = wait.count() < 0;
    const auto until = Clock::now() + (forever ? std::chrono::microseconds(0) : wait);
    const size_t before = pending();
    for (int n = 0; n < kMaxPerDeliver; ++n) {
        std::shared_ptr<Job> j;
        {
            std::unique_lock<std::mutex> lk(mu_);
            if (jobs_.empty()) break;
            // Without a wait, what our own completions issued is for a later call.
            if (wait.count() == 0 && size_t(n) >= before) break;
            j = jobs_.front();
            auto finished = [&] { return j->finished.load(std::memory_order_acquire); };
            if (!finished()) {
                if (wait.count() == 0) break;
                if (forever)
                    doneCv_.wait(lk, finished);
                else if (!doneCv_.wait_until(lk, until, finished))
                    break;
            }
            jobs_.pop_front();
        }
        // Completions may issue new reads: no lock held here.
        if (j->thread.joinable()) j->thread.join();
        if (j->done) j->done(j->ok, std::move(j->data));
    }
}

size_t FileReader::pending() const {
    std::lock_guard<std::mutex> lk(mu_);
    return jobs_.size();
}

void FileReader::waitAll() {
    std::deque<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lk(mu_);
        jobs = jobs_;
    }
    for (auto& j : jobs)
        if (j->thread.joinable()) j->thread.join();
}

}  // namespace eng
