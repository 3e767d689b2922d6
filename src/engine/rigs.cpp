// Clip animation runtime: the rig table, skeletons playing clips, poses.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/engine.h"  // E().rigs(): a skeleton finds its rig by name
#include "engine/platform.h"
#include "engine/rigs.h"

namespace eng {

// ---------------------------------------------------------------------------
// Rigs

namespace {
// False (and a log line) when the rig cannot be posed safely.
bool usable(const RigDef& def) {
    const std::string why = rigProblem(def);
    if (!why.empty()) log("rigs: rig '" + def.name + "' left out: " + why);
    return why.empty();
}
}  // namespace

void Rigs::add(RigDef def) {
    settle();  // what is being read came first; this one replaces it
    if (!usable(def)) return;
    std::string n = def.name;
    map_[n] = std::move(def);
}

void Rigs::addLater(std::future<Later> defs) { later_.push_back(std::move(defs)); }

void Rigs::whenLoaded(std::function<void()> fn) {
    if (later_.empty())
        fn();
    else
        then_.push_back(std::move(fn));
}

void Rigs::settle() const {
    if (later_.empty()) return;
    auto later = std::move(later_);
    later_.clear();
    for (auto& f : later) {
        Later got = f.get();
        if (!got.second.empty()) log(got.second);
        for (RigDef& d : got.first) {
            if (!usable(d)) continue;
            std::string n = d.name;
            map_[n] = std::move(d);
        }
    }
    auto then = std::move(then_);
    then_.clear();
    for (auto& fn : then) fn();
}

const RigDef* Rigs::find(std::string_view name) const {
    settle();
    auto it = map_.find(std::string(name));
    return it == map_.end() ? nullptr : &it->second;
}

std::vector<std::string> Rigs::names() const {
    settle();
    std::vector<std::string> out;
    for (auto& [k, v] : map_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------------------
// Skeleton

namespace {

const RigDef* rigOf(const std::string& rig) { return Engine::exists() ? E().rigs().find(rig) : nullptr; }

const RigClip* clipOf(const std::string& rig, const std::string& clip) {
    const RigDef* def = rigOf(rig);
    if (!def) return nullptr;
    auto it = def->clips.find(clip);
    return it == def->clips.end() ? nullptr : &it->second;
}

}  // namespace

void Skeleton::play(const std::string& clip, bool once) {
    const RigClip* c = clipOf(rig, clip);
    if (!c) {
        // Once a run: a figure asks for its clip every few frames.
        if (!Engine::exists() || E().rigs().firstTime(rig + "\n" + clip))
            log("skeleton: rig '" + rig + "' has no clip '" + clip + "'");
        playing_ = false;
        return;
    }
    current_ = clip;
    t_ = 0;
    playing_ = true;
    if (once)
        loopsLeft_ = 1;
    else
        loopsLeft_ = c->repeat <= 0 ? -1 : c->repeat;
}

void Skeleton::stop() { playing_ = false; }

void Skeleton::addCompleteListener(const Tracked* owner, std::function<void(const std::string&)> fn) {
    // Drop listeners whose owner is gone, so a new owner at the same address
    // is not mistaken for the old one.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return l.owned && !l.life.alive(); }),
                     listeners_.end());
    for (const Listener& l : listeners_)
        if (l.key == owner) return;
    listeners_.push_back({owner, owner ? owner->life() : Life(), owner != nullptr, std::move(fn)});
}

void Skeleton::advance(float dt) {
    if (!playing_ || dt <= 0) return;
    const RigClip* c = clipOf(rig, current_);
    if (!c) {
        playing_ = false;
        return;
    }
    const float dur = c->duration;
    t_ += dt * speed;
    auto fire = [this](const std::string& name) {
        std::vector<Listener> copy = listeners_;  // handlers may add listeners or replay
        for (const Listener& l : copy) {
            if (!alive()) return;
            if (l.owned && !l.life.alive()) continue;
            if (l.fn) l.fn(name);
        }
    };
    // Guard against zero-length clips: one completion per advance at most.
    for (int guard = 0; playing_ && t_ >= dur && guard < 64; ++guard) {
        const std::string name = current_;
        if (loopsLeft_ > 1) {  // n plays: quiet loop ends until the last one
            --loopsLeft_;
            t_ = dur > 0 ? t_ - dur : 0;
            continue;
        }
        if (loopsLeft_ == -1) {  // forever: a completion at every loop end
            t_ = dur > 0 ? t_ - dur : 0;
            float tBefore = t_;
            fire(name);
            if (!alive() || current_ != name || t_ != tBefore || !playing_ || dur <= 0) return;
            continue;
        }
        // Last play: hold the last frame, then tell.
        t_ = dur;
        playing_ = false;
        loopsLeft_ = 0;
        fire(name);
        return;
    }
}

std::vector<PosedPart> Skeleton::pose() const {
    const RigDef* def = rigOf(rig);
    if (!def) return {};
    const RigClip* clip = nullptr;
    if (!current_.empty()) {
        auto it = def->clips.find(current_);
        if (it != def->clips.end()) clip = &it->second;
    }
    return poseRig(*def, clip, t_, flipX);
}

}  // namespace eng
