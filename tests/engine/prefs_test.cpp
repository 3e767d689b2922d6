// Preferences: defaults, round trip through the file, durable writes, and
// recovery from files that cannot be read.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<fs::path> asideFiles(const std::string& dir) {
    std::vector<fs::path> out;
    for (auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().rfind("prefs.txt.bad-", 0) == 0) out.push_back(f.path());
    std::sort(out.begin(), out.end());
    return out;
}

struct PrefsTest : EngineTest {
    fs::path file() const { return fs::path(dir) / "prefs.txt"; }
};

}  // namespace

TEST_F(PrefsTest, DefaultsRoundTripAndAHumanReadableFile) {
    Prefs& p = e().prefs();
    EXPECT_EQ(p.path(), file().string());
    EXPECT_EQ(p.getInt("is_sound", 1), 1);
    EXPECT_FALSE(p.has("is_sound"));
    EXPECT_FALSE(fs::exists(file())) << "nothing written until something is set";

    p.setInt("is_sound", 0);
    p.setInt("cell_count", 15);
    p.setInt("total_gold", -2147483647 - 1);
    p.setInt("z_max", 2147483647);
    EXPECT_EQ(slurp(file()),
              "# jianghu prefs 1\ncell_count=15\nis_sound=0\ntotal_gold=-2147483648\nz_max=2147483647\n")
        << "every setInt is on disk at once";
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
    p.save();

    makeEngine();  // a new run reads it back
    Prefs& q = e().prefs();
    EXPECT_EQ(q.getInt("is_sound", 1), 0);
    EXPECT_EQ(q.getInt("cell_count", 0), 15);
    EXPECT_EQ(q.getInt("total_gold", 0), INT32_MIN);
    EXPECT_EQ(q.getInt("z_max", 0), INT32_MAX);
    EXPECT_EQ(q.all().size(), 4u);

    // Keys that would break the format are refused, and the file stays whole.
    logHistory().clear();
    q.setInt("a=b", 1);
    q.setInt("two\nlines", 1);
    q.setInt("", 1);
    EXPECT_FALSE(q.has("a=b"));
    EXPECT_EQ(logHistory().size(), 3u);
    std::map<std::string, int32_t> back;
    EXPECT_TRUE(Prefs::parse(slurp(file()), back));
    EXPECT_EQ(back.size(), 4u);
}

TEST(PrefsParse, RejectsAnythingMalformed) {
    const std::string h = "# jianghu prefs 1\n";
    struct Case {
        const char* why;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"header only", h, true},
        {"blank lines are fine", h + "a=1\n\nb=-2\n", true},
        {"empty file", "", false},
        {"missing header", "a=1\n", false},
        {"other header", "# jianghu prefs 2\na=1\n", false},
        {"cut mid-line", h + "cell_count=1", false},
        {"no equals", h + "cell_count\n", false},
        {"empty key", h + "=3\n", false},
        {"empty value", h + "a=\n", false},
        {"not a number", h + "a=12x\n", false},
        {"spaces", h + "a= 12\n", false},
        {"above int32", h + "a=2147483648\n", false},
        {"below int32", h + "a=-2147483649\n", false},
        {"huge", h + "a=99999999999999999999\n", false},
        {"duplicate key", h + "a=1\na=2\n", false},
        {"carriage return", h + "a=1\r\n", false},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false},
        {"over 1 MiB", h + std::string(1 << 20, '\n'), false},
    };
    for (const Case& c : cases) {
        std::map<std::string, int32_t> out;
        EXPECT_EQ(Prefs::parse(c.text, out), c.ok) << c.why;
        if (!c.ok) {
            EXPECT_TRUE(out.empty()) << c.why;
        }
    }
    std::map<std::string, int32_t> v{{"x", -5}, {"y", 7}};
    std::map<std::string, int32_t> out;
    ASSERT_TRUE(Prefs::parse(Prefs::serialize(v), out));
    EXPECT_EQ(out, v);
}

TEST_F(PrefsTest, UnreadableFilesAreKeptAsideAndDefaultsUsed) {
    const std::string cases[] = {
        "# jianghu prefs 1\ncell_count=15\nis_so",            // cut short
        std::string("\xde\xad\xbe\xef garbage \x01\x02\n", 17),  // garbage
    };
    int n = 0;
    for (const std::string& bad : cases) {
        spit(file(), bad);
        logHistory().clear();
        makeEngine();
        ++n;
        EXPECT_EQ(e().prefs().getInt("cell_count", 0), 0) << "defaults, nothing half-read";
        EXPECT_TRUE(e().prefs().all().empty());
        EXPECT_EQ(logHistory().size(), 1u) << "one clear line";
        EXPECT_TRUE(logged("kept it as"));
        auto aside = asideFiles(dir);
        ASSERT_EQ(aside.size(), size_t(n)) << "an earlier bad file is never overwritten";
        bool found = false;
        for (auto& a : aside) found |= slurp(a) == bad;
        EXPECT_TRUE(found) << "the bad file is kept byte for byte";
        EXPECT_FALSE(fs::exists(file()));
        // The game goes on and writes a fresh, good file.
        e().prefs().setInt("cell_count", 3);
        std::map<std::string, int32_t> back;
        EXPECT_TRUE(Prefs::parse(slurp(file()), back));
    }
}

TEST_F(PrefsTest, ALeftoverTemporaryFileDoesNotMatter) {
    e().prefs().setInt("cell_count", 4);
    spit(file().string() + ".tmp", "# jianghu prefs 1\ncell_count=9");  // a kill mid-write
    makeEngine();
    EXPECT_EQ(e().prefs().getInt("cell_count", 0), 4);
    e().prefs().setInt("cell_count", 5);
    makeEngine();
    EXPECT_EQ(e().prefs().getInt("cell_count", 0), 5);
}
