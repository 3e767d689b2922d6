// Preferences: one human-readable file of key=value lines, written durably
// (temporary file, flush, rename) on every change.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/systems.h"

namespace eng {

namespace {

constexpr const char* kHeader = "# jianghu prefs 1";
constexpr size_t kMaxFile = 1 << 20;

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
        size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        std::string key = line.substr(0, eq);
        int32_t v;
        if (!validKey(key) || key[0] == '#' || !parseInt32(line.substr(eq + 1), v)) return false;
        if (!values.emplace(key, v).second) return false;  // duplicate key
    }
    if (first) return false;
    out = std::move(values);
    return true;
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

void Prefs::open(const std::string& file) {
    namespace fs = std::filesystem;
    path_ = file;
    values_.clear();
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    bool ok = false;
    std::string why;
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
        } else if (!parse(ss.str(), values_)) {
            why = "is malformed";
        } else {
            ok = true;
        }
    }
    if (ok) return;
    values_.clear();
    // Keep the bad file for a human to look at; never overwrite an earlier one.
    std::string aside = file + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = aside;
    for (int n = 1; fs::exists(target, ec); ++n) target = aside + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec)
        log("prefs: " + file + " " + why + " and could not be moved aside (" + ec.message() +
            "); starting from defaults");
    else
        log("prefs: " + file + " " + why + "; kept it as " + target + " and started from defaults");
}

int Prefs::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

bool Prefs::has(const std::string& key) const { return values_.count(key) > 0; }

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
    values_[key] = v;
    writeFile(false);
}

void Prefs::save() { writeFile(true); }

void Prefs::writeFile(bool sync) {
    if (path_.empty()) return;
    const std::string tmp = path_ + ".tmp";
    const std::string text = serialize(values_);
    auto fail = [&](const char* what) {
        log("prefs: could not " + std::string(what) + " " + tmp + ": " + std::strerror(errno));
    };
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail("create");
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    if (ok && sync) ok = ::fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        fail("write");
        std::remove(tmp.c_str());
        return;
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        fail("rename");
        return;
    }
    if (sync) {
        // Make the rename itself durable.
        std::string dir = std::filesystem::path(path_).parent_path().string();
        if (dir.empty()) dir = ".";
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

}  // namespace eng
