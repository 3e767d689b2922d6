// The driver's script language: parsing lines, paths into the dump, and the
// comparisons of expect. Whole runs are covered by the scripts in tests/driver.
#include <gtest/gtest.h>

#include "engine/driver.h"

using eng::Command;
using nlohmann::json;

// Blank and comment lines count as good: they parse to an empty name without arguments. The last
// column counts words as written, so "size 1080x1920" has one argument although it holds two
// numbers, and the carriage return after "quit" belongs to neither name nor arguments.
TEST(DriverParse, GoodLines) {
    struct Case {
        const char* line;
        const char* name;
        size_t args;
    } cases[] = {
        {"", "", 0},
        {"   # only a comment", "", 0},
        {"wait 1.5", "wait", 1},
        {"  wait 0   # trailing comment", "wait", 1},
        {"frames 12", "frames", 1},
        {"tap btnGo", "tap", 1},
        {"drag -1 0.5", "drag", 2},
        {"release", "release", 0},
        {"key Left down", "key", 2},
        {"report videoSuccess", "report", 1},
        {"date 2026-02-28", "date", 1},
        {"size 1080x1920", "size", 1},
        {"shot out/title.png", "shot", 1},
        {"dump", "dump", 0},
        {"expect logo.cell_count >= 15", "expect", 3},
        {"quit\r", "quit", 0},
    };
    // Command and error are made anew for each row, so a field left by one line cannot help the
    // next one pass.
    for (const Case& c : cases) {
        Command cmd;
        std::string err;
        ASSERT_TRUE(eng::parseCommand(c.line, cmd, err)) << c.line << ": " << err;
        EXPECT_EQ(cmd.name, c.name) << c.line;
        EXPECT_EQ(cmd.args.size(), c.args) << c.line;
    }
    // Beyond the raw words, the parser fills typed fields. One Command is reused for three lines,
    // so each check has to follow its own parse.
    Command cmd;
    std::string err;
    ASSERT_TRUE(eng::parseCommand("wait 0.25", cmd, err));
    EXPECT_DOUBLE_EQ(cmd.number, 0.25);
    ASSERT_TRUE(eng::parseCommand("drag 0.5 -1", cmd, err));
    EXPECT_FLOAT_EQ(cmd.x, 0.5f);
    EXPECT_FLOAT_EQ(cmd.y, -1);
    // One word is split at the "x" into width and height: "540x960" gives w = 540 and h = 960.
    ASSERT_TRUE(eng::parseCommand("size 540x960", cmd, err));
    EXPECT_EQ(cmd.w, 540);
    EXPECT_EQ(cmd.h, 960);
}

// The value of an expect is the rest of the line; quotes make a JSON string.
TEST(DriverParse, ExpectValue) {
    // A "#" starts a comment only outside quotes and after a blank: "3  # e is found" leaves "3",
    // whereas "b#3" stays whole. Quotes are removed from the value and protect both blanks and "#"
    // inside them, so "\"#3\"" yields #3.
    struct Case {
        const char* line;
        const char* key;
        const char* op;
        const char* value;
    } cases[] = {
        {"expect ui.txt_info.text == 竹林深處", "ui.txt_info.text", "==", "竹林深處"},
        {"expect ui.txt_info.text != \"two words # not a comment\"", "ui.txt_info.text",
         "!=", "two words # not a comment"},
        {"expect e.x == 3  # e is found after the command word", "e.x", "==", "3"},
        {"expect ui.tag == \"#3\"", "ui.tag", "==", "#3"},
        {"expect ui.tag == b#3", "ui.tag", "==", "b#3"},
        {"expect myplay.total_role_value.0 < -2.5", "myplay.total_role_value.0", "<", "-2.5"},
    };
    for (const Case& c : cases) {
        Command cmd;
        std::string err;
        ASSERT_TRUE(eng::parseCommand(c.line, cmd, err)) << c.line << ": " << err;
        // Key, operator and value must all be there before they are read by index; the operator is
        // also kept in cmd.op.
        ASSERT_EQ(cmd.args.size(), 3u);
        EXPECT_EQ(cmd.args[0], c.key);
        EXPECT_EQ(cmd.op, c.op);
        EXPECT_EQ(cmd.args[2], c.value) << c.line;
    }
}

// A refused line must return false and leave a message containing the given piece, often the
// offending word itself. Being readable is not enough: "wait 1e9" is a number but out of range,
// "drag 2 0" leaves the span from -1 to 1, and "date 2026-13-01" has the right shape but no such
// month.
TEST(DriverParse, BadLinesSayWhy) {
    struct Case {
        const char* line;
        const char* mentions;
    } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "takes 1 argument"},
        {"wait soon", "soon"},
        {"wait -1", "-1"},
        {"wait 1e9", "1e9"},
        {"wait nan", "nan"},
        {"frames 2.5", "2.5"},
        {"frames -3", "-3"},
        {"tap", "takes 1 argument"},
        {"tap a b", "takes 1 argument"},
        {"drag 2 0", "from -1 to 1"},
        {"key A sideways", "NAME down or NAME up"},
        {"drag 0", "takes 2 arguments"},
        {"release now", "no arguments"},
        {"report", "takes 1 argument"},
        {"report two words", "takes 1 argument"},
        {"report video-success", "letters, digits and _"},
        {"date 2026-13-01", "2026-13-01"},
        {"date tomorrow", "tomorrow"},
        {"size 540", "540"},
        {"size 0x960", "0x960"},
        {"size 99999x960", "99999x960"},
        {"expect logo.cell_count", "KEY OP VALUE"},
        {"expect logo.cell_count =< 3", "'=<'"},
        {"expect ui.a.text == \"unterminated\\\"", "quoted"},
    };
    // Uses EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
    for (const Case& c : cases) {
        Command cmd;
        std::string err;
        EXPECT_FALSE(eng::parseCommand(c.line, cmd, err)) << c.line;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.line << " -> " << err;
    }
}

// A path is split at dots, and a step into an array must be a valid index: "myplay.rows.0.1" goes
// to [1, 2] and then to 2. A slash is an ordinary part of a key, as in "get_layer/txt_info". Index
// 5 of five elements, a step below a plain number and an empty step, as in "logo.", all find
// nothing; the empty path does not mean the whole dump.
TEST(DriverLookup, Paths) {
    json dump = json::parse(R"({
        "scene": "MyPlay",
        "logo": {"cell_count": 15, "is_sound": 1},
        "myplay": {"total_role_value": [3, 1, 4, 1, 5], "rows": [[1, 2], [3]]},
        "ui": {"txt_info": {"visible": true, "text": "竹林"}, "get_layer/txt_info": {"text": "b"}}
    })");
    struct Case {
        const char* path;
        const char* want;  // JSON text, nullptr: not found
    } cases[] = {
        {"scene", "\"MyPlay\""},
        {"logo.cell_count", "15"},
        {"myplay.total_role_value.0", "3"},
        {"myplay.total_role_value.4", "5"},
        {"myplay.rows.0.1", "2"},
        {"ui.txt_info.visible", "true"},
        {"ui.get_layer/txt_info.text", "\"b\""},
        {"myplay.total_role_value", "[3,1,4,1,5]"},
        {"myplay.total_role_value.5", nullptr},
        {"myplay.total_role_value.-1", nullptr},
        {"myplay.total_role_value.x", nullptr},
        {"logo.cell_count.0", nullptr},
        {"logo.missing", nullptr},
        {"logo.", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const json* got = eng::lookupPath(dump, c.path);
        // A null want asks for a null result. In the other rows the pointer is asserted before it
        // is followed.
        if (!c.want) {
            EXPECT_EQ(got, nullptr) << c.path;
        } else {
            ASSERT_NE(got, nullptr) << c.path;
            // Both sides are compared as JSON values, so spacing in the table's text does not
            // matter, while 15 and "15" would differ.
            EXPECT_EQ(*got, json::parse(c.want)) << c.path;
        }
    }
}

// The type of the actual value decides how the expected text is read. Numbers compare by value, so
// 15 equals "15.0"; strings compare as text, so "10" is below "9" because '1' sorts before '9'.
// Booleans accept only true or false, and have no order. Arrays are compared after parsing, so
// "[1, 2]" matches [1,2] despite the blank.
TEST(DriverCompare, Table) {
    struct Case {
        const char* actual;  // JSON
        const char* op;
        const char* expected;
        // Failing and being incomparable are kept apart: 9 > 10 is a valid comparison that does
        // not hold (0), while 15 against "fifteen" has no answer (-1).
        int result;  // 1 holds, 0 does not, -1 cannot compare
    } cases[] = {
        {"15", "==", "15", 1},
        {"15", "==", "15.0", 1},
        {"15", "!=", "15", 0},
        {"15", ">=", "15", 1},
        {"15", ">", "15", 0},
        {"9", "<", "10", 1},  // numerically, not as text
        {"9", ">", "10", 0},
        {"0.1", "==", "0.100000001", 1},  // float noise is equal
        {"0.1", "<", "0.100000001", 0},
        {"-2", "<=", "-2.5", 0},
        {"15", "==", "fifteen", -1},
        {"true", "==", "true", 1},
        {"false", "==", "true", 0},
        {"false", "!=", "true", 1},
        {"true", "==", "1", -1},
        {"true", "<", "false", -1},
        {"\"竹林\"", "==", "竹林", 1},
        {"\"10\"", "<", "9", 1},  // text compares as text
        {"\"abc\"", "!=", "abd", 1},
        {"null", "==", "null", 1},
        {"[1,2]", "==", "[1, 2]", 1},
        {"[1,2]", "!=", "[2,1]", 1},
        {"{\"a\":1}", "<", "x", -1},
    };
    for (const Case& c : cases) {
        // Starts as false, and the rows with -1 check that it is still false after a comparison
        // that could not be made.
        bool ok = false;
        std::string err;
        bool compared = eng::compareValues(json::parse(c.actual), c.op, c.expected, ok, err);
        std::string what = std::string(c.actual) + " " + c.op + " " + c.expected;
        // The return value tells whether the two could be compared, ok whether the relation holds.
        // Without a comparison there must be a message to explain why.
        if (c.result < 0) {
            EXPECT_FALSE(compared) << what;
            EXPECT_FALSE(err.empty()) << what;
            EXPECT_FALSE(ok) << what;
        } else {
            ASSERT_TRUE(compared) << what << ": " << err;
            // Equality and order have to agree on float noise: 0.1 and 0.100000001 count as equal,
            // so "==" gives 1 and "<" gives 0 for the same pair.
            EXPECT_EQ(ok, c.result == 1) << what;
        }
    }
}
