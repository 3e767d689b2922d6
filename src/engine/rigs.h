// Clip animation: rigs (parts with keyed transforms per named clip, read from
// the tables) and the Skeleton component that plays a rig's clips on an
// object. Rigs may still be loading on a worker thread; see addLater.
// Uses core.h; a skeleton finds its rig through the engine.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core.h"  // Component, Tracked, Life, Vec2, Color

namespace eng {

struct RigKey {
    float t = 0;           // seconds from clip start
    float x = 0, y = 0;    // offset from the part's rest position (rig units)
    float rot = 0;         // degrees, added to rest rotation
    float sx = 1, sy = 1;  // multiplies rest scale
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
    std::string picture;     // resource path of its picture
    std::string parent;      // empty: root of the rig
    Vec2 pos;                // rest position of the pivot in the parent's frame (rig units, +y up)
    Vec2 pivot{0.5f, 0.5f};  // within the picture, 0..1 from its bottom-left corner (+y up)
    Vec2 size{1, 1};         // drawn size (rig units)
    float rot = 0;
    int depth = 0;  // higher drawn on top
    Color tint;
};
struct RigDef {
    std::string name;
    float unit = 1;  // rig units per scene unit of the owner
    std::vector<RigPart> parts;
    std::map<std::string, RigClip> clips;
};

// Why a rig cannot be posed safely (a number that is not finite or is far
// past any real pose, too many parts, too deep a chain), or empty.
std::string rigProblem(const RigDef& def);
inline constexpr size_t kMaxRigParts = 512;
inline constexpr int kMaxRigDepth = 64;  // parents above a part that count

class Rigs {
public:
    void add(RigDef def);  // a rig with a rigProblem is logged and left out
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
    std::unordered_set<std::string> warned_;  // missing clips already logged

public:
    // True the first time `what` is asked about in this engine's run.
    bool firstTime(const std::string& what) { return warned_.insert(what).second; }

private:
    mutable std::vector<std::future<Later>> later_;
    mutable std::vector<std::function<void()>> then_;
};

struct PosedPart {  // one part of a rig at the current moment, for drawing
    const RigPart* part;
    Vec2 pos;  // relative to the rig origin, flip applied
    float rot;
    Vec2 scale;
    float alpha;
};

// The pose of every part at `t` seconds into `clip` (none: the rest pose),
// in depth order. Every number is finite: a part whose chain overflows the
// float range is posed invisible (scale and alpha 0).
std::vector<PosedPart> poseRig(const RigDef& def, const RigClip* clip, float t, bool flipX);

// The skeletal-style animation on an object. Completion events carry the clip's
// name; each listener (keyed by its owner) is kept once.
class Skeleton : public Component {
public:
    std::string rig;     // name in Rigs
    bool flipX = false;  // horizontal flip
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
    // Enlisted with its scene, where the frame loop advances it.
    void onEnterScene(Scene& s) override { s.enlist(this); }
    void onLeaveScene(Scene& s) override { s.delist(this); }

private:
    struct Listener {
        const Tracked* key;
        Life life;  // of the owner (none: kept while the skeleton lives)
        bool owned;
        std::function<void(const std::string&)> fn;
    };
    std::string current_;
    float t_ = 0;
    int loopsLeft_ = 0;  // -1 forever
    bool playing_ = false;
    std::vector<Listener> listeners_;
};

}  // namespace eng
