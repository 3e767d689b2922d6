// A rig's pose at a moment of a clip, and the check that a rig can be posed
// at all. Pure arithmetic on the rig's data, apart from the engine, so the
// fuzzer builds it on its own.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/rigs.h"

namespace eng {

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

RigKey sampleTrack(const RigTrack& tr, float t) {
    if (tr.keys.empty()) return {};
    if (!std::isfinite(t) || t <= tr.keys.front().t) return tr.keys.front();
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

std::vector<PosedPart> poseRig(const RigDef& def, const RigClip* clip, float t, bool flipX) {
    std::vector<PosedPart> out;
    const size_t n = def.parts.size();
    struct Local {
        Vec2 pos;
        float rot;
        Vec2 scale;
        float alpha;
    };
    std::vector<Local> local(n);
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < n; ++i) index[def.parts[i].name] = i;
    for (size_t i = 0; i < n; ++i) {
        const RigPart& p = def.parts[i];
        RigKey k;
        if (clip)
            for (const RigTrack& tr : clip->tracks)
                if (tr.part == p.name) {
                    k = sampleTrack(tr, t);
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
        const RigPart& p = def.parts[i];
        auto it = p.parent.empty() ? index.end() : index.find(p.parent);
        return it == index.end() || it->second == i ? -1 : long(it->second);
    };
    auto finite = [](const Local& l) {
        return std::isfinite(l.pos.x) && std::isfinite(l.pos.y) && std::isfinite(l.rot) && std::isfinite(l.scale.x) &&
               std::isfinite(l.scale.y) && std::isfinite(l.alpha);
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
            // Scales multiplied down a long chain can pass the float range:
            // such a part is not drawn, nor is anything that hangs on it.
            if (!finite(world[i])) world[i] = {{0, 0}, 0, {0, 0}, 0};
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
        out.push_back({&def.parts[i], w.pos, w.rot, w.scale, w.alpha});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PosedPart& a, const PosedPart& b) { return a.part->depth < b.part->depth; });
    return out;
}

}  // namespace eng
