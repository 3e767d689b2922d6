#include "content/staging.h"

#include "rules/characters.h"

namespace content {

namespace {

// Every variant of every character, in the order of its table; the texts
// they follow are in assets/tables/npc<k>.csv.
const std::vector<Staging> kNpc = {
    {1, 0, "stand", {}},                        // 提著酒壺橫刀攔路
    {1, 1, "sit", {"rock", "blade_on_knees"}},  // 倚著一塊大石打盹
    {1, 2, "stand", {}},                        // 與三名蟊賊扭打
    {1, 3, "stand", {}},                        // 抱刀立在一旁
    {1, 4, "lie", {}},                          // 醉倒在地
    {2, 0, "sit", {"qin_on_knees"}},            // 撫琴而坐
    {2, 1, "stand", {}},                        // 將一根琴弦遞給你
    {2, 2, "sit", {"qin_on_knees"}},            // 琴聲忽遠忽近
    {2, 3, "sit", {"qin_on_knees"}},            // 彈斷了一根弦
    {2, 4, "stand", {}},                        // 閉目問道
    {3, 0, "stand", {"table"}},                 // 賭桌前，搖著骰盅
    {3, 1, "stand", {"bench"}},                 // 輸紅了眼的賭客……掄起板凳便砸
    {3, 2, "stand", {}},                        // 遞來一張字條
    {3, 3, "stand", {"table"}},                 // 比擲骰子
    {3, 4, "stand", {"chest"}},                 // 搬出一口鐵箱
    {4, 0, "stand", {"rock", "lingzhi"}},       // 仰望高處石縫裡的靈芝
    {4, 1, "stand", {"monkey"}},                // 猴子搶走一株何首烏，竄上了高處 (she keeps her basket)
    {4, 2, "stand", {}},                        // 說起溫泉
    {4, 3, "stand", {}},                        // 誤觸毒藤
    {4, 4, "carry", {"cage"}},                  // 提著一隻精巧的竹籠 (in her hand, in her basket's place)
    {5, 0, "stand", {}},                        // 短刃抵住咽喉
    {5, 1, "stand", {}},                        // 縱身掠開
    {5, 2, "stand", {}},                        // 一掌拍來
    {5, 3, "stand", {}},                        // 暗處黑影
    {5, 4, "stand", {}},                        // 摘下面罩
    {6, 0, "stand", {}},                        // 背著藥箱路過
    {6, 1, "stand", {}},                        // 說起名藥
    {6, 2, "stand", {"shed"}},                  // 擠在大夫的草棚裡，他忙得團團轉
    {6, 3, "stand", {}},                        // 要試一帖猛藥
    {6, 4, "stand", {"stream"}},                // 一包藥材掉進湍急的水裡
    {7, 0, "stand", {"goods"}},                 // 攤開貨擔
    {7, 1, "stand", {"cart"}},                  // 驢車陷進泥坑
    {7, 2, "stand", {}},                        // 取出一本秘笈
    {7, 3, "stand", {}},                        // 被山賊圍住
    {7, 4, "sit", {"chessboard"}},              // 路邊擺了一盤棋
    {8, 0, "stand", {}},                        // 化緣，缽中空空
    {8, 1, "sit", {"bowl_on_head"}},            // 盤膝坐在路旁，頭頂一碗清水
    {8, 2, "stand", {}},                        // 推得動我
    {8, 3, "stand", {}},                        // 把手中的缽遞給你 (his own alms bowl)
    {8, 4, "stand", {}},                        // 取出一頁殘經
    {9, 0, "stand", {}},                        // 扛著開山斧堵住去路
    {9, 1, "stand", {}},                        // 拍著胸膛
    {9, 2, "stand", {}},                        // 比摔跤
    {9, 3, "stand", {}},                        // 官兵圍住山寨
    {9, 4, "stand", {}},                        // 醉後吐露心事
    {10, 0, "back", {}},                        // 負手而立
    {10, 1, "high", {"branch"}},                // 立在梢頭之上
    {10, 2, "stand", {"leaf"}},                 // 以劍尖挑起落葉
    {10, 3, "stand", {}},                       // 要收徒
    {10, 4, "back", {"tiger"}},                 // 猛虎攔在路上，負手站在一旁
};

// Scenes whose text names something the place's picture lacks.
const std::vector<SceneStaging> kScenes = {
    {1, 1, {"rain"}, {0, 0}},           // 一陣急雨打得竹葉沙沙作響
    {1, 2, {"cut_bamboo"}, {0, -190}},  // 地上散落著斷竹與劍痕
    {1, 3, {"fog"}, {0, 0}},            // 林間霧氣瀰漫
    {1, 4, {"hut"}, {-150, -170}},      // 竹林深處有一間茅屋，門前晾著草藥
    {1, 6, {"stele"}, {150, -190}},     // 竹林中立著一塊殘碑
    {1, 5, {"partridges"}, {0, 170}},   // 一群竹雞受了驚，撲稜稜地掠過你的頭頂
    {1, 7, {"snake"}, {120, -440}},     // 一條青竹蛇盤在路中央
    {1, 8, {"moonlight"}, {0, 0}},      // 月光透過竹葉灑落一地碎銀
    {1, 9, {"stream"}, {0, -300}},      // 竹林盡頭是一道清溪
    // The cave: its mouth's hanging vines (scene 0) are in its own picture;
    // the three forks (1) are deeper in than the mouth shows.
    {2, 2, {"cave_carvings"}, {-200, -90}},   // 石壁上刻著密密麻麻的小人
    {2, 3, {"cave_drips"}, {10, -140}},       // 洞頂不斷滴水
    {2, 4, {"cave_eyes"}, {10, -150}},        // 黑暗中亮起兩點綠光
    {2, 5, {"cave_pool"}, {10, -300}},        // 洞中有一泓寒潭
    {2, 6, {"cave_bones"}, {-205, -235}},     // 一具白骨倚壁而坐，手中還握著一柄鏽蝕的長劍
    {2, 7, {"cave_glowstones"}, {10, -140}},  // 螢石發出幽幽綠光，照出一條向下的石階
    {2, 8, {"cave_bats"}, {0, -10}},          // 一群蝙蝠尖叫著從洞穴深處湧出
    {2, 9, {"cave_river"}, {10, -260}},       // 洞的深處傳來轟隆水聲，似有暗河奔流
};

// Positions from the figure's origin (a scene's props stand where its entry
// says); the feet of npc1..8 stand 150 px below it (npc9 and npc10, taller,
// 205 px).
const std::vector<Prop> kProps = {
    {"blade_on_knees", "", {0, 0}, {0, 0}, false},
    {"qin_on_knees", "", {0, 0}, {0, 0}, false},
    {"bowl_on_head", "", {0, 0}, {0, 0}, false},
    {"cage", "", {0, 0}, {0, 0}, false},
    {"rock", "map/prop_rock", {110, -80}, {320, 240}, true},
    {"lingzhi", "map/prop_lingzhi", {130, 2}, {80, 70}, false},
    {"table", "map/prop_table", {-150, -115}, {320, 150}, false},
    {"chessboard", "map/prop_chessboard", {-150, -115}, {320, 150}, false},
    {"chest", "map/prop_chest", {-120, -110}, {170, 130}, false},
    // a tall old pine from the road up to its top bough (90 px from the picture's top), under his feet
    {"branch", "map/prop_branch", {10, -440}, {440, 760}, true},
    {"stream", "map/prop_stream", {-60, -175}, {800, 200}, true},
    {"hut", "map/prop_hut", {0, 0}, {420, 340}, true},
    // the grove's hut as the doctor's thatched shed, at a scene's size (the figure is drawn at 0.7)
    {"shed", "map/prop_hut", {230, 90}, {600, 486}, true},
    {"stele", "map/prop_stele", {0, 0}, {200, 300}, true},
    {"snake", "map/prop_snake", {0, 0}, {240, 110}, true},
    {"rain", "map/prop_rain", {0, 0}, {700, 700}, false},
    {"cut_bamboo", "map/prop_cut_bamboo", {0, 0}, {520, 300}, true},
    {"partridges", "map/prop_partridges", {0, 0}, {600, 300}, false},
    {"moonlight", "map/prop_moonlight", {0, 0}, {700, 700}, false},
    {"fog", "map/prop_fog", {0, 0}, {700, 700}, false},
    {"tiger", "map/prop_tiger", {-95, -108}, {330, 200}, false},  // blocking the road, before him
    {"bench", "map/prop_bench", {-150, 60}, {260, 200}, false},
    // on the sword's point as the standing swordsman holds it (the idle sway moves the point a few px)
    // the cloth's near edge just below his feet; drawn a little larger than its picture
    {"goods", "map/prop_goods", {-150, -88}, {400, 176}, true},
    // behind him to his right, the donkey facing on; drawn larger than its picture (the figure is drawn at 0.7)
    {"cart", "map/prop_cart", {254, -30}, {640, 320}, true},
    {"monkey", "map/prop_monkey", {150, 60}, {280, 480}, true},  // the crag behind her, its foot at hers
    {"leaf", "map/prop_leaf", {-152, 165}, {130, 130}, false},
    {"cave_carvings", "map/prop_cave_carvings", {0, 0}, {150, 140}, false},
    {"cave_drips", "map/prop_cave_drips", {0, 0}, {240, 300}, false},
    {"cave_eyes", "map/prop_cave_eyes", {0, 0}, {200, 110}, false},
    {"cave_pool", "map/prop_cave_pool", {0, 0}, {320, 90}, false},
    {"cave_bones", "map/prop_cave_bones", {0, 0}, {200, 220}, false},
    {"cave_glowstones", "map/prop_cave_glowstones", {0, 0}, {300, 340}, false},
    {"cave_bats", "map/prop_cave_bats", {0, 0}, {560, 460}, false},
    {"cave_river", "map/prop_cave_river", {0, 0}, {300, 160}, false},
};

const Staging kStanding{0, 0, "stand", {}};

}  // namespace

const std::vector<Staging>& npcStagings() { return kNpc; }
const std::vector<SceneStaging>& sceneStagings() { return kScenes; }
const std::vector<Prop>& props() { return kProps; }

const Staging& stagingFor(int npc, int variant) {
    for (const auto& s : kNpc)
        if (s.npc == npc && s.variant == variant) return s;
    return kStanding;
}

const Prop* findProp(const std::string& name) {
    for (const auto& p : kProps)
        if (p.name == name) return &p;
    return nullptr;
}

std::string poseRig(int npc, const std::string& pose) {
    const std::string base = rules::characterName(npc);
    return pose == "sit" || pose == "lie" || pose == "back" || pose == "carry" ? base + "_" + pose : base;
}

float poseLift(const std::string& pose) { return pose == "high" ? 655.0f : 0.0f; }

}  // namespace content
