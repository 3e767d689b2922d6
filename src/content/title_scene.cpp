// The title scene "Logo", the settings and tip panel templates, and the kept
// host bridge object.
#include <string>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/ui_kit.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/text_flow.h"
#include "shell/AdsManager.h"
#include "shell/DontDestroy.h"
#include "shell/LayerTS.h"
#include "shell/Logo.h"
#include "shell/Logo2.h"
#include "shell/RemoveIfExist.h"
#include "shell/SetLayer.h"

namespace content {

namespace {

using eng::GameObject;

const char* const kAgreeTitle = "存檔與隱私說明";
const char* const kAgreeText =
    "歡迎踏上《江湖路》。開始之前，請先知悉：\n"
    "一、本遊戲只在這臺裝置上儲存你的進度與設定，例如走過的步數、五項屬性、身上的銀子、修為、"
    "每日打坐的次數與聲音開關，全部以數字記在同一個偏好設定檔裡。\n"
    "二、本遊戲不收集任何個人資料，也不把任何資料傳送到任何地方；遊戲中沒有廣告，「閉目調息」只是在本機播放的一段畫面。\n"
    "三、電腦版的進度存在使用者資料夾裡的 prefs.txt，刪除它即可清除全部進度；"
    "網頁版的進度存在瀏覽器為本網站保留的資料裡，清除本網站的資料即可。\n"
    "選擇「同意」開始遊戲；選擇「不同意」則離開遊戲，下次開啟時會再詢問一次。";

// Optional art: the title falls back to paper and a big text without it.
bool hasPicture(const std::string& path) { return eng::E().pictures().has(path); }

GameObject* buildAgreement(GameObject* canvas) {
    GameObject* dlg = ui_kit::panel(canvas, "ui_logo", {920, 1240});
    ui_kit::text(dlg, "txt_agree_title", kAgreeTitle, {0, 500}, 64, {800, 90}, ui_kit::kVermilion);
    GameObject* body =
        ui_kit::text(dlg, "txt_agree", kAgreeText, {0, 60}, 38, {780, 760}, ui_kit::kInk, eng::Align::Left);
    body->get<eng::Text>()->valign = eng::VAlign::Top;
    body->get<eng::Text>()->lineSpacing = 1.35f;
    auto* logo2 = dlg->add<Logo2>();
    ui_kit::button(dlg, "btn_agree", "同意", {-210, -470}, {360, 130},
                   eng::guarded(logo2, [](Logo2& d) { d.btnPress(1); }), "ui/btn_red", 52);
    ui_kit::button(dlg, "btn_refuse", "不同意", {210, -470}, {360, 130},
                   eng::guarded(logo2, [](Logo2& d) { d.btnPress(0); }), "ui/btn_ink", 52);
    return dlg;
}

void buildTitle(eng::Scene& s) {
    GameObject* cam = s.create("Main Camera");
    cam->add<eng::Camera>();

    GameObject* canvas = ui_kit::canvas(s, "Canvas");
    if (hasPicture("ui/title_bg"))
        ui_kit::image(canvas, "bg", "ui/title_bg", {0, 0}, {1080, 1920});
    else
        ui_kit::image(canvas, "bg", "", {0, 0}, {1080, 1920}, ui_kit::kPaper);
    if (hasPicture("ui/title_name"))
        ui_kit::image(canvas, "title_name", "ui/title_name", {0, 520}, {900, 400});
    else
        ui_kit::text(canvas, "title_name", "江湖路", {0, 520}, 300, {1000, 400});

    GameObject* logoObj = s.create("Logo");
    auto* logo = logoObj->add<Logo>();
    GameObject* music = s.create("as_bg", logoObj);
    auto* as_bg = music->add<eng::AudioSource>();
    as_bg->clip = "bgm_title";
    as_bg->music = true;
    as_bg->loop = true;

    ui_kit::button(canvas, "btn_start", "踏入江湖", {0, -430}, {480, 150},
                   eng::guarded(logo, [](Logo& l) { l.btnStart(); }), "ui/btn_red", 62)
        ->get<eng::Button>()
        ->leadsTo = "MyPlay";
    ui_kit::button(canvas, "btn_set", "設定", {0, -630}, {340, 120}, eng::guarded(logo, [](Logo& l) { l.btnSet(); }),
                   "ui/btn_ink", 50);

    GameObject* dlg = buildAgreement(canvas);
    // Shown only until agreed (Logo::start decides): hidden from the build on,
    // nothing of it is decoded or laid out ahead of a start that never shows it.
    dlg->setActive(Logo::has_agree() == 0);
    // Panels open above everything else on the title, the dialog included.
    GameObject* other = s.create("other_layer", canvas);

    logo->ui_logo = eng::Ref<Logo2>(dlg->get<Logo2>());
    logo->other_layer = eng::Ref<GameObject>(other);
    logo->as_bg = eng::Ref<eng::AudioSource>(as_bg);

    // One bridge for the whole run: the first copy is kept across loads, the
    // copies later title loads make remove themselves.
    GameObject* ads = s.create("AdsManager");
    ads->add<AdsManager>();
    ads->add<DontDestroy>();
    ads->add<RemoveIfExist>();
}

// The second page of the settings: one row a setting, its name on the left.
// The last row opens the keys' page.
void buildSetPage2(GameObject& root, SetLayer* set) {
    GameObject* page = root.scene().create("page2", &root);
    page->setActive(false);
    // The controls' centre: clear of the sheet's inked border at either size.
    constexpr float cx = 170;
    auto label = [&](const char* name, const char* str, float y) {
        ui_kit::text(page, name, str, {-220, y}, 50, {340, 90});
    };
    using Step = void (SetLayer::*)(int);
    auto volumeRow = [&](const std::string& key, const char* str, float y, Step step) {
        label(("txt_" + key).c_str(), str, y);
        ui_kit::button(page, "btn_" + key + "_down", "－", {cx - 150, y}, {100, 100},
                       eng::guarded(set, [step](SetLayer& p) { (p.*step)(-1); }), "ui/btn_ink", 60);
        GameObject* marks = page->scene().create(key + "_marks", page);
        marks->setLocalPosition({cx, y, 0});
        for (int i = 0; i < 4; ++i)
            ui_kit::image(marks, "mark" + std::to_string(i), "", {-66.f + 44.f * i, 0}, {30, 64}, ui_kit::kVermilion);
        ui_kit::button(page, "btn_" + key + "_up", "＋", {cx + 150, y}, {100, 100},
                       eng::guarded(set, [step](SetLayer& p) { (p.*step)(1); }), "ui/btn_ink", 60);
    };
    using Toggle = void (SetLayer::*)();
    auto switchRow = [&](const std::string& key, const char* str, float y, Toggle toggle) {
        label(("txt_" + key).c_str(), str, y);
        ui_kit::button(page, "btn_" + key, "", {cx, y}, {300, 100},
                       eng::guarded(set, [toggle](SetLayer& p) { (p.*toggle)(); }), "ui/btn_red", 48);
    };
    volumeRow("music", "音樂", 440, &SetLayer::stepMusic);
    volumeRow("effects", "音效", 310, &SetLayer::stepEffects);
    switchRow("text_size", "字級", 180, &SetLayer::toggleTextSize);
    switchRow("fewer_flashes", "減少閃爍", 50, &SetLayer::toggleFewerFlashes);
    switchRow("road_speed", "趕路", -80, &SetLayer::toggleRoadSpeed);
    switchRow("gentle_battle", "從容對戰", -210, &SetLayer::toggleGentleBattle);
    label("txt_keys", "按鍵", -340);
    ui_kit::button(page, "btn_keys", "更改", {cx, -340}, {300, 100},
                   eng::guarded(set, [](SetLayer& p) { p.openKeys(); }), "ui/btn_ink", 48);
    ui_kit::button(page, "btn_back", "返回", {0, -520}, {300, 110},
                   eng::guarded(set, [](SetLayer& p) { p.showPage(1); }), "ui/btn_ink", 50);
}

void buildSetLayer(GameObject& root) {
    auto* set = root.add<SetLayer>();
    // Each page sizes the sheet and places its title itself (SetLayer::showPage);
    // the flow makes room from there.
    ui_kit::panel(&root, "panel", SetLayer::sheetSize(1), true, "ui/panel", false);
    ui_kit::flow(&root, "panel/sheet");
    ui_kit::text(&root, "txt_title", "設定", {0, 330}, 64, {600, 110}, ui_kit::kVermilion);  // room for the large size
    ui_kit::text(&root, "txt_sound", "聲音", {0, 170}, 48, {400, 70});
    GameObject* press = ui_kit::button(&root, "btn_press", "", {0, -60}, {220, 220},
                                       eng::guarded(set, [](SetLayer& p) { p.btnPress(); }), "app/btn_on");
    // Its label (開 / 關, set with the picture) stands under the bell, not on it.
    if (GameObject* label = press->child("txt")) {
        label->setLocalPosition({0, -160, 0});
        if (auto* t = label->get<eng::Text>()) {
            // on the paper panel it needs no ink rim: the rim made 關 muddy at small sizes
            t->fontSize = 60;
            t->color = ui_kit::kVermilion;
            t->outline = false;
        }
    }
    ui_kit::button(&root, "btn_close", "", {320, 370}, {110, 110}, eng::guarded(set, [](SetLayer& p) { p.btnClose(); }),
                   "ui/btn_close");
    ui_kit::button(&root, "btn_more", "更多設定", {0, -335}, {320, 96},
                   eng::guarded(set, [](SetLayer& p) { p.showPage(2); }), "ui/btn_ink", 46);
    buildSetPage2(root, set);
}

void buildTsLayer(GameObject& root) {
    auto* ts = root.add<LayerTS>();
    ui_kit::panel(&root, "panel", {820, 720}, true, "ui/panel", false);
    ui_kit::flow(&root, "panel/sheet");
    GameObject* txt = ui_kit::text(&root, "txt", "", {0, 70}, 44, {680, 380});
    txt->get<eng::Text>()->lineSpacing = 1.3f;
    ui_kit::button(&root, "btn_ts_close", "", {350, 300}, {110, 110},
                   eng::guarded(ts, [](LayerTS& p) { p.btnTS_close(); }), "ui/btn_close");
    ui_kit::button(&root, "btn_video", "知道了", {0, -230}, {400, 130},
                   eng::guarded(ts, [](LayerTS& p) { p.btnVideo(); }), "ui/btn_red", 52);
}

}  // namespace

void registerTitleScene(eng::Engine& e) {
    e.scenes().add("Logo", buildTitle);
    e.templates().add("Pre/set_layer", buildSetLayer);
    e.templates().add("Pre/ts_layer", buildTsLayer);
    registerKeysPanel(e);  // the settings' keys page
    AdsManager::routeHostReports();

    e.addDumpSection("logo", Logo::dumpSection);
    // The records of progress that no class names.
    e.addDumpSection("progress", [] { return shell::progress().dump("progress"); });
    e.addDumpSection("host", [] {
        nlohmann::json j;
        j["kind"] = eng::E().host().kind();
        j["calls"] = eng::E().host().calls;
        j["count"] = eng::E().host().calls.size();
        return j;
    });
    // The title's own state while it is loaded: its music.
    e.addDumpSection("title", [] {
        nlohmann::json j = nlohmann::json::object();
        eng::GameObject* o = eng::E().scene().findObject("Logo");
        Logo* logo = o ? o->get<Logo>() : nullptr;
        if (logo) {
            eng::AudioSource* music = logo->as_bg.get();
            j["music"] = music != nullptr && music->isPlaying();
        }
        return j;
    });
    // The reading size and every text it crowds (text_flow.h): none, at any size.
    e.addDumpSection("text", [] {
        nlohmann::json j;
        j["scale"] = eng::E().textScale;
        j["crowded"] = eng::crowdedTexts(eng::E().scene());
        j["count"] = j["crowded"].size();
        return j;
    });
    e.addDumpSection("ads", [] {
        nlohmann::json j;
        AdsManager* ads = AdsManager::Instance();
        j["video_index"] = AdsManager::video_index;
        j["instance"] = ads != nullptr;
        j["callback"] = ads != nullptr && bool(ads->actVideo);
        return j;
    });
}

}  // namespace content
