/*
 * Shows the key bindings and changes them one cell at a time. btnCell marks a cell as waiting and
 * starts an engine capture; the captured input comes back to heard, which cancels, keeps
 * listening, or assigns it in the engine's input map and saves. capturing_, action_ and slot_ say
 * which cell waits, and refrushUI redraws the cells and the status line from them and the map.
 * Because a cancelled capture also reports to heard, the flag has to be set or cleared in the
 * right order around each cancel.
 */
#include "shell/KeysLayer.h"

#include <map>

#include "engine/engine.h"
#include "shell/Progress.h"

using eng::Action;

namespace {

const char* const kChoose = "點一格，再按下新的鍵或手把按鈕。";

bool isPad(int slot) { return slot == eng::kPadSlot; }

std::string binding(int slot, int code) {
    return isPad(slot) ? KeysLayer::buttonLabel(code) : KeysLayer::keyLabel(code);
}

// In a sentence an arrow alone reads as a mark; there the arrows are named.
std::string spoken(int slot, int code) {
    // Looked up by the finished label, so these marks must match the ones keyLabel gives.
    static const std::map<std::string, std::string> arrows = {
        {"↑", "方向鍵上"}, {"↓", "方向鍵下"}, {"←", "方向鍵左"}, {"→", "方向鍵右"}};
    const std::string b = binding(slot, code);
    auto it = arrows.find(b);
    return it == arrows.end() ? b : it->second;
}

}  // namespace

// refrushUI finds the cells by this name, so the panel's template must use the same pattern:
// action 2, slot 1 is "btn_key_2_1".
std::string KeysLayer::cellName(Action a, int slot) {
    return "btn_key_" + std::to_string(int(a)) + "_" + std::to_string(slot);
}

const char* KeysLayer::actionName(Action a) {
    static const char* const names[eng::kActionCount] = {"向上", "向下", "向左", "向右", "暫停", "確定", "返回"};
    // Indexed by the action's number, so the names must stay in the order of the enum.
    return names[int(a)];
}

std::string KeysLayer::keyLabel(int key) {
    static const std::map<std::string, std::string> names = {
        {"Up", "↑"},
        {"Down", "↓"},
        {"Left", "←"},
        {"Right", "→"},
        {"Return", "Enter"},
        {"Space", "空白鍵"},
        {"Escape", "Esc"},
        {"Backspace", "退格鍵"},
        {"Left Shift", "左 Shift"},
        {"Right Shift", "右 Shift"},
        {"Left Ctrl", "左 Ctrl"},
        {"Right Ctrl", "右 Ctrl"},
        {"Left Alt", "左 Alt"},
        {"Right Alt", "右 Alt"},
    };
    const std::string n = eng::keyName(key);
    if (n.empty()) return "—";
    auto it = names.find(n);
    // A key without an entry here keeps the engine's own name, so letters need none.
    return it == names.end() ? n : it->second;
}

std::string KeysLayer::buttonLabel(int button) {
    static const std::map<std::string, std::string> names = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"guide", "Home"},
        {"start", "Start"},
        {"leftstick", "左搖桿"},
        {"rightstick", "右搖桿"},
        {"leftshoulder", "LB"},
        {"rightshoulder", "RB"},
        {"dpup", "十字上"},
        {"dpdown", "十字下"},
        {"dpleft", "十字左"},
        {"dpright", "十字右"},
    };
    const std::string n = eng::buttonName(button);
    if (n.empty()) return "—";
    auto it = names.find(n);
    return it == names.end() ? n : it->second;
}

void KeysLayer::applySaved() {
    const auto m = eng::InputMap::fromInts(shell::progress().key_map);
    if (!m) eng::log("prefs: the saved key map is damaged; the default keys are used");
    eng::E().inputMap = m.value_or(eng::InputMap::defaults());
}

void KeysLayer::onDestroy() {
    // Our capture must not outlive us: its callback checks this flag first.
    if (!capturing_) return;
    // Cleared before the cancel, so its report does not reach heard() and redraw a page that is
    // going away.
    capturing_ = false;
    eng::E().cancelCapture();
}

void KeysLayer::refrushUI() {
    const eng::InputMap& m = eng::E().inputMap;
    for (int a = 0; a < eng::kActionCount; ++a)
        for (int s = 0; s < eng::kSlotCount; ++s) {
            // A cell or label the template lacks is skipped, and the rest are still drawn.
            eng::GameObject* cell = gameObject().child(cellName(Action(a), s));
            eng::GameObject* label = cell ? cell->child("txt") : nullptr;
            auto* t = label ? label->get<eng::Text>() : nullptr;
            if (!t) continue;
            const bool waiting = capturing_ && action_ == Action(a) && slot_ == s;
            t->text = waiting ? "？" : binding(s, m.at(Action(a), s));
            // The cell that waits stands out by its colour and its mark.
            if (auto* img = cell->get<eng::Image>()) img->picture = waiting ? "ui/btn_red" : "ui/btn_ink";
        }
    if (eng::GameObject* o = gameObject().child("txt_status"))
        if (auto* t = o->get<eng::Text>()) t->text = status_.empty() ? kChoose : status_;
}

void KeysLayer::btnCell(Action a, int slot) {
    eng::Engine& e = eng::E();
    // The flag and status are left to heard(), which the cancel reaches through the capture's
    // callback.
    if (capturing_ && action_ == a && slot_ == slot) {  // the same cell again: never mind
        e.cancelCapture();
        return;
    }
    // Checked before any capture starts, so a wait in another cell goes on.
    if (!isPad(slot) && eng::reservedKey(e.inputMap.at(a, slot))) {
        status_ = "Esc 一定是返回，改不了；可在旁邊一格再加一個鍵。";
        refrushUI();
        return;
    }
    e.cancelCapture();  // another cell's wait ends first
    // Set only after the cancel above: the old capture's report would clear the flag and overwrite
    // the status.
    capturing_ = true;
    action_ = a;
    slot_ = slot;
    status_ = std::string("「") + actionName(a) + "」：請按下新的" + (isPad(slot) ? "手把按鈕" : "鍵") + "（Esc 取消）";
    // The Ref gives null once the page is gone; took then stays true and the capture ends.
    e.captureInput([self = eng::Ref<KeysLayer>(this)](const eng::Captured& c) {
        bool took = true;
        if (KeysLayer* p = self.get(); p && p->capturing_) p->heard(c, took);
        return took;
    });
    refrushUI();
}

void KeysLayer::heard(const eng::Captured& c, bool& took) {
    // On a key's cell the controller's back button cancels, as Esc does.
    const bool padBack =
        c.kind == eng::Captured::Button && !isPad(slot_) && eng::E().inputMap.forButton(c.code) == eng::Action::Back;
    // Calls itself once at most, as the second call is no longer a Button.
    if (padBack) {
        heard({eng::Captured::Cancelled}, took);
        return;
    }
    // True when the device does not fit the cell: a button on a key's cell gives true != false, a
    // key on the controller's cell false != true.
    if (c.kind != eng::Captured::Cancelled && (c.kind == eng::Captured::Button) != isPad(slot_)) {
        const std::string back = buttonLabel(eng::E().inputMap.at(Action::Back, eng::kPadSlot));
        status_ = isPad(slot_) ? std::string("這一格要手把上的按鈕（Esc 取消）")
                               : "這一格要鍵盤上的鍵（Esc 或手把 " + back + " 取消）";
        // capturing_ stays set, so the next input comes here again.
        took = false;  // keep listening
        refrushUI();
        return;
    }
    // Cleared before any redraw below, or the cell would go on showing ？.
    capturing_ = false;
    if (c.kind == eng::Captured::Cancelled) {
        status_ = "沒有變更。";
        refrushUI();
        return;
    }
    eng::InputMap& m = eng::E().inputMap;
    // Read before assign, which overwrites it; after a swap this is what the other action
    // received.
    const int old = m.at(action_, slot_);
    const auto r = m.assign(action_, slot_, c.code);
    const std::string now = spoken(slot_, c.code);
    const std::string me = std::string("「") + actionName(action_) + "」";
    using R = eng::InputMap::Result;
    switch (r.result) {
        case R::Set: status_ = me + "改為 " + now + "。"; break;
        case R::Unchanged: status_ = me + "本來就是 " + now + "。"; break;
        case R::Swapped:
            status_ = now + " 原屬「" + actionName(r.other) + "」，兩者互換：「" + actionName(r.other) + "」改為 " +
                      spoken(slot_, old) + "。";
            break;
        case R::Refused:
            // An otherSlot of 0 or more names the action that holds the key; below 0 the key
            // itself is reserved.
            if (r.otherSlot >= 0)
                status_ = now + " 已是「" + actionName(r.other) + "」的" + (isPad(slot_) ? "按鈕" : "鍵") +
                          "；這格空著，無從互換。";
            else
                status_ = now + " 留作他用（Esc 取消與返回，F11 全螢幕），請另選一個。";
            break;
    }
    // Unchanged and Refused leave the map as it was, so nothing is written.
    if (r.result == R::Set || r.result == R::Swapped) save();
    refrushUI();
}

void KeysLayer::save() {
    shell::Progress& p = shell::progress();
    p.key_map = eng::E().inputMap.toInts();
    p.save(p.key_map);
}

void KeysLayer::btnReset() {
    eng::Engine& e = eng::E();
    // Cancelled first, so the status heard() writes is replaced by the one below.
    e.cancelCapture();
    e.inputMap = eng::InputMap::defaults();
    shell::Progress& p = shell::progress();
    p.key_map.assign(p.key_map.size(), 0);  // all zeros: the defaults, whatever they become
    p.save(p.key_map);
    status_ = "已還原預設：WASD 與方向鍵移動，P 暫停，Enter 與空白鍵確定，Esc 返回。";
    refrushUI();
}

// A capture still waiting is ended by onDestroy.
void KeysLayer::btnClose() { gameObject().destroy(); }
