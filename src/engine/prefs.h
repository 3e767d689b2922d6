// Preferences: the game's one save file (what it promises is on the class).
// Its source uses the log (platform.h) and the save seam (platform_seam.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

// Preferences: text key -> 32-bit signed integer, one human-readable file.
// Every setInt rewrites the file durably (temporary file, flush, rename), so a
// kill at any moment leaves the old or the new file. A file that cannot be
// read whole is kept aside under a new name and every line that reads cleanly
// is used, one log line. The save folder is locked: a second copy of the game
// on it writes nothing. A failed write keeps the newest values in memory and
// writes them as soon as writing works again.
class Prefs {
public:
    // The reader's limit; the writer never writes more (see writeFile).
    static constexpr size_t kMaxFile = 1 << 20;

    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    void open(const std::string& file);     // lock, load (or recover) and remember the path
    int getInt(const std::string& key, int def) const;
    bool has(const std::string& key) const;
    void setInt(const std::string& key, int v);
    void save();                            // flush + fsync
    const std::map<std::string, int32_t>& all() const { return values_; }
    const std::string& path() const { return path_; }
    // Keys the program uses: never dropped to keep the file inside kMaxFile.
    void declareKeys(const std::vector<std::string>& keys);
    // Another process holds the save folder: nothing is ever written.
    bool lockedByOther() const { return lockedByOther_; }
    // The newest values are not on disk (the last write failed).
    bool unsaved() const { return unsaved_; }
    // Called once a run, at the first write that fails.
    std::function<void()> onWriteFailure;
    // Called by the frame loop: retries a failed write now and then.
    void tick(double realDt);

    // Parse a prefs file text; false on anything malformed.
    static bool parse(const std::string& text, std::map<std::string, int32_t>& out);
    // Every line that reads cleanly (the first of a duplicated key); the
    // 1-based numbers of the other lines go to dropped.
    static void salvage(const std::string& text, std::map<std::string, int32_t>& out,
                        std::vector<int>& dropped);
    static std::string serialize(const std::map<std::string, int32_t>& values);

private:
    bool writeFile(bool sync);
    void fitBudget();
    std::string path_;
    std::map<std::string, int32_t> values_;
    std::set<std::string> known_;
    int lockFd_ = -1;
    bool lockedByOther_ = false;
    bool unsaved_ = false;
    bool failedOnce_ = false;
    double retryIn_ = 0;
};

}  // namespace eng
