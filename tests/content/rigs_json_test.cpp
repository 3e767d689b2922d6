// rigs.json read into rigs: the shipped file whole; numbers that do not fit
// their field refuse the file with a reason, never read as garbage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_dirs.h"
#include "content/rigs_json.h"
#include "engine/assets_dir.h"

namespace {

TEST(RigsJson, TheShippedFileReadsAndNumbersThatDoNotFitAreRefused) {
    std::vector<eng::RigDef> rigs;
    std::string why;
    ASSERT_TRUE(content::parseRigs(testdirs::readFile(eng::findAssetsDir() + "/rigs/rigs.json"), rigs, why)) << why;
    EXPECT_GT(rigs.size(), 20u);
    for (const eng::RigDef& r : rigs) EXPECT_EQ(eng::rigProblem(r), "") << r.name;

    const std::string part = R"({"name":"a","picture":"x")";
    struct Case {
        const char* why;
        std::string rig;  // the rig's fields after its name and unit
    };
    const Case cases[] = {
        {"a depth past int (undefined if converted)", R"("parts":[)" + part + R"(,"depth":1e300}],"clips":[])"},
        {"a depth that is not whole", R"("parts":[)" + part + R"(,"depth":1.5}],"clips":[])"},
        {"a repeat past int", R"("parts":[],"clips":[{"name":"c","duration":1,"repeat":3000000000,"tracks":[]}])"},
        {"a rotation that is text", R"("parts":[)" + part + R"(,"rot":"x"}],"clips":[])"},
        {"tracks that are not a list", R"("parts":[],"clips":[{"name":"c","duration":1,"tracks":5}])"},
        {"a key of six numbers",
         R"("parts":[],"clips":[{"name":"c","duration":1,"tracks":[{"part":"a","keys":[[0,0,0,0,1,1]]}]}])"},
    };
    for (const Case& c : cases) {
        const std::string text =
            R"({"rigs":[{"name":"ok","unit":1,"parts":[],"clips":[]},{"name":"r","unit":1,)" + c.rig + "}]}";
        rigs.assign(1, eng::RigDef{});
        why.clear();
        EXPECT_FALSE(content::parseRigs(text, rigs, why)) << c.why;
        EXPECT_NE(why, "") << c.why;
        EXPECT_TRUE(rigs.empty()) << c.why << ": nothing registered half-way";
    }
    // A whole number written as a float is read.
    ASSERT_TRUE(content::parseRigs(
        R"({"rigs":[{"name":"r","unit":1,"parts":[)" + part + R"(,"depth":3.0}],"clips":[]}]})", rigs, why))
        << why;
    EXPECT_EQ(rigs.at(0).parts.at(0).depth, 3);
}

}  // namespace
