// Figure and effect rigs. Their parts, rest pose and clips are drawn and keyed
// by tools/art (see tools/art/figures.py and effects.py) into
// assets/rigs/rigs.json; this file turns that data into the engine's rigs.
#include <fstream>
#include <sstream>

#include <future>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/platform_seam.h"

namespace content {
namespace {

using nlohmann::json;

eng::Vec2 vec2(const json& j, eng::Vec2 def) {
    if (!j.is_array() || j.size() != 2) return def;
    return {j[0].get<float>(), j[1].get<float>()};
}

eng::RigPart readPart(const json& j) {
    eng::RigPart p;
    p.name = j.at("name").get<std::string>();
    p.picture = j.at("picture").get<std::string>();
    p.parent = j.value("parent", std::string());
    p.pos = vec2(j.value("pos", json()), {0, 0});
    p.pivot = vec2(j.value("pivot", json()), {0.5f, 0.5f});
    p.size = vec2(j.value("size", json()), {1, 1});
    p.rot = j.value("rot", 0.0f);
    p.depth = j.value("depth", 0);
    return p;
}

// A key is [t, x, y, rot, sx, sy, alpha]: offsets from the part's rest pose.
eng::RigKey readKey(const json& k) {
    eng::RigKey key;
    if (!k.is_array() || k.size() != 7) throw std::runtime_error("a key needs 7 numbers");
    key.t = k[0].get<float>();
    key.x = k[1].get<float>();
    key.y = k[2].get<float>();
    key.rot = k[3].get<float>();
    key.sx = k[4].get<float>();
    key.sy = k[5].get<float>();
    key.alpha = k[6].get<float>();
    return key;
}

eng::RigClip readClip(const json& j) {
    eng::RigClip c;
    c.name = j.at("name").get<std::string>();
    c.duration = j.at("duration").get<float>();
    c.repeat = j.value("repeat", 0);
    for (const json& t : j.at("tracks")) {
        eng::RigTrack tr;
        tr.part = t.at("part").get<std::string>();
        for (const json& k : t.at("keys")) tr.keys.push_back(readKey(k));
        c.tracks.push_back(std::move(tr));
    }
    return c;
}

eng::RigDef readRig(const json& j) {
    eng::RigDef r;
    r.name = j.at("name").get<std::string>();
    r.unit = j.at("unit").get<float>();
    for (const json& p : j.at("parts")) r.parts.push_back(readPart(p));
    for (const json& c : j.at("clips")) {
        eng::RigClip clip = readClip(c);
        std::string name = clip.name;
        r.clips[name] = std::move(clip);
    }
    return r;
}

std::string rigsFile(const eng::Engine& e) { return e.options().assetsDir + "/rigs/rigs.json"; }

}  // namespace

void registerRigs(eng::Engine& e) {
    // Read on a worker thread: the title draws no rig, and the start of the
    // game does not wait for the parse.
    // Without threads (a browser) it is parsed when first needed.
    e.rigs().addLater(std::async(eng::kThreads ? std::launch::async : std::launch::deferred, [file = rigsFile(e)] {
        eng::Rigs::Later out;
        std::string text, why;
        if (!eng::readRegularFile(file, eng::kMaxDataFile, text, why)) {
            out.second = "rigs: cannot read " + file + " (" + why + ")";
            return out;
        }
        try {
            const json doc = json::parse(text);
            // Parse everything first so a broken file registers nothing half-way.
            for (const json& r : doc.at("rigs")) out.first.push_back(readRig(r));
        } catch (const std::exception& ex) {
            out.first.clear();
            out.second = "rigs: " + file + " is not valid: " + ex.what();
        }
        return out;
    }));
}

}  // namespace content
