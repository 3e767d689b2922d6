// libFuzzer target: rigs.json, read and posed. An input that starts with "{"
// is the file's text; any other is read as a recipe for one rig (part count,
// parents, numbers from a list of awkward ones: huge, tiny, infinite, NaN),
// which reaches the long chains, cycles and overflowing scales that JSON text
// of a few kilobytes would rarely make. Reading never crashes, a refusal says
// why, and a rig the engine's check lets in poses to finite numbers only, at
// any moment of any clip (those numbers go straight to the renderer).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "content/rigs_json.h"
#include "engine/rigs.h"

namespace {

struct Recipe {
    const uint8_t* p;
    size_t n;
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    unsigned u16() { return unsigned(byte()) | unsigned(byte()) << 8; }
    float value() {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
        static const float kValues[] = {0,     1,     -1,    0.5f, 2,      10,      -10,    360,    -720,  1e3f,
                                        -1e3f, 1e5f,  -1e5f, 1e6f, -1e6f,  1.01e6f, 1e-30f, 1e-45f, 3e38f, -3e38f,
                                        kInf,  -kInf, kNaN,  90,   0.001f, 999,     1e4f,   7};
        const uint8_t b = byte();
        if (b < 2 * sizeof(kValues) / sizeof(float)) return kValues[b % (sizeof(kValues) / sizeof(float))];
        return float(b) - 190;  // plain small numbers, most of the time
    }
};

eng::RigDef fromRecipe(Recipe r) {
    eng::RigDef d;
    d.name = "r";
    d.unit = r.byte() < 240 ? 1 : r.value();
    const size_t parts = r.u16() % 700;  // past the limit too
    const uint8_t shape = r.byte();      // how parents are chosen
    for (size_t i = 0; i < parts; ++i) {
        eng::RigPart p;
        p.name = "p" + std::to_string(i);
        switch (shape % 4) {
            case 0: p.parent = i + 1 < parts ? "p" + std::to_string(i + 1) : ""; break;  // one chain, child first
            case 1: p.parent = i ? "p" + std::to_string(i - 1) : ""; break;              // one chain, parent first
            case 2: p.parent = "p" + std::to_string(r.u16() % (parts + 1)); break;       // anywhere, cycles, self
            default: p.parent = r.byte() & 1 ? "" : "p" + std::to_string(r.byte() % parts); break;
        }
        if (r.byte() & 1) {
            p.pos = {r.value(), r.value()};
            p.size = {r.value(), r.value()};
            p.pivot = {r.value(), r.value()};
            p.rot = r.value();
            p.depth = int(r.byte()) - 128;
        }
        d.parts.push_back(std::move(p));
    }
    const int clips = r.byte() % 4;
    for (int c = 0; c < clips; ++c) {
        eng::RigClip clip;
        clip.name = "c" + std::to_string(c);
        clip.duration = r.value();
        // Every part keyed (bit 2 of the shape), else a few chosen ones.
        const bool everyPart = shape & 4;
        const size_t tracks = everyPart ? parts : r.byte() % 64;
        for (size_t t = 0; t < tracks && parts; ++t) {
            eng::RigTrack tr;
            tr.part = "p" + std::to_string(everyPart ? t : r.u16() % parts);
            const int keys = r.byte() % 6;
            for (int k = 0; k < keys; ++k) {
                // Scales often large, so that a chain multiplies past the float range.
                const bool big = r.byte() & 1;
                tr.keys.push_back({r.value(), r.value(), r.value(), r.value(), big ? 999.f : r.value(),
                                   big ? 999.f : r.value(), r.value()});
            }
            clip.tracks.push_back(std::move(tr));
        }
        d.clips[clip.name] = std::move(clip);
    }
    return d;
}

void poseEverywhere(const eng::RigDef& def) {
    if (!eng::rigProblem(def).empty()) return;  // left out of the game, with a log line
    std::vector<const eng::RigClip*> clips{nullptr};
    for (const auto& [name, c] : def.clips) clips.push_back(&c);
    for (const eng::RigClip* c : clips) {
        const float d = c ? c->duration : 1;
        for (float t : {0.0f, d / 3, d, d * 2 + 0.25f, -1.0f, 1e6f}) {
            for (bool flip : {false, true}) {
                const std::vector<eng::PosedPart> pose = eng::poseRig(def, c, t, flip);
                if (pose.size() != def.parts.size()) __builtin_trap();  // every part, once
                for (size_t i = 0; i < pose.size(); ++i) {
                    const eng::PosedPart& pp = pose[i];
                    if (pp.part < def.parts.data() || pp.part >= def.parts.data() + def.parts.size()) __builtin_trap();
                    if (i && pose[i - 1].part->depth > pp.part->depth) __builtin_trap();  // drawn in depth order
                    if (!std::isfinite(pp.pos.x) || !std::isfinite(pp.pos.y) || !std::isfinite(pp.rot) ||
                        !std::isfinite(pp.scale.x) || !std::isfinite(pp.scale.y) || !std::isfinite(pp.alpha))
                        __builtin_trap();
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<eng::RigDef> defs;
    if (size && data[0] == '{') {
        std::string why;
        const bool ok = content::parseRigs(std::string(reinterpret_cast<const char*>(data), size), defs, why);
        if (!ok && (why.empty() || !defs.empty())) __builtin_trap();  // a refusal says why and keeps nothing
    } else {
        defs.push_back(fromRecipe({data, size}));
    }
    for (const eng::RigDef& d : defs) poseEverywhere(d);
    return 0;
}
