// The address of a local folder: whatever its name holds, and relative or not,
// the file reader finds the files under it.
#include <filesystem>
#include <fstream>

#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;
namespace fs = std::filesystem;

TEST_F(EngineTest, FolderNamesOfAnyKindMakeAddressesTheReaderFinds) {
    // From the folder the test runs in, so the relative names are short.
    const fs::path base = fs::path(dir) / "assets";
    struct Case {
        std::string folder;  // as given
        bool relative;
    } cases[] = {
        {"x%41y", false},     // "%41" would be read back as "A"
        {"a b#c?d", false},   // blanks, and what ends a path in an address
        {"水墨 %25", false},  // non-ASCII and an escape of '%' itself
        {"rel%41", true},
    };
    for (const Case& c : cases) {
        fs::path real = base / c.folder;
        fs::create_directories(real / "tables");
        std::ofstream(real / "tables" / "npc1.csv", std::ios::binary) << "a,b\r\n-\r\n1,2";
        std::string given = real.string();
        if (c.relative) given = fs::relative(real, fs::current_path()).string();

        const std::string url = fileUrl(given);
        EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
        EXPECT_EQ(url.find(' '), std::string::npos) << url;
        bool ok = false;
        std::string data;
        e().files().read(url + "/tables/npc1.csv", [&](bool k, std::string d) {
            ok = k;
            data = std::move(d);
        });
        e().files().waitAll();
        e().files().deliver();
        EXPECT_TRUE(ok) << c.folder << " -> " << url;
        EXPECT_EQ(data, "a,b\r\n-\r\n1,2") << c.folder;
    }

    // The engine's assets address goes the same way, also from a relative folder.
    makeEngine([&](EngineOptions& o) {
        o.host = "none";
        o.assetsDir = fs::relative(base / "rel%41", fs::current_path()).string();
    });
    EXPECT_EQ(e().assetsUrl().rfind("file:///", 0), 0u) << e().assetsUrl();
    bool ok = false;
    e().files().read(e().assetsUrl() + "tables/npc1.csv", [&](bool k, std::string) { ok = k; });
    e().files().waitAll();
    e().files().deliver();
    EXPECT_TRUE(ok) << e().assetsUrl();
}
