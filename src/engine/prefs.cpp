// Preferences: one human-readable file of key=value lines, written durably
// (temporary file, flush, rename, flush the folder) on every change.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/files.h"
#include "engine/platform.h"
#include "engine/platform_seam.h"
#include "engine/prefs.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr double kRetrySeconds = 2;

bool validKey(const std::string& k) {
    if (k.empty()) return false;
    for (char c : k)
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

bool parseInt32(const std::string& s, int32_t& out) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == '-') {
        neg = true;
        ++i;
    }
    if (i == s.size() || s.size() - i > 11) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

bool parseLine(const std::string& line, std::string& key, int32_t& v) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = line.substr(0, eq);
    return validKey(key) && key[0] != '#' && parseInt32(line.substr(eq + 1), v);
}

size_t lineSize(const std::string& k, int32_t v) { return k.size() + 2 + std::to_string(v).size(); }

// A symlinked prefs file is written through to its target, so the link stays.
fs::path resolveLinks(fs::path p) {
    std::error_code ec;
    for (int i = 0; i < 16 && fs::is_symlink(p, ec); ++i) {
        fs::path t = fs::read_symlink(p, ec);
        if (ec) break;
        p = t.is_absolute() ? t : p.parent_path() / t;
    }
    return p;
}

std::string listLines(const std::vector<int>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size() && i < 10; ++i) s += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > 10) s += " and " + std::to_string(lines.size() - 10) + " more";
    return s;
}

// JH_PREFS_TRACE=1: say what is about to be written, just before the write
// that holds it starts, so a crash test knows the old and the new value of
// each key.
bool tracing() {
    static const bool on = [] {
        const char* t = std::getenv("JH_PREFS_TRACE");
        return t && *t && std::string(t) != "0";
    }();
    return on;
}

void announce(const std::vector<std::pair<std::string, int>>& changes) {
    if (changes.empty()) return;
    std::string lines;
    for (auto& [key, v] : changes) lines += "prefs-write " + key + "=" + std::to_string(v) + "\n";
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
}

// Changes merged into a write not yet started: each key once, its newest
// value (only what is written is announced).
void mergeChanges(std::vector<std::pair<std::string, int>>& into, std::vector<std::pair<std::string, int>>&& more) {
    for (auto& kv : more) {
        auto it = std::find_if(into.begin(), into.end(), [&](auto& e) { return e.first == kv.first; });
        if (it != into.end()) into.erase(it);
        into.push_back(std::move(kv));
    }
}

}  // namespace

std::string Prefs::header(const std::string& format) { return "# " + format + " prefs 1"; }

bool Prefs::parse(const std::string& text, std::map<std::string, int32_t>& out, const std::string& format) {
    out.clear();
    if (text.size() > kMaxFile) return false;
    // Every line ends with '\n': a file cut short mid-line is caught here.
    if (text.empty() || text.back() != '\n') return false;
    std::map<std::string, int32_t> values;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (first) {
            if (line != header(format)) return false;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        std::string key;
        int32_t v;
        if (!parseLine(line, key, v)) return false;
        if (!values.emplace(key, v).second) return false;  // duplicate key
    }
    if (first) return false;
    out = std::move(values);
    return true;
}

void Prefs::salvage(const std::string& text, std::map<std::string, int32_t>& out, std::vector<int>& dropped,
                    const std::string& format) {
    out.clear();
    dropped.clear();
    size_t pos = 0;
    for (int n = 1; pos < text.size(); ++n) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            // No line break at the end: the line may have been cut short.
            dropped.push_back(n);
            break;
        }
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();  // edited on another system
        if (line.empty() || (n == 1 && line == header(format))) continue;
        std::string key;
        int32_t v;
        if (!parseLine(line, key, v) || !out.emplace(key, v).second) dropped.push_back(n);
    }
}

std::string Prefs::serialize(const std::map<std::string, int32_t>& values, const std::string& format) {
    std::string s = header(format);
    s += '\n';
    for (auto& [k, v] : values) {
        s += k;
        s += '=';
        s += std::to_string(v);
        s += '\n';
    }
    return s;
}

namespace {
int writeDurably(const std::string& target, const std::string& text, bool noReplace, const char*& step);
}  // namespace

// The background writer: one job waiting at most (a newer state replaces
// one not yet started, so the file only ever moves forward), results handed
// back to the main thread, which alone touches the store and its callbacks.
struct Prefs::Writer {
    struct Result {
        int err;
        const char* step;
        std::string target;
    };
    std::mutex mu;
    std::condition_variable cv;
    std::optional<Job> pending;
    std::vector<Result> results;
    bool busy = false, quit = false, landed = false;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lk(mu);
        for (;;) {
            cv.wait(lk, [&] { return pending || quit; });
            if (!pending) return;  // quit, and nothing left to write
            Job j = std::move(*pending);
            pending.reset();
            busy = true;
            // Once a write landed, the file there is this run's own.
            const bool noReplace = j.noReplace && !landed;
            lk.unlock();
            announce(j.traced);
            const char* step = "write";
            const int err = writeDurably(j.target, j.text, noReplace, step);
            lk.lock();
            landed = landed || err == 0;
            results.push_back({err, step, j.target});
            busy = false;
            cv.notify_all();
        }
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lk(mu);
        cv.wait(lk, [&] { return !pending && !busy; });
    }
};

Prefs::Prefs() = default;

Prefs::~Prefs() {
    writeInBackground(false);  // every write handed over lands first
    if (unsaved_ && !writeFile()) log("prefs: the progress of this run could not be written to " + path_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

void Prefs::writeInBackground(bool on) {
    if (on && !writer_ && kThreads) {
        writer_ = std::make_unique<Writer>();
        writer_->thread = std::thread([w = writer_.get()] { w->run(); });
    } else if (!on && writer_) {
        {
            std::lock_guard<std::mutex> lk(writer_->mu);
            writer_->quit = true;
        }
        writer_->cv.notify_all();
        writer_->thread.join();
        collect();
        writer_.reset();
    }
}

void Prefs::collect() {
    if (!writer_) return;
    std::vector<Writer::Result> got;
    {
        std::lock_guard<std::mutex> lk(writer_->mu);
        got.swap(writer_->results);
    }
    for (auto& r : got) finish(r.err, r.step, r.target);
}

// One copy of the game per save folder: the lock goes with the process, so a
// crash never leaves it held. A lock file that cannot be opened for writing
// (it is a folder, the folder is read-only) is locked read-only, or else the
// folder itself; a copy that can lock nothing writes nothing, so two copies
// never both write. (The browser's storage has no flock.)
void Prefs::lock(const std::string& dir) {
#ifndef __EMSCRIPTEN__
    const std::string lockPath = path_ + ".lock";
    const char* what = lockPath.c_str();
    lockFd_ = ::open(what, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) lockFd_ = ::open(what, O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) {
        what = dir.c_str();
        lockFd_ = ::open(what, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (lockFd_ < 0) {
        stopped_ = true;
        start_ = Start::NoLock;
        log("prefs: cannot lock " + lockPath + " or its folder (" + std::strerror(errno) +
            "); so that two copies never write one save, this one writes nothing");
        return;
    }
    int rc;
    do rc = ::flock(lockFd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        if (held) {
            lockedByOther_ = true;
            log("prefs: another copy of the game is running with the save folder " + dir + "; this one writes nothing");
        } else {
            stopped_ = true;
            start_ = Start::NoLock;
            log("prefs: cannot lock " + std::string(what) + " (" + std::strerror(errno) +
                "); this copy writes nothing");
        }
    }
#else
    (void)dir;
#endif
}

void Prefs::open(const std::string& file, const std::string& format) {
    writeInBackground(false);  // the old file's writes first
    path_ = file;
    format_ = format;
    values_.clear();
    unsaved_ = false;
    lockedByOther_ = false;
    stopped_ = false;
    noReplace_ = false;
    start_ = Start::Fresh;
    aside_.clear();
    kept_ = 0;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    std::error_code ec;
    const fs::path dir = fs::path(file).parent_path().empty() ? fs::path(".") : fs::path(file).parent_path();
    const fs::path target = resolveLinks(file);
    const fs::path tdir = target.parent_path().empty() ? dir : target.parent_path();

    // Is there a save? Only "no such file in a folder that is there" means
    // no save yet; anything else (a folder behind a link to a drive not yet
    // mounted, no permission) may hide a real one.
    struct stat st {};
    bool present = ::stat(file.c_str(), &st) == 0;
    const int statErr = present ? 0 : errno;
    bool damaged = false;  // there, but not a file that can be read
    if (!present) {
        struct stat lst {
        }, dst{};
        const bool isLink = ::lstat(file.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
        if (statErr == ELOOP && isLink) {
            damaged = true;  // a loop of links: no file can be behind it
        } else if (!(statErr == ENOENT && ::stat(tdir.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode))) {
            start_ = Start::Unreachable;
            noReplace_ = true;
            std::string why = std::strerror(statErr);
            if (statErr == ENOENT) why = "its folder is not there";
            if (statErr == ENOTDIR) why = "a part of its folder is not a folder";
            log("prefs: cannot look at " + file + " (" + why +
                "); playing on, and nothing is written over a save that may be there");
            return;
        }
    }

    lock(dir.string());
    if (!lockedByOther_) {
        // Temporary files left by a killed run: nobody else writes here now.
        const std::string stem = target.filename().string() + ".tmp";
        for (auto it = fs::directory_iterator(tdir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind(stem, 0) == 0) fs::remove(it->path(), ec);
        ec.clear();
    }

    if (!present && !damaged) {
        noReplace_ = true;
        return;
    }
    std::string why;
    std::string text;
    bool readable = false;
    if (damaged) {
        why = "is a loop of symbolic links";
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else if (uint64_t(st.st_size) > kMaxFile) {
        why = "is larger than 1 MiB";
    } else {
        std::string err;
        if (!readRegularFile(file, kMaxFile, text, err)) {
            why = err;
        } else {
            readable = true;
            if (parse(text, values_, format_)) {
                start_ = Start::Loaded;
                return;
            }
        }
    }
    std::vector<int> dropped;
    if (readable) {
        salvage(text, values_, dropped, format_);
        const size_t nl = text.find('\n');
        std::string first = text.substr(0, nl);
        if (!first.empty() && first.back() == '\r') first.pop_back();
        const bool header = first == Prefs::header(format_);
        if (header && dropped.empty() && text.find('\r') != std::string::npos) {
            // Whole, with another system's line ends: nothing to keep aside.
            start_ = Start::Loaded;
            log("prefs: " + file + " has CR LF line ends; read whole, written back with LF");
            if (!lockedByOther_) writeFile();
            return;
        }
        why = text.empty()       ? "is empty"
              : !dropped.empty() ? "has lines that do not read (" + listLines(dropped) + ")"
                                 : "has no header line";
    } else {
        values_.clear();
    }
    kept_ = values_.size();
    const std::string from = values_.empty() ? "defaults" : "the " + std::to_string(kept_) + " keys that read cleanly";
    if (lockedByOther_) {
        // The other copy owns the file; leave it where it is.
        log("prefs: " + file + " " + why + "; started from " + from);
        return;
    }
    start_ = Start::SetAside;
    // Keep the bad file for a human to look at; never overwrite an earlier one.
    std::string aside = file + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string moved = aside;
    for (int n = 1; fs::symlink_status(moved, ec).type() != fs::file_type::not_found; ++n)
        moved = aside + "-" + std::to_string(n);
    fs::rename(file, moved, ec);
    persistSaves();
    if (ec) {
        log("prefs: " + file + " " + why + " and could not be moved aside (" + ec.message() + "); started from " +
            from);
        return;
    }
    aside_ = moved;
    log("prefs: " + file + " " + why + "; kept it as " + moved + " and started from " + from);
    // What was kept goes back to disk now, not at the first change: a run
    // that ends before any would lose it.
    if (!values_.empty()) writeFile();
}

int Prefs::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

bool Prefs::has(const std::string& key) const { return values_.count(key) > 0; }

void Prefs::declareKeys(const std::vector<std::string>& keys) { known_.insert(keys.begin(), keys.end()); }

void Prefs::setInt(const std::string& key, int v) {
    if (!validKey(key) || key[0] == '#') {
        log("prefs: refused key '" + key + "' (empty, or holds '=', a line break or a leading '#')");
        return;
    }
    if (tracing()) traced_.emplace_back(key, v);
    known_.insert(key);
    values_[key] = v;
    writeFile();
}

void Prefs::setInts(const std::vector<std::pair<std::string, int>>& kv) {
    bool any = false;
    for (auto& [key, v] : kv) {
        if (!validKey(key) || key[0] == '#') {
            log("prefs: refused key '" + key + "' (empty, or holds '=', a line break or a leading '#')");
            continue;
        }
        if (tracing()) traced_.emplace_back(key, v);
        known_.insert(key);
        values_[key] = v;
        any = true;
    }
    if (any) writeFile();
}

void Prefs::waitForWrites() {
    if (!writer_) return;
    writer_->waitIdle();
    collect();
}

// Every write is durable already: this waits for those under way and
// retries one that failed.
void Prefs::save() {
    if (writer_) {
        writer_->waitIdle();
        collect();
    }
    if (unsaved_) writeFile();
    if (writer_) {
        writer_->waitIdle();
        collect();
    }
}

void Prefs::tick(double realDt) {
    collect();
    if (!unsaved_) return;
    retryIn_ -= realDt;
    if (retryIn_ <= 0) writeFile();
}

// The reader refuses a file over kMaxFile, so the writer never writes one:
// keys nobody uses (an edited or foreign file can hold any number) go first.
void Prefs::fitBudget() {
    size_t total = header(format_).size() + 1;
    for (auto& [k, v] : values_) total += lineSize(k, v);
    if (total <= kMaxFile) return;
    size_t dropped = 0;
    std::string first;
    // Room for play to go on, so this happens once, not at every write.
    const size_t goal = kMaxFile - kMaxFile / 64;
    for (auto it = values_.end(); it != values_.begin() && total > goal;) {
        --it;
        if (known_.count(it->first)) continue;
        total -= lineSize(it->first, it->second);
        first = it->first;
        it = values_.erase(it);
        ++dropped;
    }
    log("prefs: the save would pass 1 MiB; dropped " + std::to_string(dropped) +
        " keys the game does not use (down to '" + first + "')");
}

namespace {

// Writes `text` to `target` so that a kill or a power cut leaves the old file
// or the new one: a temporary file, flushed, renamed over the target, then the
// folder flushed so the rename itself lasts. The old file's mode (and, for
// root, its owner) carry over. With noReplace a file that is there already is
// left alone (EEXIST). Returns 0 or the errno of the step named in `step`.
int writeDurably(const std::string& target, const std::string& text, bool noReplace, const char*& step) {
    const std::string tmp = target + ".tmp-" + std::to_string(long(::getpid()));
    struct stat old {};
    const bool haveOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    step = "create";
    int fd;
    do fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    if (haveOld) {
        (void)::fchmod(fd, old.st_mode & 07777);
        if (::geteuid() == 0) (void)!::fchown(fd, old.st_uid, old.st_gid);
    }
    int err = 0;
    step = "write";
    for (size_t done = 0; done < text.size() && !err;) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            err = errno;
        else if (n == 0)
            err = EIO;
    }
    if (!err) {
        step = "flush";
        int rc;
        do rc = ::fsync(fd);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) err = errno;
    }
    if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    step = "rename";
    int rc = -1;
    if (noReplace) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
        rc = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && errno != EINVAL && errno != ENOSYS) {
            err = errno;
            ::unlink(tmp.c_str());
            return err;
        }
#endif
        if (rc != 0) {
            // No atomic form here: look first.
            struct stat now {};
            if (::lstat(target.c_str(), &now) == 0) {
                ::unlink(tmp.c_str());
                return EEXIST;
            }
        }
    }
    if (rc != 0 && ::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return err;
    }
    persistSaves();
    std::string dir = fs::path(target).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        step = "flush the folder of";
        if (::fsync(dfd) != 0 && errno != EINVAL && errno != EINTR) err = errno;
        ::close(dfd);
    }
    return err;
}

}  // namespace

bool Prefs::writeFile() {
    if (path_.empty() || lockedByOther_ || stopped_) return true;
    if (start_ == Start::Unreachable && lockFd_ < 0) {
        // The folder may be back: take its lock before anything is written.
        std::error_code ec;
        const fs::path dir = fs::path(path_).parent_path().empty() ? fs::path(".") : fs::path(path_).parent_path();
        if (fs::is_directory(dir, ec)) {
            lock(dir.string());
            if (lockedByOther_ || stopped_) {
                unsaved_ = false;
                return true;
            }
        }
    }
    fitBudget();
    const std::string target = resolveLinks(path_).string();
    Job job{target, serialize(values_, format_), noReplace_, std::move(traced_)};
    traced_.clear();
    if (job.text.size() > kMaxFile) return finish(EFBIG, "fit the save into", target);
    if (writer_) {
        {
            std::lock_guard<std::mutex> lk(writer_->mu);
            if (writer_->pending) {
                mergeChanges(writer_->pending->traced, std::move(job.traced));
                job.traced = std::move(writer_->pending->traced);
            }
            writer_->pending = std::move(job);
        }
        writer_->cv.notify_all();
        collect();
        return true;
    }
    announce(job.traced);
    const char* step = "write";
    const int err = writeDurably(target, job.text, noReplace_, step);
    return finish(err, step, target);
}

bool Prefs::finish(int err, const char* step, const std::string& target) {
    if (stopped_) return false;
    if (err == EEXIST && noReplace_) {
        // A save this run never saw (its folder came back, or someone put it
        // there): it stays as it is, and this run writes no more.
        stopped_ = true;
        unsaved_ = false;
        log("prefs: a save turned up at " + target +
            " that this run could not see at its start; it is kept as it is and this run writes no more "
            "(start the game again to play on from it)");
        if (onSaveFound) onSaveFound();
        return false;
    }
    if (err) {
        retryIn_ = kRetrySeconds;
        if (!unsaved_)
            log("prefs: could not " + std::string(step) + " " + target + ": " + std::strerror(err) +
                "; keeping the progress in memory and trying again");
        unsaved_ = true;
        if (!failedOnce_) {
            failedOnce_ = true;
            if (onWriteFailure) onWriteFailure();
        }
        return false;
    }
    noReplace_ = false;
    if (unsaved_) log("prefs: writing works again; the newest progress is in " + path_);
    unsaved_ = false;
    return true;
}

}  // namespace eng
