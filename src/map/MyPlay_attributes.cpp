// Hero attributes and silver, the reward panel, the role panel, meditation
// with its daily allowance, the watched-video rewards and the settings opener.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/assert.h"
#include "map/MyPlay.h"
#include "map/MyPlay_ui.h"
#include "map/SpPlace.h"
#include "rules/sects.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/SetLayer.h"
#include "rules/EventTable.h"
#include "rules/characters.h"
#include "rules/rewards.h"

using mapui::part;
using mapui::setText;
using mapui::show;

// Changes to the hero's values go through dealRoleValue and dealGold, which let shell::progress()
// do the write and then refresh what the map shows. addRoleValue sits on top of them: it compares
// values before and after, then feeds the reward panel and its warning strip. Meditation runs from
// btnThink through btnThink_press or videoSuccess to dealThinkResult; the caller then marks the
// allowance used, saves that flag and redraws. The panels are filled by looking up their parts by
// name, and dumpSection reports the same state as JSON.
eng::Ref<MyPlay> MyPlay::instance;
// An alias, not a copy: a write through shell::progress() is visible here at once, which
// addRoleValue relies on when it subtracts the new values from its snapshot.
std::vector<int>& MyPlay::total_role_value = shell::detail::g_progress.total_role_value;
int& MyPlay::total_gold = shell::detail::g_progress.total_gold;
const std::vector<std::string> MyPlay::str_xiuwei(rules::kRankTitles.begin(), rules::kRankTitles.end());

namespace {}  // namespace

const std::string& MyPlay::xiuweiTitle(int rank) {
    // Ranks count from 1 and the list from 0: rank 3 reads entry 2, while rank 0 is raised to 1
    // and rank 9 lowered to 6.
    return str_xiuwei[size_t(std::clamp(rank, 1, int(str_xiuwei.size())) - 1)];
}

void MyPlay::resetClassState() {
    instance.reset();
    shangpu_data.clear();
    yiguan_data.clear();
    dongxue_data.clear();
    zhulin_data.clear();
    npc_data.clear();
    // -1 means no advice has been told, the same mark meditated() leaves in hinted_at.
    hinted_gate = hinted_at = -1;
}

int MyPlay::getRoleValue(int index) {
    // An index the list does not hold reads as 0, so callers need no check of their own when the
    // list is short.
    if (index < 0 || size_t(index) >= total_role_value.size()) return 0;
    return total_role_value[size_t(index)];
}

// An index outside the attributes is ignored without a word. The labels are refreshed after the
// write, so they show the value as stored, not the amount asked for.
void MyPlay::dealRoleValue(int index, int num) {
    if (index < 0 || index >= rules::kAttrCount) return;
    const auto a = rules::Attr(index);
    shell::progress().dealRoleValue(a, num);
    if (a == rules::Attr::Health) setText(txt_hp, std::to_string(getRoleValue(index)));
    refrushRoad();
}

void MyPlay::dealGold(int num) {
    shell::progress().dealGold(num);
    // Read back after the write, so the label carries the clamped amount: 5 silver with a change
    // of -20 shows 0.
    if (MyPlay* m = share()) setText(m->txt_gold, std::to_string(total_gold));
}

// Applies a gain or loss given by name and reports it. One name may stand for several attributes,
// and each of them gets the full num. A name rewardOf does not know changes nothing and opens no
// panel.
void MyPlay::addRoleValue(const std::string& t_str, int num) {
    // What each value held before, so the panel reports what was really lost:
    // a loss stops at 0, and "銀子 -20" at 0 silver would be a lie.
    const std::vector<int> before = total_role_value;
    const int goldBefore = total_gold;
    const rules::Reward reward = rules::rewardOf(t_str);
    if (!reward.known) return;
    std::vector<int> touched;
    for (rules::Attr a : reward.attrs) touched.push_back(rules::index(a));
    if (reward.silver) dealGold(num);
    for (int i : touched) dealRoleValue(i, num);
    int shown = num;
    bool nothingToLose = false;
    if (num < 0) {
        // Silver is the measure unless attributes were touched; then it is the largest single drop
        // among them. With two attributes at 5 and 1 and a num of -3, the drops are 3 and 1, so
        // the panel says -3.
        int lost = goldBefore - total_gold;
        if (!touched.empty()) {
            lost = 0;
            for (int i : touched) {
                const size_t k = size_t(i);
                lost = std::max(lost, (k < before.size() ? before[k] : 0) - total_role_value[k]);
            }
        }
        shown = -lost;
        nothingToLose = lost == 0;
    }
    makeGet(t_str, shown, nothingToLose);
    // Falling to 0 is worth a word of its own: the number alone goes unnoticed.
    if (eng::GameObject* strip = part(ui_get, "warn_bg")) {
        const std::string w = zeroWarning(before, total_role_value, touched);
        setText(strip->child("txt_warn"), w);
        // Set on every known reward, gains included, so a warning from an earlier loss does not
        // linger on the panel.
        strip->setActive(!w.empty());
    }
}

// Only indices 0 to 3 can be named, so a change of rank never warns. An attribute that was already
// 0 is left out too: before 2 and 0, after 0 and 0, names just the first.
std::string MyPlay::zeroWarning(const std::vector<int>& before, const std::vector<int>& after,
                                const std::vector<int>& touched) {
    std::string names;
    for (int i : touched) {
        const size_t k = size_t(i);
        if (i < 0 || i > 3 || k >= after.size()) continue;
        if ((k < before.size() ? before[k] : 0) > 0 && after[k] == 0)
            names += std::string(names.empty() ? "" : "、") + rules::kAttributes[k].name;
    }
    return names.empty() ? "" : names + "已盡失";
}

std::string MyPlay::rewardText(const std::string& t_str, int num, bool nothingToLose) {
    // A loss at 0 takes nothing; "+0" under a text that says silver was taken reads as a lie.
    if (nothingToLose) return t_str + " 已無可失";
    // A negative number brings its own minus sign from to_string; only the plus has to be written.
    return t_str + (num < 0 ? " " : " +") + std::to_string(num);
}

void MyPlay::makeGet(const std::string& t_str, int num, bool nothingToLose) {
    eng::GameObject* panel = ui_get.get();
    JH_ASSERT(panel, "the map scene wires its reward panel");
    if (!panel) return;
    panel->setActive(true);
    setText(panel->child("txt_info"), rewardText(t_str, num, nothingToLose));
    // A little pop so the change is noticed.
    panel->setLocalScale({0.6f, 0.6f, 1});
    // OutBack overshoots full size before settling. Because the scale is put back to 0.6 first, a
    // second reward replays the pop even while the panel is still open.
    eng::E().tweens().scale(panel, {1, 1, 1}, 0.35f, {}, eng::Ease::OutBack);
}

// 1 opens the panel and fills it from the current values, 0 closes it; another index only plays
// the click.
void MyPlay::btnRole(int index) {
    playSound(as_btn);
    if (index == 1) {
        show(ui_role, true);
        for (int i = 0; i < 4; ++i)
            setText(part(ui_role, "txt_value" + std::to_string(i)), std::to_string(getRoleValue(i)));
        setText(part(ui_role, "txt_value4"), xiuweiTitle(getRoleValue(rules::index(rules::Attr::Rank))));
        refrushRecord();
    } else if (index == 0) {
        show(ui_role, false);
    }
}

void MyPlay::btnThink() {
    playSound(as_btn);
    show(ui_think, true);
    // Hides the result left over from an earlier meditation.
    show(part(ui_think, "get_layer"), false);
    Logo::resetDay();  // a session on the map may cross midnight
    refrushThink();
    // The flag is set and saved before the ad is asked for, and even when there is no AdsManager,
    // so reopening the panel does not ask again until the flag is cleared.
    if (Logo::chaping0 == 0) {
        Logo::chaping0 = 1;
        shell::progress().save(Logo::chaping0);
        if (AdsManager* ads = AdsManager::Instance()) ads->showInser();
    }
}

// A flag of 0 means that meditation is still available. For each of the two, either the button or
// its "done" text shows, never both.
void MyPlay::refrushThink() {
    eng::GameObject* make = part(ui_think, "btn_make");
    eng::GameObject* video = part(ui_think, "btn_video");
    show(make, false);
    show(video, false);
    if (Logo::free_think == 0) show(make, true);
    if (Logo::video_think == 0) show(video, true);
    // A used one says so, so the panel never stands empty without a word.
    show(part(ui_think, "txt_make_done"), Logo::free_think != 0);
    show(part(ui_think, "txt_video_done"), Logo::video_think != 0);
}

void MyPlay::btnThink_press(int index) {
    playSound(as_btn);
    switch (index) {
        case 0: show(ui_think, false); break;
        case 1:
            // The limit of one free meditation rests on refrushThink hiding this button once
            // free_think is set, so the flag must be set before that call.
            dealThinkResult();
            Logo::free_think = 1;
            shell::progress().save(Logo::free_think);
            refrushThink();
            meditated();
            break;
        case 10:
            // Must be set before the video is requested, since videoSuccess reads it to decide
            // what to grant. The allowance is not spent here: without a finished video,
            // video_think stays as it was.
            video_index = 0;
            if (AdsManager* ads = AdsManager::Instance())
                ads->ShowRewardVideo(0, eng::guarded(this, [](MyPlay& m) { m.videoSuccess(); }));
            break;
        case 20: show(part(ui_think, "get_layer"), false); break;
        default: break;
    }
}

// Call it after the day flag is set. The redraw inside dealThinkResult happens while the flag is
// still 0, so this second one is needed to show the card with the meditation counted.
void MyPlay::meditated() {
    // The advice was taken: the card drops it and shows the new rank at once,
    // so the road never says 今日尚未打坐 over a hero who just meditated.
    if (hinted_at == Logo::cell_count) hinted_at = -1;
    refrushRoad();
}

// Draws what the meditation gives, adds 1 to it and shows the result. Marking the free or video
// allowance as used is left to the caller.
void MyPlay::dealThinkResult() {
    eng::GameObject* layer = part(ui_think, "get_layer");
    show(layer, true);
    eng::GameObject* info = layer ? layer->child("txt_info") : nullptr;
    // This is the index of the rank attribute, not the hero's rank; the value is read through
    // getRoleValue, once for the draw and again for the title.
    const int rank = rules::index(rules::kMeditationLevel);
    const rules::Attr gain =
        rules::meditationGain(getRoleValue(rank), [](int lo, int hi) { return eng::E().rng().range(lo, hi); });
    // Applied before the text is built, because the rank-up line reads the rank back: going from 2
    // to 3 announces the third title.
    dealRoleValue(rules::index(gain), 1);
    const bool rankUp = gain == rules::kMeditationLevel;
    show(layer ? layer->child("txt0") : nullptr, rankUp);
    show(layer ? layer->child("txt1") : nullptr, !rankUp);
    if (rankUp)
        setText(info, "【" + xiuweiTitle(getRoleValue(rank)) + "】達成");
    else
        setText(info, std::string(rules::def(gain).name) + "+1");
}

// Grants what video_index was set to when the video was requested; a value other than 0, 1 or 2
// grants nothing.
void MyPlay::videoSuccess() {
    if (video_index == 0) {
        dealThinkResult();
        Logo::video_think = 1;
        shell::progress().save(Logo::video_think);
        refrushThink();
        meditated();
    } else if (video_index == 1 || video_index == 2) {
        const EventTable& t = video_index == 1 ? yiguan_data : shangpu_data;
        const std::string file = video_index == 1 ? "yiguan_data.csv" : "shangpu_data.csv";
        // Cell (3, 3) names the reward and (4, 3) holds its amount; (2, 3) is the line then shown
        // in txt_info.
        addRoleValue(tables::cell(t, 3, 3), tables::number(t, 4, 3, false, file));
        setText(txt_info, tables::cell(t, 2, 3));
    }
}

void MyPlay::btnSet() {
    playSound(as_btn);
    eng::GameObject* layer = other_layer.get();
    JH_ASSERT(layer, "the map scene wires its panel layer");
    if (!layer) return;
    eng::GameObject* panel = layer->scene().instantiate("Pre/set_layer", layer, {0, 0, 0});
    if (!panel) return;
    // Hands the panel the map's own background music source to work on.
    if (auto* set = panel->get<SetLayer>()) set->target_as = as_bg;
}

// ---------------------------------------------------------------------------

nlohmann::json MyPlay::dumpSection() {
    // The saved values come first because they exist without a controller; with none alive the
    // dump ends at "live": false, and the later keys are absent.
    nlohmann::json j;
    j["total_role_value"] = total_role_value;
    j["total_gold"] = total_gold;
    j["str_xiuwei"] = str_xiuwei;
    j["rank_title"] = xiuweiTitle(getRoleValue(rules::index(rules::Attr::Rank)));
    j["live"] = share() != nullptr;
    MyPlay* m = share();
    if (!m) return j;
    j["is_walk_ing"] = m->is_walk_ing;
    j["map_offx"] = m->map_offx;
    j["game_move_step"] = m->game_move_step;
    j["game_npc_index"] = m->game_npc_index;
    j["game_npc_rand_id"] = m->game_npc_rand_id;
    j["video_index"] = m->video_index;
    j["read_step"] = m->read_step;
    j["tables_read"] = m->read_step == rules::kTableCount;  // every table is in
    j["npc_count"] = m->npcCount();
    if (eng::Skeleton* fx = m->efx_flash.get()) j["flash_playing"] = fx->gameObject().activeSelf() && fx->playing();
    nlohmann::json places = nlohmann::json::array();
    for (eng::GameObject* layer : {m->event_layer.get(), m->top_layer.get()}) {
        if (!layer) continue;
        for (eng::GameObject* c : layer->children()) {
            if (!c->alive()) continue;
            auto* sp = c->get<SpPlace>();
            if (!sp) continue;
            nlohmann::json p;
            p["layer"] = layer->name;
            p["name"] = c->name;
            p["x"] = c->localPosition().x;
            p["y"] = c->localPosition().y;
            p["move_index"] = sp->move_index;
            // The picture and sign keys appear only when the place has those parts, so a reader of
            // the dump must allow for their absence.
            if (auto* im = c->get<eng::Image>()) p["picture"] = im->picture;
            if (eng::GameObject* pai = c->child("img_pai")) {
                p["pai_visible"] = pai->activeSelf();
                if (auto* im = pai->get<eng::Image>()) p["pai"] = im->picture;
            }
            places.push_back(p);
        }
    }
    j["places"] = places;
    return j;
}

void MyPlay::refrushRecord() {
    const shell::Progress& p = shell::progress();
    setText(part(ui_role, "txt_xiuwei_total"), "累積修為　" + std::to_string(Logo::total_xiuwei));
    setText(part(ui_role, "txt_record"),
            "山門之戰　勝 " + std::to_string(p.battles_won) + " 場　敗 " + std::to_string(p.battles_lost) + " 場");
    for (size_t i = 0; i < rules::kSects.size(); ++i) {
        eng::GameObject* seal = part(ui_role, "seal" + std::to_string(i));
        if (!seal) continue;
        // A list shorter than the sects counts as 0 for the rest, which shows those seals as not
        // yet won.
        const int wins = i < p.seal_wins.size() ? p.seal_wins[i] : 0;
        const int best = i < p.best_tenths.size() ? p.best_tenths[i] : 0;
        // A seal not yet won is pale, its name in grey, and says so in words.
        const uint8_t a = wins > 0 ? 255 : 50;
        // Only the alpha is changed, so each piece keeps its own colour.
        for (const char* piece : {"img", "img_rim", "img_core"})
            if (eng::GameObject* img = seal->child(piece))
                if (auto* im = img->get<eng::Image>()) im->color.a = a;
        if (eng::GameObject* n = seal->child("txt_name"))
            if (auto* t = n->get<eng::Text>()) {
                // substr counts bytes, and a Chinese character takes three in UTF-8: the first
                // character stands on the upper line, the rest below. A name under three bytes
                // would make substr(3) throw.
                t->text = std::string(rules::kSects[i].name).substr(0, 3) + "\n" +
                          std::string(rules::kSects[i].name).substr(3);
                t->color = wins > 0 ? eng::Color{238, 229, 208, 255} : eng::Color{120, 104, 90, 255};
            }
        setText(seal->child("txt_wins"), wins > 0 ? "勝 " + std::to_string(wins) + " 回" : "未得");
        // The time is kept in whole tenths of a second: 123 prints as 12.3. 0 means no time yet
        // and leaves the line blank.
        setText(seal->child("txt_best"),
                best > 0 ? "最快 " + std::to_string(best / 10) + "." + std::to_string(best % 10) + " 秒" : "");
    }
}
