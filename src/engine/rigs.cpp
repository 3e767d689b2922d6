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

std::string rigProblem(const RigDef& def) {
    if (def.parts.size() > kMaxRigParts)
        return std::to_string(def.parts.size()) + " parts (at most " + std::to_string(kMaxRigParts) + ")";
    // Sizes and offsets in rig units, turns in degrees: a real pose stays far
    // inside these; past them (1e300 read as a float is infinite) the
    // renderer's arithmetic breaks.
    auto bad = [](float v, float lim) { return !std::isfinite(v) || std::fabs(v) > lim; };
    if (bad(def.unit, 1e6f) || def.unit <= 0) return "a unit that is not a positive number";
    for (const RigPart& p : def.parts)
        if (bad(p.pos.x, 1e6f) || bad(p.pos.y, 1e6f) || bad(p.size.x, 1e6f) || bad(p.size.y, 1e6f) ||
            bad(p.pivot.x, 1e3f) || bad(p.pivot.y, 1e3f) || bad(p.rot, 1e5f))
            return "part '" + p.name + "' has a number out of range";
    for (const auto& [name, c] : def.clips) {
        if (bad(c.duration, 1e6f)) return "clip '" + name + "' has a duration out of range";
        for (const RigTrack& tr : c.tracks)
            for (const RigKey& k : tr.keys)
                if (bad(k.t, 1e6f) || bad(k.x, 1e6f) || bad(k.y, 1e6f) || bad(k.rot, 1e5f) || bad(k.sx, 1e3f) ||
                    bad(k.sy, 1e3f) || bad(k.alpha, 1e3f))
                    return "clip '" + name + "' has a key out of range (part '" + tr.part + "')";
    }
    return {};
}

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

RigKey sampleTrack(const RigTrack& tr, float t) {
    if (tr.keys.empty()) return {};
    if (t <= tr.keys.front().t) return tr.keys.front();
    if (t >= tr.keys.back().t) return tr.keys.back();
    for (size_t i = 1; i < tr.keys.size(); ++i) {
        const RigKey& b = tr.keys[i];
        if (t > b.t) continue;
        const RigKey& a = tr.keys[i - 1];
        float span = b.t - a.t;
        float u = span > 0 ? (t - a.t) / span : 1;
        RigKey k;
        k.t = t;
        k.x = a.x + (b.x - a.x) * u;
        k.y = a.y + (b.y - a.y) * u;
        k.rot = a.rot + (b.rot - a.rot) * u;
        k.sx = a.sx + (b.sx - a.sx) * u;
        k.sy = a.sy + (b.sy - a.sy) * u;
        k.alpha = a.alpha + (b.alpha - a.alpha) * u;
        return k;
    }
    return tr.keys.back();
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
                                    [](const Listener& l) { return l.life && !l.life->alive; }),
                     listeners_.end());
    for (const Listener& l : listeners_)
        if (l.key == owner) return;
    listeners_.push_back({owner, owner ? owner->token() : nullptr, std::move(fn)});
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
            if (l.life && !l.life->alive) continue;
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
    std::vector<PosedPart> out;
    const RigDef* def = rigOf(rig);
    if (!def) return out;
    const RigClip* clip = nullptr;
    if (!current_.empty()) {
        auto it = def->clips.find(current_);
        if (it != def->clips.end()) clip = &it->second;
    }
    const size_t n = def->parts.size();
    struct Local {
        Vec2 pos;
        float rot;
        Vec2 scale;
        float alpha;
    };
    std::vector<Local> local(n);
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < n; ++i) index[def->parts[i].name] = i;
    for (size_t i = 0; i < n; ++i) {
        const RigPart& p = def->parts[i];
        RigKey k;
        if (clip)
            for (const RigTrack& tr : clip->tracks)
                if (tr.part == p.name) {
                    k = sampleTrack(tr, t_);
                    break;
                }
        local[i] = {p.pos + Vec2{k.x, k.y}, p.rot + k.rot, {k.sx, k.sy}, k.alpha};
    }
    // Compose along the part chain (parents listed anywhere; cycles cut),
    // without recursion: each part's chain of parents not yet done is walked
    // up, at most kMaxRigDepth high (a part above that counts as a root),
    // then composed top down.
    std::vector<int> state(n, 0);  // 0 todo, 1 on the chain being walked, 2 done
    std::vector<Local> world(n);
    std::vector<size_t> chain;
    auto parentOf = [&](size_t i) -> long {
        const RigPart& p = def->parts[i];
        auto it = p.parent.empty() ? index.end() : index.find(p.parent);
        return it == index.end() || it->second == i ? -1 : long(it->second);
    };
    for (size_t start = 0; start < n; ++start) {
        if (state[start] == 2) continue;
        chain.clear();
        long at = long(start);
        while (at >= 0 && state[size_t(at)] == 0 && int(chain.size()) <= kMaxRigDepth) {
            state[size_t(at)] = 1;
            chain.push_back(size_t(at));
            at = parentOf(size_t(at));
        }
        // `at` is done (compose onto it), on this chain (a cycle), none, or
        // past the depth: the top of the chain is then a root.
        bool onto = at >= 0 && state[size_t(at)] == 2 && int(chain.size()) <= kMaxRigDepth;
        for (size_t k = chain.size(); k-- > 0;) {
            const size_t i = chain[k];
            if (!onto) {
                world[i] = local[i];
                onto = true;
            } else {
                const Local& pw = world[size_t(k + 1 < chain.size() ? chain[k + 1] : size_t(at))];
                float r = pw.rot * 3.14159265358979323846f / 180.0f;
                float cs = std::cos(r), sn = std::sin(r);
                Vec2 lp{local[i].pos.x * pw.scale.x, local[i].pos.y * pw.scale.y};
                world[i].pos = pw.pos + Vec2{cs * lp.x - sn * lp.y, sn * lp.x + cs * lp.y};
                world[i].rot = std::fmod(pw.rot + local[i].rot, 360.0f);
                world[i].scale = {pw.scale.x * local[i].scale.x, pw.scale.y * local[i].scale.y};
                world[i].alpha = pw.alpha * local[i].alpha;
            }
            state[i] = 2;
        }
    }
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Local w = world[i];
        if (flipX) {
            w.pos.x = -w.pos.x;
            w.rot = -w.rot;
        }
        out.push_back({&def->parts[i], w.pos, w.rot, w.scale, w.alpha});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PosedPart& a, const PosedPart& b) { return a.part->depth < b.part->depth; });
    return out;
}

}  // namespace eng
