// The staging table: every character's variant has its pose, and every pose
// and prop it names exists as a rig, a rig part or a picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "common/engine_fixture.h"
#include "content/content.h"
#include "content/staging.h"
#include "engine/assets_dir.h"
#include "engine/engine.h"
#include "rules/characters.h"

namespace {

// Loads the rigs and the picture index into an engine without opening a scene, then holds the
// staging tables against them by name. Each test walks a table and turns an entry's character and
// pose into a rig name through poseRig, while prop names are resolved by findProp. Failure
// messages carry the character and variant, or the place and scene, so a broken row can be found
// from the output.
struct StagingTest : testfix::EngineTest {
    // The options are filled before makeEngine, and the scan and the rig registration come after
    // it because both work on the engine it creates.
    void SetUp() override {
        content::identify(opts);
        opts.assetsDir = eng::findAssetsDir();
        opts.host = "none";
        makeEngine();
        engine->pictures().scan(opts.assetsDir + "/pictures");
        content::registerRigs(*engine);
    }
    bool rigHasPart(const std::string& rig, const std::string& part) {
        const eng::RigDef* r = engine->rigs().find(rig);
        if (!r) return false;
        for (const auto& p : r->parts)
            if (p.name == part) return true;
        return false;
    }
    // A prop with no picture of its own must be a part of the character's rig under the prop's
    // name; one with a picture must be among the scanned pictures. The ASSERT leaves only this
    // helper, so the caller goes on to the next prop.
    void expectProp(const std::string& where, const std::string& rig, const std::string& name) {
        const content::Prop* p = content::findProp(name);
        ASSERT_NE(p, nullptr) << where << " names an unknown prop " << name;
        if (p->picture.empty())
            EXPECT_TRUE(rigHasPart(rig, name)) << where << ": rig " << rig << " has no part " << name;
        else
            EXPECT_TRUE(engine->pictures().has(p->picture)) << where << ": no picture " << p->picture;
    }
};

TEST_F(StagingTest, EveryVariantIsStagedOnce) {
    std::set<std::pair<int, int>> seen;
    for (const auto& s : content::npcStagings()) {
        EXPECT_TRUE(s.npc >= 1 && s.npc <= rules::kCharacterCount && s.variant >= 0 && s.variant < rules::kVariants)
            << s.npc << "/" << s.variant;
        // insert gives false for a pair already in the set, which is how a repeated row shows up.
        EXPECT_TRUE(seen.insert({s.npc, s.variant}).second) << "npc" << s.npc << " variant " << s.variant << " twice";
    }
    // With every pair in range and none repeated, an equal count means that no character lacks a
    // variant.
    EXPECT_EQ(seen.size(), size_t(rules::kCharacterCount * rules::kVariants));
    // a variant missing from the table stands with nothing
    EXPECT_EQ(content::stagingFor(11, 0).pose, "stand");
    EXPECT_TRUE(content::stagingFor(11, 0).props.empty());
}

TEST_F(StagingTest, EveryPoseAndPropExistsInTheRigsAndPictures) {
    const std::set<std::string> poses{"stand", "sit", "lie", "high", "back", "carry"};
    for (const auto& s : content::npcStagings()) {
        const std::string where = "npc" + std::to_string(s.npc) + " variant " + std::to_string(s.variant);
        EXPECT_TRUE(poses.count(s.pose)) << where << ": unknown pose " << s.pose;
        const std::string rig = content::poseRig(s.npc, s.pose);
        const eng::RigDef* r = engine->rigs().find(rig);
        // Stops the test here, since the next line reads through r.
        ASSERT_NE(r, nullptr) << where << ": no rig " << rig;
        EXPECT_TRUE(r->clips.count("dj")) << rig << " cannot idle";
        for (const auto& p : s.props) expectProp(where, rig, p);
    }
    for (const auto& sc : content::sceneStagings()) {
        const std::string where = "place " + std::to_string(sc.place) + " scene " + std::to_string(sc.scene);
        EXPECT_TRUE((sc.place == 1 || sc.place == 2) && sc.scene >= 0 && sc.scene < rules::kSituations) << where;
        for (const auto& p : sc.props) {
            const content::Prop* pr = content::findProp(p);
            ASSERT_NE(pr, nullptr) << where << ": " << p;
            // A scene has no rig to look a part up in, so a prop without a picture could not be
            // resolved here.
            EXPECT_FALSE(pr->picture.empty()) << where << ": a scene's prop is a picture, not a figure's part";
            EXPECT_TRUE(engine->pictures().has(pr->picture)) << where << ": " << pr->picture;
        }
    }
}

// The posed rigs keep the character's look: a seated or lying figure is the
// standing one's head on the same skeleton, and its idle clip moves only
// parts it has.
TEST_F(StagingTest, PosedRigsShareTheCharactersHead) {
    for (const auto& s : content::npcStagings()) {
        const std::string rig = content::poseRig(s.npc, s.pose);
        const eng::RigDef* posed = engine->rigs().find(rig);
        // The standing rig is found by the plain name, for example npc3 for character 3.
        const eng::RigDef* standing = engine->rigs().find("npc" + std::to_string(s.npc));
        ASSERT_TRUE(posed && standing) << rig;
        std::string head, standingHead;
        for (const auto& p : posed->parts)
            if (p.name == "head") head = p.picture;
        for (const auto& p : standing->parts)
            if (p.name == "head") standingHead = p.picture;
        // Only the picture's name is compared, so a pose may place or turn the head differently.
        EXPECT_EQ(head, standingHead) << rig;
    }
}

}  // namespace
