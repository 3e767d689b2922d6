// Every picture and rig the game asks for (assets/ART_LIST.md) is shipped,
// every rig part's picture exists, and every rig has the clips listed for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"

namespace {

std::string assetsDir() {
    const char* d = std::getenv("JH_ASSETS_DIR");
    return d ? d : JH_ASSETS_DIR;
}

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

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineOptions o;
        o.headless = true;
        o.assetsDir = assetsDir();
        o.host = "none";
        engine = std::make_unique<eng::Engine>(o);
        engine->pictures().scan(assetsDir() + "/pictures");
        content::registerRigs(*engine);
        list = readArtList();
    }
    std::unique_ptr<eng::Engine> engine;
    ArtList list;
};

TEST_F(AssetsTest, ListIsReadWhole) {
    // A guard for the reader itself: the list names dozens of pictures and every rig kind.
    EXPECT_GT(list.pictures.size(), 60u);
    for (const char* r : {"hero", "walker", "npc1", "npc10", "enemy_shaolin", "boss_kunlun", "companion1",
                          "hit_efx", "add_hp"})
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

TEST(RigsFile, BrokenFileRegistersNothing) {
    const std::string dir = ::testing::TempDir() + "/jh_rigs_broken";
    std::system(("mkdir -p " + dir + "/rigs").c_str());
    {
        std::ofstream f(dir + "/rigs/rigs.json");
        f << R"({"rigs":[{"name":"ok","unit":1,"parts":[],"clips":[]},{"name":"bad","unit":1,"parts":[],)"
             R"("clips":[{"name":"dj","duration":1,"tracks":[{"part":"x","keys":[[0,1]]}]}]}]})";
    }
    eng::EngineOptions o;
    o.headless = true;
    o.assetsDir = dir;
    o.host = "none";
    eng::Engine e(o);
    content::registerRigs(e);
    EXPECT_TRUE(e.rigs().names().empty());
}

}  // namespace
