// Every picture and rig the game asks for (assets/ART_LIST.md) is shipped,
// every rig part's picture exists, every rig has the clips listed for it, and
// the sounds are in the format and length the game plays them in.
// GCC 12 with the sanitizers warns falsely inside <regex>'s std::function; the
// whole file is under the pragma, as the warning points into the headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/actors/StrikeWindow.h"
#include "common/engine_fixture.h"
#include "content/battle_content.h"
#include "content/battle_fx.h"
#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/engine.h"
#include "engine/picture_files.h"
#include "rules/characters.h"
#include "rules/sects.h"

namespace {

std::string assetsDir() { return eng::findAssetsDir(); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "item0 .. item6" and "app/img_place0_0 .. app/img_place5_0" name a run of
// paths: expand the number that differs between the two ends.
std::vector<std::string> expandRange(const std::string& a, const std::string& b) {
    static const std::regex num("(\\d+)");
    std::vector<std::string> out;
    auto ia = std::sregex_iterator(a.begin(), a.end(), num);
    auto ib = std::sregex_iterator(b.begin(), b.end(), num);
    for (; ia != std::sregex_iterator() && ib != std::sregex_iterator(); ++ia, ++ib) {
        if (ia->str() == ib->str()) continue;
        std::string pre = a.substr(0, ia->position()), post = a.substr(ia->position() + ia->length());
        for (int i = std::stoi(ia->str()); i <= std::stoi(ib->str()); ++i)
            out.push_back(pre + std::to_string(i) + post);
        return out;
    }
    return {a, b};
}

// The first cell of each table row names pictures (or rigs, in the Rigs
// section, with their clips in brackets in the next cell).
struct ArtList {
    std::vector<std::string> pictures;
    std::map<std::string, std::vector<std::string>> rigClips;  // rig -> clips listed
};

ArtList readArtList() {
    ArtList list;
    std::istringstream in(readFile(assetsDir() + "/ART_LIST.md"));
    std::string line;
    bool inRigs = false;
    static const std::regex range("^\\s*(\\S+)\\s*\\.\\.\\s*(\\S+)\\s*$");
    static const std::regex clips("\\[([^\\]]*)\\]");
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inRigs = line.find("Rigs") != std::string::npos;
        if (line.size() < 2 || line[0] != '|' || line.rfind("|---", 0) == 0) continue;
        const size_t end = line.find('|', 1);
        std::string cell = line.substr(1, end - 1);
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        if (cell == "path" || cell == "rig") continue;  // header rows
        std::vector<std::string> names;
        std::stringstream parts(cell);
        std::string item;
        while (std::getline(parts, item, ',')) {
            std::smatch m;
            if (std::regex_match(item, m, range)) {
                for (auto& n : expandRange(m[1], m[2])) names.push_back(n);
            } else {
                std::stringstream ws(item);
                std::string w;
                while (ws >> w) names.push_back(w);
            }
        }
        if (!inRigs) {
            for (auto& n : names) list.pictures.push_back(n);
            continue;
        }
        std::vector<std::string> want;
        std::smatch m;
        const std::string rest = line.substr(end);
        if (std::regex_search(rest, m, clips)) {
            std::stringstream cs(m[1].str());
            std::string c;
            while (std::getline(cs, c, ',')) {
                c.erase(0, c.find_first_not_of(' '));
                c.erase(c.find_last_not_of(' ') + 1);
                if (!c.empty()) want.push_back(c);
            }
        }
        for (auto& n : names) list.rigClips[n] = want;
    }
    return list;
}

struct AssetsTest : testfix::EngineTest {
    void SetUp() override {
        content::identify(opts);
        opts.assetsDir = assetsDir();
        opts.host = "none";
        makeEngine();
        engine->pictures().scan(assetsDir() + "/pictures");
        content::registerRigs(*engine);
        list = readArtList();
    }
    ArtList list;
};

// A rigs file of its own: the engine is made once the file is written.
struct RigsFile : testfix::EngineTest {
    void SetUp() override {}
};

TEST_F(AssetsTest, ListIsReadWhole) {
    // A guard for the reader itself: the list names dozens of pictures and every rig kind.
    EXPECT_GT(list.pictures.size(), 60u);
    for (const char* r :
         {"hero", "walker", "npc1", "npc10", "enemy_shaolin", "boss_kunlun", "companion1", "hit_efx", "add_hp"})
        EXPECT_TRUE(list.rigClips.count(r)) << r;
    EXPECT_EQ(list.rigClips["enemy_wudang"], (std::vector<std::string>{"dj", "xz", "gj", "shf", "aid"}));
}

TEST_F(AssetsTest, EveryListedPictureIsShipped) {
    for (const auto& p : list.pictures) EXPECT_TRUE(engine->pictures().has(p)) << p;
}

TEST_F(AssetsTest, EveryListedRigHasItsClipsAndPictures) {
    for (const auto& [name, clips] : list.rigClips) {
        const eng::RigDef* r = engine->rigs().find(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_GT(r->unit, 0) << name;
        for (const auto& c : clips) EXPECT_TRUE(r->clips.count(c)) << name << " lacks " << c;
    }
}

// The rigs are generated from the rules' list of characters: one a character,
// drawn taller (fewer rig units per pixel) exactly for the ones the rules name.
TEST_F(AssetsTest, EveryCharacterHasItsFigureAndTheTallerOnesAreTheRulesOnes) {
    float usual = 0;  // the most rig units per pixel: the usual height
    for (int k = 1; k <= rules::kCharacterCount; ++k)
        if (const eng::RigDef* r = engine->rigs().find(rules::characterName(k))) usual = std::max(usual, r->unit);
    ASSERT_GT(usual, 0);
    for (int k = 1; k <= rules::kCharacterCount; ++k) {
        const eng::RigDef* r = engine->rigs().find(rules::characterName(k));
        ASSERT_NE(r, nullptr) << rules::characterName(k) << ": run tools/art/generate.py --only rigs";
        EXPECT_EQ(r->unit < usual, rules::isTall(k)) << rules::characterName(k);
    }
}

TEST_F(AssetsTest, RigsAreWellFormed) {
    ASSERT_FALSE(engine->rigs().names().empty());
    for (const auto& name : engine->rigs().names()) {
        const eng::RigDef* r = engine->rigs().find(name);
        std::set<std::string> parts;
        int roots = 0;
        for (const auto& p : r->parts) {
            EXPECT_TRUE(engine->pictures().has(p.picture)) << name << "/" << p.name << ": " << p.picture;
            EXPECT_TRUE(parts.insert(p.name).second) << name << " repeats part " << p.name;
            EXPECT_GT(p.size.x, 0);
            EXPECT_GT(p.size.y, 0);
            if (p.parent.empty()) ++roots;
        }
        EXPECT_GE(roots, 1) << name;
        for (const auto& p : r->parts)
            if (!p.parent.empty()) {
                EXPECT_TRUE(parts.count(p.parent)) << name << "/" << p.name << " -> " << p.parent;
            }
        for (const auto& [cn, c] : r->clips) {
            EXPECT_EQ(cn, c.name);
            EXPECT_GT(c.duration, 0) << name << "/" << cn;
            for (const auto& tr : c.tracks) {
                EXPECT_TRUE(parts.count(tr.part)) << name << "/" << cn << " keys unknown part " << tr.part;
                for (size_t i = 1; i < tr.keys.size(); ++i)
                    EXPECT_LE(tr.keys[i - 1].t, tr.keys[i].t) << name << "/" << cn << "/" << tr.part;
                if (!tr.keys.empty()) {
                    EXPECT_LE(tr.keys.back().t, c.duration + 1e-4f) << name << "/" << cn;
                }
            }
        }
    }
}

TEST_F(AssetsTest, ClipRepeatsFollowTheirUse) {
    // Loops for idle and walk, single plays for attack, cast, hurt and every effect.
    const std::map<std::string, int> want{{"dj", 0}, {"xz", 0}, {"gj", 1}, {"shf", 1}, {"aid", 1}};
    for (const auto& name : engine->rigs().names()) {
        const eng::RigDef* r = engine->rigs().find(name);
        for (const auto& [cn, c] : r->clips) {
            auto it = want.find(cn);
            EXPECT_EQ(c.repeat, it != want.end() ? it->second : 1) << name << "/" << cn;
        }
    }
    for (const char* efx : {"hit_efx", "dead_efx", "bomb_efx", "item_efx0", "efx_flash", "add_hp"}) {
        const eng::RigDef* r = engine->rigs().find(efx);
        ASSERT_NE(r, nullptr) << efx;
        EXPECT_EQ(r->clips.size(), 1u) << efx;
        EXPECT_TRUE(r->clips.count(efx)) << efx;
    }
}

// Every enemy attack shows itself before it lands: a melee strike only from
// its window in the attack clip, a master's shot only when its cast ends.
TEST_F(AssetsTest, EnemyAttacksWindUpForAtLeastThreeTenths) {
    content::registerBattleTemplates(*engine);
    int n = 0;
    const content::battle::EnemyDef* defs = content::battle::enemyDefs(n);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        const content::battle::EnemyDef& d = defs[i];
        const eng::RigDef* r = engine->rigs().find(d.rig);
        ASSERT_NE(r, nullptr) << d.rig;
        EXPECT_GE(r->clips.at("shf").duration, 0.3f) << d.rig;
        eng::GameObject* o = engine->scene().instantiate("Pre/enemy" + std::to_string(d.number), nullptr, {0, 0, 0}, 0);
        ASSERT_NE(o, nullptr) << d.number;
        auto* w = o->get<StrikeWindow>();
        ASSERT_NE(w, nullptr) << d.rig;
        EXPECT_GE(w->from * r->clips.at(w->clip).duration, 0.3f) << d.rig;
        EXPECT_TRUE(w->sensor && w->sensor->gameObject().name == "body_wide") << d.rig;
    }
}

// What flies, splashes and rises in a battle is drawn inside the courtyard;
// the figures themselves are not cut.
TEST_F(AssetsTest, TheFightsPiecesAreClippedToTheCourtyard) {
    content::registerBattleTemplates(*engine);
    content::registerBattleFx(*engine);
    for (const char* path :
         {"Pre/player_bullet", "Pre/bullet0", "Pre/bullet2", "Pre/bullet_item0", "Pre/bullet_item1", "Pre/bullet_b8",
          "Pre/bullet_b9", "Pre/bomb_efx", "Pre/item_efx0", "Pre/efx_bmob2", "Pre/hit_efx", "Pre/dead_efx",
          "Pre/up_txt", "Pre/up_txt_b", "Pre/up_txt_sk", "Pre/up_txt_burn", "Pre/up_txt_miss", "Pre/sp_zha"}) {
        eng::GameObject* o = engine->scene().instantiate(path, nullptr, {0, 0, 0}, 0);
        ASSERT_NE(o, nullptr) << path;
        auto* c = o->get<eng::ClipRect>();
        ASSERT_NE(c, nullptr) << path;
        EXPECT_FLOAT_EQ(c->min.x, rules::courtyard::kClip.left) << path;
        EXPECT_FLOAT_EQ(c->max.y, rules::courtyard::kClip.top) << path;
    }
    eng::GameObject* enemy = engine->scene().instantiate("Pre/enemy7", nullptr, {0, 0, 0}, 0);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->get<eng::ClipRect>(), nullptr);
}

// An enemy projectile is drawn at its picture's proportions: its shape is
// what tells it from the hero's shots.
TEST_F(AssetsTest, EnemyProjectilesKeepTheirPicturesProportions) {
    content::registerBattleTemplates(*engine);
    int looked = 0;
    for (int kind : rules::kCasterKinds) {
        const std::string file = assetsDir() + "/pictures/battle/bullet_b" + std::to_string(kind) + ".png";
        if (!std::filesystem::exists(file)) continue;
        eng::GameObject* o = engine->scene().instantiate("Pre/bullet_b" + std::to_string(kind), nullptr, {0, 0, 0}, 0);
        if (!o) continue;  // no sect casts it
        std::string err;
        SDL_Surface* s = eng::decodePng(file, &err);
        ASSERT_NE(s, nullptr) << file << ": " << err;
        const eng::Vec2 size = o->get<eng::Sprite>()->size;
        EXPECT_NEAR(size.x / size.y, float(s->w) / float(s->h), 0.01) << file;
        EXPECT_NEAR(size.x * size.y, 0.25f, 0.01) << file;
        SDL_FreeSurface(s);
        ++looked;
    }
    EXPECT_GE(looked, 4);
}

// A picture whose own border cuts what it shows draws a straight line where
// it ends (a beard ending flat, a shot with square sides). Opaque pictures,
// boxes and bands (backgrounds, plaques, bars: covered along two opposite
// sides) fill their rectangle by design; any other picture fades out before
// its edge.
TEST(PictureEdges, NoPictureIsCutByItsOwnBorder) {
    namespace fs = std::filesystem;
    constexpr int kInk = 64;           // alpha above this shows as a line on paper
    constexpr double kBoxCover = 0.6;  // two opposite sides covered this much: a box or a band
    int looked = 0;
    for (const auto& e : fs::recursive_directory_iterator(assetsDir() + "/pictures")) {
        if (e.path().extension() != ".png") continue;
        std::string err;
        SDL_Surface* s = eng::decodePng(e.path().string(), &err);
        ASSERT_NE(s, nullptr) << e.path() << ": " << err;
        ++looked;
        const int w = s->w, h = s->h;
        auto alpha = [&](int x, int y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
            return int(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
        };
        bool opaque = true;
        for (int y = 0; y < h && opaque; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha(x, y) < 255) {
                    opaque = false;
                    break;
                }
        struct Side {
            const char* name;
            int n;
            std::function<int(int)> at;
        };
        const Side sides[4] = {{"top", w, [&](int i) { return alpha(i, 0); }},
                               {"bottom", w, [&](int i) { return alpha(i, h - 1); }},
                               {"left", h, [&](int i) { return alpha(0, i); }},
                               {"right", h, [&](int i) { return alpha(w - 1, i); }}};
        int maxA[4] = {0, 0, 0, 0};
        bool covered[4];
        for (int k = 0; k < 4; ++k) {
            int n = 0;
            for (int i = 0; i < sides[k].n; ++i) {
                const int a = sides[k].at(i);
                maxA[k] = std::max(maxA[k], a);
                n += a > kInk;
            }
            covered[k] = n >= kBoxCover * sides[k].n;
        }
        const bool box = (covered[0] && covered[1]) || (covered[2] && covered[3]);
        SDL_FreeSurface(s);
        if (opaque || box) continue;
        const std::string rel = fs::relative(e.path(), assetsDir() + "/pictures").string();
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(maxA[k], kInk) << rel << " is cut at its " << sides[k].name << " (alpha " << maxA[k] << ")";
    }
    EXPECT_GT(looked, 100);
}

// A plain PCM WAV file: format, rate, channels, bits and the samples.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

bool readWav(const std::string& path, Wav& w) {
    const std::string d = readFile(path);
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return false;
    auto u16 = [&](size_t i) { return int(uint8_t(d[i]) | uint8_t(d[i + 1]) << 8); };
    auto u32 = [&](size_t i) { return uint32_t(u16(i)) | uint32_t(u16(i + 2)) << 16; };
    for (size_t i = 12; i + 8 <= d.size();) {
        const std::string id = d.substr(i, 4);
        const size_t n = u32(i + 4);
        if (i + 8 + n > d.size()) return false;
        if (id == "fmt ") {
            w.format = u16(i + 8);
            w.channels = u16(i + 10);
            w.rate = int(u32(i + 12));
            w.bits = u16(i + 22);
        } else if (id == "data") {
            w.samples.resize(n / 2);
            for (size_t k = 0; k < n / 2; ++k) w.samples[k] = int16_t(u16(i + 8 + 2 * k));
        }
        i += 8 + n + (n & 1);
    }
    return w.format == 1 && !w.samples.empty();
}

TEST(Sounds, EffectsAndLoopsAreShippedInTheirFormat) {
    const std::string dir = assetsDir() + "/sounds/";
    for (const char* fx : {"click", "flash", "shot", "hit", "death", "heal"}) {
        Wav w;
        ASSERT_TRUE(readWav(dir + fx + ".wav", w)) << fx;
        EXPECT_EQ(w.channels, 1) << fx;
        EXPECT_EQ(w.bits, 16) << fx;
        EXPECT_EQ(w.rate, 44100) << fx;
        EXPECT_LT(w.samples.size(), size_t(w.rate * 2)) << fx << " is a short effect";
    }
    for (const char* loop : {"bgm_title", "bgm_map", "bgm_battle"}) {
        Wav w;
        ASSERT_TRUE(readWav(dir + loop + ".wav", w)) << loop;
        EXPECT_EQ(w.channels, 1) << loop;
        EXPECT_EQ(w.bits, 16) << loop;
        const double seconds = double(w.samples.size()) / w.rate;
        EXPECT_GE(seconds, 20) << loop;
        EXPECT_LE(seconds, 31) << loop;
        EXPECT_LT(w.samples.size() * 2, size_t(1536 * 1024)) << loop;
        // Seamless: the step from the last sample back to the first is no
        // bigger than the loop's ordinary steps (its 99th percentile).
        std::vector<int> steps;
        for (size_t k = 1; k < w.samples.size(); ++k) steps.push_back(std::abs(w.samples[k] - w.samples[k - 1]));
        auto p99 = steps.begin() + long(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), *p99) << loop;
    }
}

TEST_F(RigsFile, BrokenFileRegistersNothing) {
    std::filesystem::create_directories(dir + "/rigs");
    {
        std::ofstream f(dir + "/rigs/rigs.json");
        f << R"({"rigs":[{"name":"ok","unit":1,"parts":[],"clips":[]},{"name":"bad","unit":1,"parts":[],)"
             R"("clips":[{"name":"dj","duration":1,"tracks":[{"part":"x","keys":[[0,1]]}]}]}]})";
    }
    makeEngine([&](eng::EngineOptions& o) {
        o.assetsDir = dir;
        o.saveDir = dir + "/save";
        o.host = "none";
    });
    content::registerRigs(e());
    EXPECT_TRUE(e().rigs().names().empty());
}

}  // namespace
