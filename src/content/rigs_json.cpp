// rigs.json: {"rigs": [{name, unit, parts: [...], clips: [...]}, ...]}, as
// tools/art writes it.
#include "content/rigs_json.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace content {
namespace {

using nlohmann::json;

// Turns JSON text into rig definitions, one function per level: parseRigs hands each rig to
// readRig, which hands its parts to readPart and its clips to readClip, down to single keys. Bad
// data is reported by throwing, from the checks here or from the JSON library, and only parseRigs
// catches. Fields read with at() must be present; the others fall back to a default.
float number(const json& j) {
    if (!j.is_number()) throw std::runtime_error("a number was expected, found " + std::string(j.type_name()));
    return j.get<float>();  // past the float range: infinite, which the engine's check refuses
}

// A whole number in int's range (a float such as 1e300 turned into an int is
// undefined, not merely wrong).
int whole(const json& j, const char* key, int def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (it->is_number_integer()) {
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // turn into -1 and pass for a valid int.
        if (it->is_number_unsigned() ? it->get<uint64_t>() > uint64_t(INT32_MAX)
                                     : it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            throw std::runtime_error(std::string("'") + key + "' is out of range");
        return int(it->get<int64_t>());
    }
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // The range test comes before the cast and is negated so that NaN fails too. 3.0 is
        // accepted as 3, while 3.5 and 1e300 throw.
        if (!(v >= INT32_MIN && v <= INT32_MAX) || v != std::floor(v))
            throw std::runtime_error(std::string("'") + key + "' is not a whole number in range");
        return int(v);
    }
    throw std::runtime_error(std::string("'") + key + "' is not a number");
}

eng::Vec2 vec2(const json& j, const char* key, eng::Vec2 def) {
    auto it = j.find(key);
    // A missing key or a list not of length 2 gives the default; a pair holding a non-number still
    // throws.
    if (it == j.end() || !it->is_array() || it->size() != 2) return def;
    return {number((*it)[0]), number((*it)[1])};
}

eng::RigPart readPart(const json& j) {
    eng::RigPart p;
    p.name = j.at("name").get<std::string>();
    p.picture = j.at("picture").get<std::string>();
    p.parent = j.value("parent", std::string());
    p.pos = vec2(j, "pos", {0, 0});
    p.pivot = vec2(j, "pivot", {0.5f, 0.5f});
    p.size = vec2(j, "size", {1, 1});
    p.rot = j.contains("rot") ? number(j.at("rot")) : 0.0f;
    p.depth = whole(j, "depth", 0);
    return p;
}

// A key is [t, x, y, rot, sx, sy, alpha]: offsets from the part's rest pose.
eng::RigKey readKey(const json& k) {
    eng::RigKey key;
    // The size is checked first because indexing a const json list past its end is undefined.
    if (!k.is_array() || k.size() != 7) throw std::runtime_error("a key needs 7 numbers");
    key.t = number(k[0]);
    key.x = number(k[1]);
    key.y = number(k[2]);
    key.rot = number(k[3]);
    key.sx = number(k[4]);
    key.sy = number(k[5]);
    key.alpha = number(k[6]);
    return key;
}

// The explicit check matters because a range-for over a json object or a lone number would run
// without complaint. The reference returned points into j.
const json& array(const json& j, const char* key) {
    const json& a = j.at(key);
    if (!a.is_array()) throw std::runtime_error(std::string("'") + key + "' is not a list");
    return a;
}

eng::RigClip readClip(const json& j) {
    eng::RigClip c;
    c.name = j.at("name").get<std::string>();
    c.duration = number(j.at("duration"));
    c.repeat = whole(j, "repeat", 0);
    for (const json& t : array(j, "tracks")) {
        eng::RigTrack tr;
        tr.part = t.at("part").get<std::string>();
        for (const json& k : array(t, "keys")) tr.keys.push_back(readKey(k));
        c.tracks.push_back(std::move(tr));
    }
    return c;
}

eng::RigDef readRig(const json& j) {
    eng::RigDef r;
    r.name = j.at("name").get<std::string>();
    r.unit = number(j.at("unit"));
    for (const json& p : array(j, "parts")) r.parts.push_back(readPart(p));
    for (const json& c : array(j, "clips")) {
        eng::RigClip clip = readClip(c);
        std::string name = clip.name;
        // When two clips share a name, the later one replaces the earlier.
        r.clips[name] = std::move(clip);
    }
    return r;
}

}  // namespace

bool parseRigs(const std::string& text, std::vector<eng::RigDef>& out, std::string& why) {
    out.clear();
    try {
        const json doc = json::parse(text);
        for (const json& r : array(doc, "rigs")) out.push_back(readRig(r));
        return true;
    } catch (const std::exception& ex) {
        // Drops rigs read before the failure: if the third is bad, the first two go as well.
        out.clear();
        why = ex.what();
        if (why.empty()) why = "unreadable";
        return false;
    }
}

}  // namespace content
