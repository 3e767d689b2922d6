// The program's command line: what it accepts, and what it refuses with a
// message that names the option.
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/hosts.h"

using app::CliOptions;

namespace {
// Taking the vector by value lets a test pass a braced list; the arguments carry no program name.
bool parse(std::vector<std::string> args, CliOptions& o, std::string& err) { return app::parseCli(args, o, err); }
}  // namespace

TEST(Cli, AcceptsTheDocumentedOptions) {
    CliOptions o;
    std::string err;
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a detour through a double
    // would lose. A failed parse ends the test here, before the optionals below are dereferenced.
    ASSERT_TRUE(parse({"--headless", "--script", "run.script", "--save-dir", "/tmp/s", "--seed", "18446744073709551615",
                       "--date", "2026-02-28", "--size", "1080x1920", "--host", "none"},
                      o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.script, "run.script");
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.date->month, 2);
    EXPECT_EQ(o.date->day, 28);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.host, "none");

    // Refused because of --script: the same options without it pass two checks further down.
    ASSERT_FALSE(parse({"--headless", "--autoplay", "--seconds=2.5", "--script=-"}, o, err));
    // 1e17 seconds at 60 frames a second is 6e18 frames, under the signed 64-bit limit of about
    // 9.2e18; the 2e17 refused in the next test would need 1.2e19.
    ASSERT_TRUE(parse({"--headless", "--seconds=100000000000000000"}, o, err)) << err;
    ASSERT_TRUE(parse({"--headless", "--autoplay", "--seconds=2.5"}, o, err)) << err;
    EXPECT_TRUE(o.autoplay);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);

    ASSERT_TRUE(parse({"--version"}, o, err)) << err;
    EXPECT_TRUE(o.version);

    ASSERT_TRUE(parse({"--check-tables"}, o, err));
    EXPECT_TRUE(o.checkTables);
    EXPECT_EQ(o.tablesDir, "");
    // The directory is optional: a plain word after the option is taken as it, another option is
    // not. Since o is reused, the empty result at the end also shows that my/tables does not
    // linger.
    ASSERT_TRUE(parse({"--check-tables", "my/tables", "--headless"}, o, err));
    EXPECT_EQ(o.tablesDir, "my/tables");
    EXPECT_TRUE(o.headless);
    ASSERT_TRUE(parse({"--check-tables", "--headless"}, o, err));
    EXPECT_EQ(o.tablesDir, "");
}

TEST(Cli, RefusesBadOptionsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--script", "a.script"}, "--script needs --headless"},
        {{"--headless", "--script", "a", "--seconds", "3"}, "--seconds does not go with --script"},
        {{"--seed", "-1"}, "'-1'"},
        {{"--seed", "99999999999999999999"}, "99999999999999999999"},
        {{"--date", "2026-02-30x"}, "2026-02-30x"},
        {{"--size", "540"}, "'540'"},
        {{"--size", "0x960"}, "'0x960'"},
        {{"--host", "android"}, "'android'"},
        {{"--seconds", "-2"}, "'-2'"},
        {{"--seconds", "inf"}, "'inf'"},
        // 60 frames a second would overflow the headless frame count.
        {{"--headless", "--seconds", "2e17"}, "'2e17'"},
        {{"--seconds=1e300"}, "'1e300'"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    // Fresh options and message each round, so text left by one case cannot satisfy the next.
    for (const Case& c : cases) {
        CliOptions o;
        std::string err;
        EXPECT_FALSE(parse(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.args[0] << " -> " << err;
    }
}

// The host table drives the check, the usage text and the factory alike.
TEST(Cli, EveryHostKindInTheTableIsAcceptedNamedAndMade) {
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GE(app::hostKinds().size(), 3u);
    for (const app::HostKind& k : app::hostKinds()) {
        CliOptions o;
        std::string err;
        EXPECT_TRUE(parse({"--host", k.name}, o, err)) << k.name << ": " << err;
        EXPECT_EQ(o.host, k.name);
        EXPECT_NE(app::usage().find(k.name), std::string::npos) << k.name;
        auto h = app::makeHost(k.name);
        ASSERT_NE(h, nullptr) << k.name;
        EXPECT_STREQ(h->kind(), k.name);
    }
    // An unknown name gives null, not a fallback host, while both defaults must be names the table
    // holds.
    EXPECT_EQ(app::makeHost("android"), nullptr);
    EXPECT_NE(app::findHostKind(app::defaultHostKind(true)), nullptr);
    EXPECT_NE(app::findHostKind(app::defaultHostKind(false)), nullptr);
    // Pins the names, their order and both defaults as one phrase, so reordering the hosts fails
    // here.
    EXPECT_NE(app::usage().find("none, script (headless default) or desktop (window default)"), std::string::npos);
}
