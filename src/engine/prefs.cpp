// Preferences: one human-readable file of key=value lines, written durably
// (temporary file, flush, rename) on every change.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform.h"
#include "engine/platform_seam.h"
#include "engine/prefs.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "# jianghu prefs 1";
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

}  // namespace

bool Prefs::parse(const std::string& text, std::map<std::string, int32_t>& out) {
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
            if (line != kHeader) return false;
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

void Prefs::salvage(const std::string& text, std::map<std::string, int32_t>& out, std::vector<int>& dropped) {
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
        if (line.empty() || (n == 1 && line == kHeader)) continue;
        std::string key;
        int32_t v;
        if (!parseLine(line, key, v) || !out.emplace(key, v).second) dropped.push_back(n);
    }
}

std::string Prefs::serialize(const std::map<std::string, int32_t>& values) {
    std::string s = kHeader;
    s += '\n';
    for (auto& [k, v] : values) {
        s += k;
        s += '=';
        s += std::to_string(v);
        s += '\n';
    }
    return s;
}

Prefs::~Prefs() {
    if (unsaved_ && !writeFile(true))
        log("prefs: the progress of this run could not be written to " + path_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

void Prefs::open(const std::string& file) {
    path_ = file;
    values_.clear();
    unsaved_ = false;
    lockedByOther_ = false;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    std::error_code ec;
    const fs::path dir = fs::path(file).parent_path().empty() ? fs::path(".") : fs::path(file).parent_path();

#ifndef __EMSCRIPTEN__
    // One copy of the game per save folder: the lock goes with the process,
    // so a crash never leaves it held. (The browser's storage has no flock.)
    const std::string lockPath = file + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        log("prefs: cannot open the lock file " + lockPath + " (" + std::strerror(errno) + "); going on without it");
    } else if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        lockedByOther_ = true;
        log("prefs: another copy of the game is running with the save folder " + dir.string() +
            "; this one writes nothing");
    }
#endif

    if (!lockedByOther_) {
        // Temporary files left by a killed run: nobody else writes here now.
        const std::string stem = fs::path(resolveLinks(file)).filename().string() + ".tmp";
        const fs::path tdir = resolveLinks(file).parent_path().empty() ? dir : resolveLinks(file).parent_path();
        for (auto it = fs::directory_iterator(tdir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind(stem, 0) == 0) fs::remove(it->path(), ec);
        ec.clear();
    }

    if (!fs::exists(file, ec)) return;
    std::string why;
    std::string text;
    bool readable = false;
    auto size = fs::file_size(file, ec);
    if (ec) {
        why = "cannot be read";
    } else if (size > kMaxFile) {
        why = "is larger than 1 MiB";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (!in.good() && !in.eof()) {
            why = "cannot be read";
        } else {
            text = ss.str();
            readable = true;
            if (parse(text, values_)) return;
        }
    }
    std::vector<int> dropped;
    if (readable) {
        salvage(text, values_, dropped);
        why = text.empty()       ? "is empty"
              : dropped.empty() ? "has no header line"
                                : "has lines that do not read (" + listLines(dropped) + ")";
    } else {
        values_.clear();
    }
    const std::string from = values_.empty() ? "defaults"
                                             : "the " + std::to_string(values_.size()) + " keys that read cleanly";
    if (lockedByOther_) {
        // The other copy owns the file; leave it where it is.
        log("prefs: " + file + " " + why + "; started from " + from);
        return;
    }
    // Keep the bad file for a human to look at; never overwrite an earlier one.
    std::string aside = file + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = aside;
    for (int n = 1; fs::exists(target, ec); ++n) target = aside + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    persistSaves();
    if (ec)
        log("prefs: " + file + " " + why + " and could not be moved aside (" + ec.message() + "); started from " +
            from);
    else
        log("prefs: " + file + " " + why + "; kept it as " + target + " and started from " + from);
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
    // JH_PREFS_TRACE=1: say what is about to be written, before the write
    // starts, so a crash test knows the old and the new value of each key.
    static const bool trace = [] {
        const char* t = std::getenv("JH_PREFS_TRACE");
        return t && *t && std::string(t) != "0";
    }();
    if (trace) {
        std::string line = "prefs-write " + key + "=" + std::to_string(v) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    known_.insert(key);
    values_[key] = v;
    writeFile(false);
}

void Prefs::save() { writeFile(true); }

void Prefs::tick(double realDt) {
    if (!unsaved_) return;
    retryIn_ -= realDt;
    if (retryIn_ <= 0) writeFile(false);
}

// The reader refuses a file over kMaxFile, so the writer never writes one:
// keys nobody uses (an edited or foreign file can hold any number) go first.
void Prefs::fitBudget() {
    size_t total = std::strlen(kHeader) + 1;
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

bool Prefs::writeFile(bool sync) {
    if (path_.empty() || lockedByOther_) return true;
    fitBudget();
    const std::string target = resolveLinks(path_).string();
    const std::string tmp = target + ".tmp-" + std::to_string(long(::getpid()));
    const std::string text = serialize(values_);
    auto fail = [&](const char* what) {
        const int err = errno;
        retryIn_ = kRetrySeconds;
        if (!unsaved_)
            log("prefs: could not " + std::string(what) + " " + tmp + ": " + std::strerror(err) +
                "; keeping the progress in memory and trying again");
        unsaved_ = true;
        if (!failedOnce_) {
            failedOnce_ = true;
            if (onWriteFailure) onWriteFailure();
        }
        return false;
    };
    if (text.size() > kMaxFile) {
        errno = EFBIG;
        return fail("fit the save into");
    }
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail("create");
    int err = 0;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) err = errno ? errno : EIO;
    if (std::fflush(f) != 0 && !err) err = errno;
    if (sync && !err && ::fsync(fileno(f)) != 0) err = errno;
    if (std::fclose(f) != 0 && !err) err = errno;
    if (err) {
        std::remove(tmp.c_str());
        errno = err;
        return fail("write");
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int rerr = errno;
        std::remove(tmp.c_str());
        errno = rerr;
        return fail("rename");
    }
    persistSaves();
    if (sync) {
        // Make the rename itself durable.
        std::string dir = fs::path(target).parent_path().string();
        if (dir.empty()) dir = ".";
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    if (unsaved_) log("prefs: writing works again; the newest progress is in " + path_);
    unsaved_ = false;
    return true;
}

}  // namespace eng
