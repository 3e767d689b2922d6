// Engine services other than the scene tree: time, tweens, clip animation,
// log, random numbers, date, screen, preferences, file reader, host channel.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core.h"

namespace eng {

// ---------------------------------------------------------------------------
struct Time {
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr int maxStepsPerFrame = 8;
    float timeScale = 1;        // 0 stops fixed ticks, physics, tweens, clips
    float deltaTime = 0;        // scaled frame delta
    float unscaledDeltaTime = 0;
    double time = 0;            // scaled time since start
    double realtimeSinceStartup = 0;
    int targetFrameRate = -1;   // -1: platform default
    uint64_t frameCount = 0;
    double accumulator = 0;     // scaled time not yet consumed by fixed steps
};

// ---------------------------------------------------------------------------
enum class Ease { OutQuad, Linear, InQuad, InOutQuad, OutBack };

class Tweens {
public:
    // Tween the object's local x / local y / local scale. Completion runs once,
    // only if the object is still alive. Returns an id.
    int moveX(GameObject* o, float to, float duration, std::function<void()> done = {},
              Ease e = Ease::OutQuad);
    int moveY(GameObject* o, float to, float duration, std::function<void()> done = {},
              Ease e = Ease::OutQuad);
    int scale(GameObject* o, Vec3 to, float duration, std::function<void()> done = {},
              Ease e = Ease::OutQuad);
    // Run `done` after `delay` seconds of scaled time (tied to the object's life).
    int delay(GameObject* o, float delay, std::function<void()> done);
    void pauseAll(GameObject* o);   // halt: paused tweens never resume by themselves
    void resumeAll(GameObject* o);
    void killAll(GameObject* o);
    size_t activeCount() const;
    void advance(float dt);         // scaled dt; called by the frame loop
    void clear();

private:
    struct Tw {
        int id;
        Ref<GameObject> obj;
        int kind;  // 0 x, 1 y, 2 scale, 3 delay
        Vec3 from, to;
        bool fromSet = false;
        float duration, t = 0;
        Ease ease;
        bool paused = false;
        std::function<void()> done;
    };
    int push(Tw t);
    std::vector<Tw> list_;
    int next_ = 1;
};

float applyEase(Ease e, float t);

// ---------------------------------------------------------------------------
// Clip animation runtime: a rig of parts with keyed transforms per named clip.
struct RigKey {
    float t = 0;            // seconds from clip start
    float x = 0, y = 0;     // offset from the part's rest position (rig units)
    float rot = 0;          // degrees, added to rest rotation
    float sx = 1, sy = 1;   // multiplies rest scale
    float alpha = 1;
};
struct RigTrack {
    std::string part;
    std::vector<RigKey> keys;  // sorted by t; linear interpolation
};
struct RigClip {
    std::string name;
    float duration = 1;
    int repeat = 0;  // stored repeat setting: 0 loops forever, n plays n times
    std::vector<RigTrack> tracks;
};
struct RigPart {
    std::string name;
    std::string picture;    // resource path of its picture
    std::string parent;     // empty: root of the rig
    Vec2 pos;               // rest position of the pivot in the parent's frame (rig units, +y up)
    Vec2 pivot{0.5f, 0.5f}; // within the picture, 0..1 from its bottom-left corner (+y up)
    Vec2 size{1, 1};        // drawn size (rig units)
    float rot = 0;
    int depth = 0;          // higher drawn on top
    Color tint;
};
struct RigDef {
    std::string name;
    float unit = 1;         // rig units per scene unit of the owner
    std::vector<RigPart> parts;
    std::map<std::string, RigClip> clips;
};

class Rigs {
public:
    void add(RigDef def);
    // Rigs still being read (on a worker thread): added at the first look-up;
    // a non-empty text is a line for the log (the reader may not log itself).
    using Later = std::pair<std::vector<RigDef>, std::string>;
    void addLater(std::future<Later> defs);
    // Runs `fn` once the rigs being read are in (at once when none are).
    void whenLoaded(std::function<void()> fn);
    const RigDef* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    void settle() const;
    mutable std::unordered_map<std::string, RigDef> map_;
    mutable std::vector<std::future<Later>> later_;
    mutable std::vector<std::function<void()>> then_;
};

struct PosedPart {  // one part of a rig at the current moment, for drawing
    const RigPart* part;
    Vec2 pos;       // relative to the rig origin, flip applied
    float rot;
    Vec2 scale;
    float alpha;
};

// The skeletal-style animation on an object. Completion events carry the clip's
// name; each listener (keyed by its owner) is kept once.
class Skeleton : public Component {
public:
    std::string rig;          // name in Rigs
    bool flipX = false;       // horizontal flip
    float speed = 1;
    Color tint;

    void play(const std::string& clip, bool once);  // once=false: stored repeat setting
    void stop();
    const std::string& current() const { return current_; }
    bool playing() const { return playing_; }
    float clipTime() const { return t_; }
    void addCompleteListener(const Tracked* owner, std::function<void(const std::string& clip)> fn);
    size_t listenerCount() const { return listeners_.size(); }
    void advance(float dt);  // called by the frame loop with scaled dt
    std::vector<PosedPart> pose() const;

private:
    struct Listener {
        const Tracked* key;
        std::shared_ptr<LifeToken> life;
        std::function<void(const std::string&)> fn;
    };
    std::string current_;
    float t_ = 0;
    int loopsLeft_ = 0;  // -1 forever
    bool playing_ = false;
    std::vector<Listener> listeners_;
};

// ---------------------------------------------------------------------------
void log(const std::string& line);
// Lines logged so far (kept for tests and the driver), and a sink switch.
std::vector<std::string>& logHistory();
void setLogEcho(bool toStdout);
// This process's resident memory in kB, -1 where /proc cannot tell.
long residentKb();

class Rng {
public:
    Rng();                          // fresh entropy
    void seed(uint64_t s);
    bool seeded() const { return seeded_; }
    int range(int lo, int hiExclusive);         // lo when hi <= lo
    float rangeF(float lo, float hiInclusive);
    uint64_t nextU64();
    // Seed for a fresh generator: derived from this source when seeded,
    // fresh entropy otherwise.
    uint64_t freshSeed();

private:
    std::mt19937_64 gen_;
    bool seeded_ = false;
};

struct Date {
    int year = 2000, month = 1, day = 1;
};
bool parseDate(const std::string& s, Date& out);  // YYYY-MM-DD

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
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
    void waitAll();         // block until every issued read has finished (tests)

private:
    struct Job;
    mutable std::mutex mu_;
    std::condition_variable doneCv_;
    std::deque<std::shared_ptr<Job>> jobs_;
};

// ---------------------------------------------------------------------------
// Host channel: calls to the host application, reports back from it.
class Host {
public:
    virtual ~Host() = default;
    // Throws std::runtime_error (or returns false) when the call fails.
    virtual bool call(const std::string& method, const std::vector<int>& args) = 0;
    virtual const char* kind() const = 0;
    virtual void update(float /*unscaledDt*/) {}
    virtual bool blocksInput() const { return false; }  // a card is shown
    // Pointer press at reference-canvas coordinates; true if the host took it.
    virtual bool pointer(Vec2 /*canvasPos*/) { return false; }
    // Reports ("videoSuccess") go to the handler the game installs.
    std::function<void(const std::string& report)> onReport;
    void report(const std::string& what) {
        if (onReport) onReport(what);
    }
    std::vector<std::string> calls;  // every call received, "method a b"
};
std::unique_ptr<Host> makeNoneHost();
std::unique_ptr<Host> makeScriptHost();  // records and prints; reports only via driver

}  // namespace eng
