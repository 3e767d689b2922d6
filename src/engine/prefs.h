// Preferences: the game's one save file (what it promises is on the class).
// Its source uses the log (platform.h) and the save seam (platform_seam.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Preferences: text key -> 32-bit signed integer, one human-readable file.
// Every change rewrites the file durably (temporary file, flush, rename, flush
// the folder), so a kill or a power cut leaves the old or the new file. A file
// that cannot be read whole is kept aside under a new name and every line that
// reads cleanly is used and written back at once, one log line. A save that
// cannot be reached at the start (the folder not there yet, no permission) is
// never taken for "no save yet": nothing is ever written over a file this run
// did not find or write. The save folder is locked: a second copy of the game
// on it, or one that cannot take the lock, writes nothing. A failed write keeps
// the newest values in memory and writes them as soon as writing works again.
class Prefs {
public:
    // The reader's limit; the writer never writes more (see writeFile).
    static constexpr size_t kMaxFile = 1 << 20;

    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Lock, load (or recover) and remember the path. `format` names the
    // program's save format, the file's first line "# <format> prefs 1".
    void open(const std::string& file, const std::string& format);
    int getInt(const std::string& key, int def) const;
    bool has(const std::string& key) const;
    void setInt(const std::string& key, int v);
    // Several keys in one write: a kill leaves all of them old or all new.
    void setInts(const std::vector<std::pair<std::string, int>>& kv);
    void save();  // wait for the writes under way; retry a failed one
    // Writes on a thread of their own (the desktop program): a change costs
    // the main thread a copy of the text, not the flushes. Each write still
    // lands whole and in order; save() and the end of the run wait for them.
    void writeInBackground(bool on);
    // Wait until every write handed over has landed (or failed).
    void waitForWrites();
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
    // Called when a save turns up that this run could not see at its start
    // (the folder came back): it is kept as it is and this run writes no more.
    std::function<void()> onSaveFound;

    // What the start found, for the player to be told.
    enum class Start {
        Fresh,        // no save yet
        Loaded,       // read whole
        SetAside,     // damaged: kept aside, the clean lines kept
        Unreachable,  // could not be looked at: nothing is written over it
        NoLock,       // the folder cannot be locked: nothing is written
    };
    Start start() const { return start_; }
    // SetAside: where the damaged file went (empty if it could not be moved)
    // and how many keys were kept.
    const std::string& asidePath() const { return aside_; }
    size_t keptKeys() const { return kept_; }
    // Called by the frame loop: retries a failed write now and then.
    void tick(double realDt);

    static std::string header(const std::string& format);  // the first line, without its break
    // Parse a prefs file text; false on anything malformed.
    static bool parse(const std::string& text, std::map<std::string, int32_t>& out, const std::string& format);
    // Every line that reads cleanly (the first of a duplicated key); the
    // 1-based numbers of the other lines go to dropped.
    static void salvage(const std::string& text, std::map<std::string, int32_t>& out, std::vector<int>& dropped,
                        const std::string& format);
    static std::string serialize(const std::map<std::string, int32_t>& values, const std::string& format);

private:
    struct Job {
        std::string target, text;
        bool noReplace = false;
        std::vector<std::pair<std::string, int>> traced;  // announced when the write starts
    };
    struct Writer;
    bool writeFile();
    bool finish(int err, const char* step, const std::string& target);
    void collect();  // results of background writes, on the main thread
    void fitBudget();
    void lock(const std::string& dir);
    std::string path_;
    std::string format_;
    std::map<std::string, int32_t> values_;
    std::set<std::string> known_;
    int lockFd_ = -1;
    bool lockedByOther_ = false;
    bool stopped_ = false;    // NoLock, or a save turned up: write nothing
    bool noReplace_ = false;  // no file was there at the start: never replace one that appears
    Start start_ = Start::Fresh;
    std::string aside_;
    size_t kept_ = 0;
    bool unsaved_ = false;
    bool failedOnce_ = false;
    double retryIn_ = 0;
    std::vector<std::pair<std::string, int>> traced_;  // changes not yet handed to a write
    std::unique_ptr<Writer> writer_;
};

}  // namespace eng
