// The hero's progress: its one object, the reset, loading, writing and the
// dump, each made from the lists in Progress.h.
#include "shell/Progress.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/prefs.h"

namespace shell {

namespace detail {
Progress g_progress;
}  // namespace detail

namespace {
using detail::g_progress;

// These two overloads let one macro line reset a field of either type.
void reset(int& field, int initial) { field = initial; }
// An empty first-use value, as enemy_id_list has, leaves the list empty; a fixed-length array gets
// its length back along with its values.
void reset(Progress::Ints& field, const Progress::Ints& initial) { field.assign(initial.begin(), initial.end()); }

// The keys a field is saved under: its name, or for an array the name
// followed by each index; none when it is not saved.
std::vector<std::string> keysOf(const char* name, int, Load how) {
    // The unnamed int only selects this overload, so the macros can pass fresh.NAME whatever the
    // field's type.
    if (how.kind != Load::Saved) return {};
    return {name};
}

// The number of keys comes from the first-use value, not from the live field, so an array that was
// resized meanwhile still has its full set: player_value starts as Ints(3) and gives
// player_value0, player_value1 and player_value2.
std::vector<std::string> keysOf(const char* name, const Progress::Ints& initial, Load how) {
    std::vector<std::string> keys;
    if (how.kind == Load::Saved)
        for (size_t i = 0; i < initial.size(); ++i) keys.push_back(name + std::to_string(i));
    return keys;
}

void load(const eng::Prefs& p, int& field, const std::vector<std::string>& keys, Load how, LoadAt at) {
    if (how.kind == Load::Saved && how.at == at && !keys.empty()) field = p.getInt(keys[0], how.def);
}

void load(const eng::Prefs& p, Progress::Ints& field, const std::vector<std::string>& keys, Load how, LoadAt at) {
    // Only the title empties these lists; a load at the map start leaves them as they are.
    if (how.kind == Load::Emptied && at == LoadAt::Title) field.clear();
    if (how.kind != Load::Saved || how.at != at) return;
    // Sized before the loop writes by index, whatever length the array had.
    field.resize(keys.size());
    // defAt wins over def: a missing total_role_value2 becomes rules::startValue(2), a missing
    // player_value2 becomes 1.
    for (size_t i = 0; i < keys.size(); ++i) field[i] = p.getInt(keys[i], how.defAt ? how.defAt(i) : how.def);
}

// Null with no engine, which turns every save into a no-op.
eng::Prefs* prefs() { return eng::Engine::exists() ? &eng::E().prefs() : nullptr; }

}  // namespace

// Changes memory only: the keys already in the save keep their old values until something saves
// the fields.
void newProgress() {
    const Progress fresh;
#define PROGRESS_RESET(type, name, initial, how) reset(g_progress.name, fresh.name);
    LOGO_STORE(PROGRESS_RESET)
    MYPLAY_STORE(PROGRESS_RESET)
    PROGRESS_RECORDS(PROGRESS_RESET)
#undef PROGRESS_RESET
}

void Progress::load(const eng::Prefs& p, LoadAt at) {
    const Progress fresh;
// The shell:: is needed, because inside this member a plain load would find Progress::load and
// hide the helpers above.
#define PROGRESS_LOAD(type, name, initial, how) shell::load(p, name, keysOf(#name, fresh.name, how), how, at);
    LOGO_STORE(PROGRESS_LOAD)
    MYPLAY_STORE(PROGRESS_LOAD)
    PROGRESS_RECORDS(PROGRESS_LOAD)
#undef PROGRESS_LOAD
}

// Finds the field by its address, not its value: the argument is compared with each member of this
// object, and the match supplies the key. A copy matches nothing, so nothing is written.
void Progress::save(const int& field) const {
    eng::Prefs* p = prefs();
    if (!p) return;
// The lists mix int and Ints members, so both addresses become const void* to be comparable.
#define PROGRESS_SAVE(type, name, initial, how)                                                         \
    if (static_cast<const void*>(&field) == static_cast<const void*>(&name) && how.kind == Load::Saved) \
        p->setInt(#name, field);
    LOGO_STORE(PROGRESS_SAVE)
    MYPLAY_STORE(PROGRESS_SAVE)
    PROGRESS_RECORDS(PROGRESS_SAVE)
#undef PROGRESS_SAVE
}

void Progress::save(const Ints& field, size_t i) const {
    eng::Prefs* p = prefs();
    // An index past the end writes nothing.
    if (!p || i >= field.size()) return;
#define PROGRESS_SAVE(type, name, initial, how)                                                         \
    if (static_cast<const void*>(&field) == static_cast<const void*>(&name) && how.kind == Load::Saved) \
        p->setInt(#name + std::to_string(i), field[i]);
    LOGO_STORE(PROGRESS_SAVE)
    MYPLAY_STORE(PROGRESS_SAVE)
    PROGRESS_RECORDS(PROGRESS_SAVE)
#undef PROGRESS_SAVE
}

void Progress::save(const Ints& field) const {
    for (size_t i = 0; i < field.size(); ++i) save(field, i);
}

std::vector<std::string> Progress::keys() {
    const Progress fresh;
    std::vector<std::string> keys;
    auto add = [&](const std::vector<std::string>& more) { keys.insert(keys.end(), more.begin(), more.end()); };
// Uses the same keysOf as load, so the keys listed are the ones read.
#define PROGRESS_KEYS(type, name, initial, how) add(keysOf(#name, fresh.name, how));
    LOGO_STORE(PROGRESS_KEYS)
    MYPLAY_STORE(PROGRESS_KEYS)
    PROGRESS_RECORDS(PROGRESS_KEYS)
#undef PROGRESS_KEYS
    return keys;
}

void Progress::dealGold(int num) {
    total_gold = rules::addClamped(total_gold, num);
    save(total_gold);
}

void Progress::dealRoleValue(rules::Attr a, int num) {
    // As size_t a negative index becomes huge, so the one comparison below rejects both ends.
    const size_t i = size_t(rules::index(a));
    if (i >= size_t(rules::kAttrCount)) return;
    // A shorter array is filled up with zeros first; elements already there are kept.
    if (total_role_value.size() < size_t(rules::kAttrCount)) total_role_value.resize(size_t(rules::kAttrCount), 0);
    total_role_value[i] = rules::addClamped(total_role_value[i], num);
    save(total_role_value, i);
}

int Progress::roleValue(rules::Attr a) const {
    const int i = rules::index(a);
    // An attribute with no element reads as 0.
    if (i < 0 || size_t(i) >= total_role_value.size()) return 0;
    return total_role_value[size_t(i)];
}

nlohmann::json Progress::dump(const std::string& list) const {
    // Starts as an object, so an unknown list name gives {} and not null.
    nlohmann::json j = nlohmann::json::object();
#define PROGRESS_DUMP(type, name, initial, how) j[#name] = name;
    if (list == "logo") {
        LOGO_STORE(PROGRESS_DUMP)
    } else if (list == "myplay") {
        MYPLAY_STORE(PROGRESS_DUMP)
    } else if (list == "progress") {
        PROGRESS_RECORDS(PROGRESS_DUMP)
    }
#undef PROGRESS_DUMP
    return j;
}

// Both bounds are allowed values. The key is only a label for the log, and nothing is written to
// the save here: with lo 0 and to 0, a cell_count of -5 becomes 0 and adds "cell_count -5 -> 0".
void ClampedValues::keep(const std::string& key, int& field, int lo, int hi, int to) {
    if (field >= lo && field <= hi) return;
    // Noted before the assignment, while the field still holds its old value.
    line_ += (line_.empty() ? "" : ", ") + key + " " + std::to_string(field) + " -> " + std::to_string(to);
    field = to;
}

void ClampedValues::log() const {
    if (!line_.empty()) eng::log("prefs: clamped values the game cannot use: " + line_);
}

}  // namespace shell
