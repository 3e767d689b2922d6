// Preferences: defaults, round trip through the file, durable writes, and
// recovery from files that cannot be read.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;
namespace fs = std::filesystem;

namespace {

// Drives the preference store by its effects on disk: tests put a file, link, FIFO or folder in
// place, open a store directly or through a new engine, and compare the file's bytes, the log and
// the reported start state. A store reads once when opened, writes on each set, retries failed
// writes from tick and tries a last time when destroyed. Only one store at a time may write to a
// path, so tests that open their own on the fixture's file first reset the engine, unless the
// clash itself is under test.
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

// Matches on the start of the name, as what follows the dash differs from file to file. Sorted
// because a directory is listed in no set order.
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
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelt as one negated int literal.
    p.setInt("total_gold", -2147483647 - 1);
    p.setInt("z_max", 2147483647);
    // The lines follow the order of the keys, not the order they were set in: is_sound was set
    // first and comes second.
    EXPECT_EQ(slurp(file()), "# game prefs 1\ncell_count=15\nis_sound=0\ntotal_gold=-2147483648\nz_max=2147483647\n")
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
    // One log line for each of the three refused keys, and none for anything else.
    EXPECT_EQ(logHistory().size(), 3u);
    std::map<std::string, int32_t> back;
    EXPECT_TRUE(Prefs::parse(slurp(file()), back, "game"));
    EXPECT_EQ(back.size(), 4u);
}

TEST(PrefsParse, RejectsAnythingMalformed) {
    const std::string h = "# game prefs 1\n";
    struct Case {
        const char* why;
        std::string text;
        bool ok;
    };
    // Parsing is all or nothing. A last line without its break is refused because cell_count=15
    // cut to cell_count=1 would still look like a number. The size case is made of blank lines,
    // which are allowed, so only its length can refuse it. The binary case passes its length
    // because it ends in zero bytes.
    const Case cases[] = {
        {"header only", h, true},
        {"blank lines are fine", h + "a=1\n\nb=-2\n", true},
        {"empty file", "", false},
        {"missing header", "a=1\n", false},
        {"other header", "# game prefs 2\na=1\n", false},
        {"another program's format", "# other prefs 1\na=1\n", false},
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
        EXPECT_EQ(Prefs::parse(c.text, out, "game"), c.ok) << c.why;
        // Holds even where good lines came before the bad one: a=1 followed by a=2 must not leave
        // a=1 behind for a caller that overlooks the result.
        if (!c.ok) {
            EXPECT_TRUE(out.empty()) << c.why;
        }
    }
    std::map<std::string, int32_t> v{{"x", -5}, {"y", 7}};
    std::map<std::string, int32_t> out;
    ASSERT_TRUE(Prefs::parse(Prefs::serialize(v, "game"), out, "game"));
    EXPECT_EQ(out, v);
}

TEST_F(PrefsTest, DamagedFilesAreKeptAsideAndEveryCleanLineIsUsed) {
    struct Case {
        const char* why;
        std::string text;
        std::map<std::string, int32_t> kept;
        const char* lines;  // as the log line lists the dropped ones
    };
    const Case cases[] = {
        {"last line without its break", "# game prefs 1\ncell_count=15\nis_sound=0", {{"cell_count", 15}}, "(3)"},
        {"one malformed line",
         "# game prefs 1\ncell_count=15\n%%%\nis_sound=0\nx=1y\n",
         {{"cell_count", 15}, {"is_sound", 0}},
         "(3, 5)"},
        {"a duplicate keeps the first", "# game prefs 1\nis_sound=0\nis_sound=1\n", {{"is_sound", 0}}, "(3)"},
        {"no header", "cell_count=12\r\nis_sound=0\r\n", {{"cell_count", 12}, {"is_sound", 0}}, "no header"},
        {"garbage", std::string("\xde\xad\xbe\xef garbage \x01\x02\n", 17), {}, "(1, 2)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        spit(file(), c.text);
        // Emptied just before the start, so the single line checked below can only come from
        // opening the damaged file.
        logHistory().clear();
        makeEngine();
        ++n;
        EXPECT_EQ(e().prefs().all(), c.kept) << c.why;
        ASSERT_EQ(logHistory().size(), 1u) << "one clear line: " << c.why;
        const std::string& line = logHistory()[0];
        EXPECT_NE(line.find("kept it as"), std::string::npos) << line;
        EXPECT_NE(line.find(c.lines), std::string::npos) << line;
        EXPECT_NE(line.find(c.kept.empty() ? "started from defaults" : "keys that read cleanly"), std::string::npos)
            << line;
        auto aside = asideFiles(dir);
        // Each case damages the same path again and adds one kept file, so the count has to match
        // the number of cases so far.
        ASSERT_EQ(aside.size(), size_t(n)) << "an earlier bad file is never overwritten";
        bool found = false;
        // Looks through all of them, so the test does not depend on how the kept files are named
        // or sorted.
        for (auto& a : aside) found |= slurp(a) == c.text;
        EXPECT_TRUE(found) << "the bad file is kept byte for byte";
        // What was kept is on disk at once: a run that ends before its first
        // change must not lose it.
        std::map<std::string, int32_t> onDisk;
        // With nothing worth keeping no file is written, and the folder is left as on a first run
        // until a value is set.
        if (c.kept.empty())
            EXPECT_FALSE(fs::exists(file()));
        else
            EXPECT_TRUE(Prefs::parse(slurp(file()), onDisk, "game") && onDisk == c.kept) << c.why;
        EXPECT_EQ(e().prefs().start(), Prefs::Start::SetAside);
        EXPECT_EQ(e().prefs().keptKeys(), c.kept.size());
        // The game goes on and writes a fresh, good file with what was kept.
        e().prefs().setInt("z", 3);
        // The first change must add to the recovered keys: a store that kept them only for reading
        // would write z alone.
        std::map<std::string, int32_t> back, want = c.kept;
        want["z"] = 3;
        EXPECT_TRUE(Prefs::parse(slurp(file()), back, "game"));
        EXPECT_EQ(back, want) << c.why;
    }
}

TEST_F(PrefsTest, TheWriterNeverWritesWhatTheReaderRefuses) {
    // Unknown keys up to a few bytes under the limit, then play makes the
    // known values longer: the file must stay loadable.
    std::string text = "# game prefs 1\n";
    for (int i = 0; text.size() + 40 < Prefs::kMaxFile; ++i)
        text += "unknown_key_" + std::to_string(100000 + i) + "=1\n";
    spit(file(), text);
    makeEngine();
    Prefs& p = e().prefs();
    const size_t unknown = p.all().size();
    ASSERT_GT(unknown, 40000u);
    // total_gold is declared before it is set, while cell_count is only set during the run. Both
    // have to outlive the unknown keys.
    p.declareKeys({"total_gold"});
    p.setInt("total_gold", 1);
    logHistory().clear();
    for (int v : {-2147483647 - 1, 123456789, -1}) {
        p.setInt("cell_count", v);
        p.setInt("total_gold", v);
        // v & 3 gives 0, 1 and 3 for the three values, so each turn adds a new key and the file is
        // pushed against its limit again.
        p.setInt("total_role_value" + std::to_string(v & 3), v);
        EXPECT_LE(fs::file_size(file()), Prefs::kMaxFile);
    }
    EXPECT_EQ(logHistory().size(), 1u) << "one line says keys were dropped";
    EXPECT_TRUE(logged("dropped"));
    makeEngine();
    EXPECT_TRUE(asideFiles(dir).empty()) << "the file the game wrote loads";
    EXPECT_EQ(e().prefs().getInt("cell_count", 0), -1);
    EXPECT_EQ(e().prefs().getInt("total_gold", 0), -1);
    EXPECT_GT(e().prefs().all().size(), unknown - 1000) << "no more unknown keys go than room for play needs";

    // The reader's own boundary: exactly the limit loads, a byte more does not.
    std::string exact = "# game prefs 1\n";
    // A single long key fills the file; the 3 is the length of "=1\n". The extra byte tried below
    // is a blank line, legal in itself, so nothing but the size can refuse it.
    exact += std::string(Prefs::kMaxFile - exact.size() - 3, 'k') + "=1\n";
    ASSERT_EQ(exact.size(), Prefs::kMaxFile);
    std::map<std::string, int32_t> out;
    EXPECT_TRUE(Prefs::parse(exact, out, "game"));
    EXPECT_FALSE(Prefs::parse(exact + "\n", out, "game"));
}

TEST_F(PrefsTest, ASecondCopyOnTheSameFolderWritesNothing) {
    e().prefs().setInt("cell_count", 4);
    Prefs other;
    logHistory().clear();
    // Both stores live in one process, so the lock has to tell two opens apart. A lock that
    // belongs to the process as a whole would let the second one in.
    other.open(file().string(), "game");
    EXPECT_TRUE(other.lockedByOther());
    EXPECT_TRUE(logged("another copy of the game is running"));
    EXPECT_EQ(other.getInt("cell_count", 0), 4) << "it still reads";
    other.setInt("cell_count", 99);
    other.save();
    EXPECT_EQ(slurp(file()), "# game prefs 1\ncell_count=4\n");
    EXPECT_FALSE(e().prefs().lockedByOther());
    // The lock goes with its holder.
    engine.reset();
    // The same object is opened again, so it has to forget that it was locked out. The 99 it was
    // refused must not come back either: the file ends with 5.
    other.open(file().string(), "game");
    EXPECT_FALSE(other.lockedByOther());
    other.setInt("cell_count", 5);
    EXPECT_EQ(slurp(file()), "# game prefs 1\ncell_count=5\n");
}

TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileAndWritesTheNewestOnceItCan) {
    // Moving the folder away makes every write fail, for root too.
    const fs::path saveDir = fs::path(dir) / "save", away = fs::path(dir) / "away";
    fs::create_directories(saveDir);
    {
        Prefs p;
        p.open((saveDir / "prefs.txt").string(), "game");
        p.setInt("cell_count", 7);
        int notices = 0;
        p.onWriteFailure = [&] { ++notices; };
        fs::rename(saveDir, away);
        logHistory().clear();
        p.setInt("cell_count", 8);
        p.setInt("total_gold", 30);
        // Two sets and a tick while the folder is away still add up to one notice and one log
        // line.
        p.tick(5);
        EXPECT_TRUE(p.unsaved());
        EXPECT_EQ(notices, 1) << "the player hears of it once";
        EXPECT_EQ(logHistory().size(), 1u) << "one line, not one per write";
        EXPECT_EQ(slurp(away / "prefs.txt"), "# game prefs 1\ncell_count=7\n") << "the old save is intact";
        fs::rename(away, saveDir);
        // Half a unit after the last failure is too soon for another try even though the folder is
        // back; the 2 that follow are enough.
        p.tick(0.5);
        EXPECT_TRUE(p.unsaved()) << "retries are spaced out";
        p.tick(2);
        EXPECT_FALSE(p.unsaved());
        EXPECT_EQ(slurp(saveDir / "prefs.txt"), "# game prefs 1\ncell_count=8\ntotal_gold=30\n");
        EXPECT_TRUE(logged("writing works again"));
        // Failing again at the end of the run: the last try is at exit.
        fs::rename(saveDir, away);
        p.setInt("cell_count", 9);
        // The folder is back but tick is not called again, so only the store's destructor, at the
        // end of this block, can write the 9. The notice count stays at 1 although writing failed
        // a second time after it had recovered.
        fs::rename(away, saveDir);
        EXPECT_EQ(notices, 1);
    }
    EXPECT_EQ(slurp(saveDir / "prefs.txt"), "# game prefs 1\ncell_count=9\ntotal_gold=30\n");
}

TEST_F(PrefsTest, ASymlinkedFileIsWrittenThroughToItsTarget) {
    const fs::path real = fs::path(dir) / "elsewhere" / "real.txt";
    fs::create_directories(real.parent_path());
    spit(real, "# game prefs 1\ncell_count=3\n");
    // The old engine goes first, so that it neither holds the lock nor writes while its file is
    // swapped for a link.
    engine.reset();
    fs::remove(file());
    fs::create_symlink(real, file());
    makeEngine();
    EXPECT_EQ(e().prefs().getInt("cell_count", 0), 3);
    e().prefs().setInt("cell_count", 4);
    // Writing a temporary file and renaming it onto the link's own path would turn the link into a
    // plain file and leave the target at 3. The target has to be resolved before the write.
    e().prefs().save();
    EXPECT_TRUE(fs::is_symlink(file())) << "the link stays a link";
    EXPECT_EQ(slurp(real), "# game prefs 1\ncell_count=4\n");
}

TEST_F(PrefsTest, ALeftoverTemporaryFileDoesNotMatter) {
    e().prefs().setInt("cell_count", 4);
    // Ends without a line break, as a write cut short would. Its 9 must never be read in place of
    // the 4 in the real file, nor may the leftover get in the way of the write of 5 further down.
    spit(file().string() + ".tmp", "# game prefs 1\ncell_count=9");  // a kill mid-write
    spit(file().string() + ".tmp-99999", "# game prefs 1\ncell_count=9");
    makeEngine();
    EXPECT_FALSE(fs::exists(file().string() + ".tmp-99999")) << "left by a killed run, cleared at the start";
    EXPECT_EQ(e().prefs().getInt("cell_count", 0), 4);
    e().prefs().setInt("cell_count", 5);
    makeEngine();
    EXPECT_EQ(e().prefs().getInt("cell_count", 0), 5);
}

// --- the save's lifecycle: what the start finds, and what is never lost ---

TEST_F(PrefsTest, ASaveThatCannotBeReachedAtTheStartIsNeverWrittenOver) {
    // The save folder is a link to a drive not mounted yet.
    const fs::path drive = fs::path(dir) / "drive", link = fs::path(dir) / "link";
    // The link is made while its target does not exist. Opening a file through it fails with the
    // same "no such file" as a first run, so the store has to look at the folder to tell the two
    // apart.
    fs::create_symlink(drive / "saves", link);
    for (bool saveThere : {true, false}) {
        // Puts the drive away again, so the second pass also starts with a link that leads
        // nowhere.
        fs::remove_all(drive);
        Prefs p;
        int found = 0;
        p.onSaveFound = [&] { ++found; };
        p.open((link / "prefs.txt").string(), "game");
        EXPECT_EQ(p.start(), Prefs::Start::Unreachable) << "not taken for 'no save yet'";
        p.setInt("cell_count", 1);
        EXPECT_TRUE(p.unsaved());
        fs::create_directories(drive / "saves");
        const std::string real = "# game prefs 1\ncell_count=400\ntotal_gold=777\n";
        if (saveThere) spit(drive / "saves" / "prefs.txt", real);
        // Before its first write the store has to look again at what is there. With a save in
        // place it reports it and gives up writing; with an empty folder it writes the value it
        // was holding.
        p.tick(3);  // the retry
        if (saveThere) {
            EXPECT_EQ(slurp(drive / "saves" / "prefs.txt"), real) << "the real save stays";
            EXPECT_EQ(found, 1);
            p.setInt("cell_count", 2);
            p.tick(3);
            EXPECT_EQ(slurp(drive / "saves" / "prefs.txt"), real) << "and this run writes no more";
        } else {
            EXPECT_FALSE(p.unsaved()) << "an empty folder that comes back is written";
            EXPECT_EQ(slurp(drive / "saves" / "prefs.txt"), "# game prefs 1\ncell_count=1\n");
            EXPECT_EQ(found, 0);
        }
    }
    // No search permission on the folder: the same (root passes every check).
    if (::geteuid() != 0) {
        const fs::path locked = fs::path(dir) / "locked";
        fs::create_directories(locked);
        spit(locked / "prefs.txt", "# game prefs 1\ncell_count=400\n");
        // Without execute permission the folder can be listed but nothing in it can be opened, so
        // the store cannot know that a save exists.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
        Prefs p;
        p.open((locked / "prefs.txt").string(), "game");
        EXPECT_EQ(p.start(), Prefs::Start::Unreachable);
        p.setInt("cell_count", 1);
        // Access comes back before the retry, which then finds the 400 and must leave it alone. It
        // also lets the folder be cleaned up after the test.
        fs::permissions(locked, fs::perms::owner_all);
        p.tick(3);
        EXPECT_EQ(slurp(locked / "prefs.txt"), "# game prefs 1\ncell_count=400\n");
    }
}

TEST_F(PrefsTest, WritesKeepTheFileModeAndGoThroughAFlushedRename) {
    e().prefs().setInt("cell_count", 1);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    // A rename puts a new file in the old one's place, with a new file's mode, so the old mode has
    // to be carried over on each write.
    e().prefs().setInt("cell_count", 2);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "a 0600 save stays 0600";
    EXPECT_EQ(slurp(file()), "# game prefs 1\ncell_count=2\n");
}

TEST_F(PrefsTest, SeveralKeysGoInOneWrite) {
    e().prefs().setInt("day_time", 1);
    int writes = 0;
    // A write that cannot land shows which calls write: one failure, once.
    const fs::path away = fs::path(dir + "-away");
    engine.reset();
    {
        Prefs p;
        p.open(file().string(), "game");
        p.onWriteFailure = [&] { ++writes; };
        fs::rename(dir, away);
        logHistory().clear();
        // The folder is away, so all three values wait in memory until the tick after it returns,
        // and the file must then hold them together, with the old day_time replaced.
        p.setInts({{"day_time", 2}, {"free_think", 0}, {"video_think", 0}});
        EXPECT_EQ(writes, 1);
        fs::rename(away, dir);
        p.tick(3);
        std::map<std::string, int32_t> back;
        ASSERT_TRUE(Prefs::parse(slurp(file()), back, "game"));
        EXPECT_EQ(back, (std::map<std::string, int32_t>{{"day_time", 2}, {"free_think", 0}, {"video_think", 0}}));
    }
}

TEST_F(PrefsTest, OddSaveFilesAreToldAndKeptNotReplacedSilently) {
    engine.reset();
    struct Case {
        const char* why;
        std::function<void()> make;
        Prefs::Start start;
        const char* logPart;
    };
    // The first target is relative, so it is looked up in the link's own folder and the link
    // points at itself. A plain open of a FIFO for reading waits for a writer, so a store that
    // opened first and checked the kind later would hang here.
    const Case cases[] = {
        {"a loop of links", [&] { fs::create_symlink("prefs.txt", file()); }, Prefs::Start::SetAside, "loop"},
        {"CR LF line ends", [&] { spit(file(), "# game prefs 1\r\ncell_count=12\r\n"); }, Prefs::Start::Loaded,
         "CR LF"},
        {"a FIFO", [&] { ::mkfifo(file().c_str(), 0644); }, Prefs::Start::SetAside, "not a regular file"},
    };
    for (const Case& c : cases) {
        // Each case gets an empty folder, so the single kept file counted below cannot be one from
        // the case before.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        logHistory().clear();
        Prefs p;
        p.open(file().string(), "game");
        EXPECT_EQ(p.start(), c.start) << c.why;
        EXPECT_TRUE(logged(c.logPart)) << c.why;
        EXPECT_FALSE(logged("has no header line")) << c.why;
        // Here the header is present, so CR LF alone does not make the file damaged: it loads
        // whole and nothing is set aside.
        if (c.start == Prefs::Start::Loaded) {
            EXPECT_EQ(p.getInt("cell_count", 0), 12);
            EXPECT_EQ(slurp(file()), "# game prefs 1\ncell_count=12\n") << "written back in LF at once";
        } else {
            // Counted by name only, since reading a kept FIFO would block.
            EXPECT_EQ(asideFiles(dir).size(), 1u) << c.why;
        }
    }
}

TEST_F(PrefsTest, ALockThatCannotBeOpenedStillKeepsASecondCopyFromWriting) {
    engine.reset();
    // A lock file left by the fixture's engine would stop the folder of the same name from being
    // made.
    fs::remove(file().string() + ".lock");
    fs::create_directories(file().string() + ".lock");  // the lock file is a folder
    Prefs a, b;
    a.open(file().string(), "game");
    EXPECT_FALSE(a.lockedByOther());
    b.open(file().string(), "game");
    EXPECT_TRUE(b.lockedByOther()) << "the folder in its place is locked instead";
    a.setInt("cell_count", 1);
    b.setInt("cell_count", 2);
    EXPECT_EQ(slurp(file()), "# game prefs 1\ncell_count=1\n");
}

TEST_F(PrefsTest, TheDefaultSaveFolderFollowsTheXdgRules) {
    engine.reset();
    // Remembers a variable and puts it back when the test ends, also when a check leaves early. An
    // optional keeps "was not set" apart from "was set to nothing", so the first is undone with
    // unsetenv.
    struct Env {
        const char* name;
        std::optional<std::string> old;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) old = v;
        }
        ~Env() { old ? setenv(name, old->c_str(), 1) : unsetenv(name); }
    } home("HOME"), xdg("XDG_DATA_HOME");
    const std::string h = dir + "/home";
    fs::create_directories(h);
    spit(dir + "/afile", "x");
    struct Case {
        const char* why;
        std::optional<std::string> xdgValue;
        std::string want;  // empty: refused
    };
    const Case cases[] = {
        {"unset", std::nullopt, h + "/.local/share/t/t"},
        {"empty means unset", std::string(""), h + "/.local/share/t/t"},
        {"relative is ignored", std::string("rel"), h + "/.local/share/t/t"},
        {"absolute", dir + "/data", dir + "/data/t/t"},
        {"a file: refused", dir + "/afile", ""},
    };
    // Points HOME into the test's folder once its old value is stored, so the default folders are
    // made there and not in the real home.
    setenv("HOME", h.c_str(), 1);
    for (const Case& c : cases) {
        // Having no value removes the variable, while an empty string sets it to nothing; both
        // have to lead to the folder under HOME.
        c.xdgValue ? setenv("XDG_DATA_HOME", c.xdgValue->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        Engine& en = makeEngine([](EngineOptions& o) {
            o.saveDir.clear();  // the user's data folder, found from the environment
            o.appId = "t";
        });
        // A data folder that is really a file is reported, and there is no quiet fall back to
        // HOME: the engine still starts, but its store has no path.
        if (c.want.empty()) {
            EXPECT_NE(en.saveDirProblem(), "") << c.why;
            EXPECT_EQ(en.prefs().path(), "") << "nothing is written anywhere";
        } else {
            EXPECT_EQ(en.saveDirProblem(), "") << c.why;
            EXPECT_EQ(en.options().saveDir, c.want) << c.why;
        }
    }
}
