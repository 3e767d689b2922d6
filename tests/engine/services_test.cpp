// File reader, hosts, random numbers, dates and the log.
#include <filesystem>
#include <fstream>

#include "engine/assert.h"
#include "engine/render.h"
#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;

TEST_F(EngineTest, FileReaderDeliversOnTheMainThreadInLaterFrames) {
    std::string path = dir + "/t a.csv";
    std::ofstream(path, std::ios::binary) << "a,b\r\n1,2";
    struct Got {
        int calls = 0;
        bool ok = false;
        std::string data;
    } good, missing, scheme, escaped;
    auto into = [](Got& g) {
        return [&g](bool ok, std::string data) {
            ++g.calls;
            g.ok = ok;
            g.data = std::move(data);
        };
    };
    e().files().read("file://" + path, into(good));
    e().files().read("file://" + dir + "/nope.csv", into(missing));
    e().files().read("jar:file://" + path, into(scheme));
    e().files().read("file://" + dir + "/t%20a.csv", into(escaped));
    EXPECT_EQ(good.calls, 0) << "never inside read()";
    EXPECT_EQ(e().files().pending(), 4u);
    e().files().waitAll();
    EXPECT_EQ(good.calls, 0) << "only deliver() runs completions";
    e().frame(0.02);
    EXPECT_EQ(e().files().pending(), 0u);
    EXPECT_EQ(good.calls, 1);
    EXPECT_TRUE(good.ok);
    EXPECT_EQ(good.data, "a,b\r\n1,2") << "bytes as they are";
    EXPECT_EQ(missing.calls, 1);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(scheme.ok);
    EXPECT_TRUE(escaped.ok);

    // A completion may issue the next read (the table loader does).
    int chain = 0;
    e().files().read("file://" + path, [&](bool, std::string) {
        ++chain;
        e().files().read("file://" + path, [&](bool, std::string) { ++chain; });
    });
    for (int i = 0; i < 200 && chain < 2; ++i) {
        e().files().waitAll();
        e().frame(0.02);
    }
    EXPECT_EQ(chain, 2);

    // Reads still running when the engine goes are joined, never delivered.
    int late = 0;
    e().files().read("file://" + path, [&](bool, std::string) { ++late; });
    engine.reset();
    EXPECT_EQ(late, 0);
}

TEST_F(EngineTest, FileReaderFollowsAChainInOneDeliveryInIssueOrder) {
    // Files of very different sizes finish in any order; completions come in
    // the order of the reads.
    std::vector<std::string> urls;
    for (int i = 0; i < 8; ++i) {
        std::string p = dir + "/f" + std::to_string(i);
        std::ofstream(p, std::ios::binary) << std::string(size_t(i % 2 ? 1 : 400000), char('a' + i));
        urls.push_back("file://" + p);
    }
    std::vector<int> order;
    for (int i = 0; i < 8; ++i)
        e().files().read(urls[size_t(i)], [&order, i](bool, std::string) { order.push_back(i); });
    e().files().read("bad:" + urls[0], [&order](bool ok, std::string) { order.push_back(ok ? 99 : 8); });
    e().files().waitAll();
    e().files().deliver();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Fourteen reads, each issued by the completion of the one before (the
    // map's loader): one delivery that may wait follows the chain to its end;
    // one that may not delivers only what was issued before it.
    std::vector<int> chain;
    std::function<void(int)> next = [&](int k) {
        e().files().read(urls[size_t(k % 8)], [&, k](bool ok, std::string) {
            chain.push_back(ok ? k : -1);
            if (k < 13) next(k + 1);
        });
    };
    next(0);
    e().files().waitAll();
    e().files().deliver();
    EXPECT_EQ(chain.size(), 1u);
    e().files().deliver(std::chrono::seconds(5));
    ASSERT_EQ(chain.size(), 14u);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(chain[size_t(k)], k);
    EXPECT_EQ(e().files().pending(), 0u);

    // A chain that never ends still hands the frame back.
    int endless = 0;
    std::function<void()> again = [&] {
        e().files().read(urls[1], [&](bool, std::string) {
            ++endless;
            again();
        });
    };
    again();
    e().files().deliver(std::chrono::microseconds(-1));
    EXPECT_EQ(endless, FileReader::kMaxPerDeliver);
    EXPECT_EQ(e().files().pending(), 1u);
}

TEST_F(EngineTest, HostsNoneFailsQuietlyScriptRecordsAndPrints) {
    EXPECT_STREQ(e().host().kind(), "script");
    std::string reported;
    e().host().onReport = [&](const std::string& r) { reported = r; };
    testing::internal::CaptureStdout();
    EXPECT_TRUE(e().host().call("showRewardVideoAD", {0}));
    e().host().call("ShowInterstitialAD", {});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[host] showRewardVideoAD 0\n[host] ShowInterstitialAD\n");
    EXPECT_EQ(e().host().calls, (std::vector<std::string>{"showRewardVideoAD 0", "ShowInterstitialAD"}));

    makeEngine([](EngineOptions& o) { o.host = "none"; });
    EXPECT_STREQ(e().host().kind(), "none");
    reported.clear();
    e().host().onReport = [&](const std::string& r) { reported = r; };
    testing::internal::CaptureStdout();
    bool failed = false;
    try {
        failed = !e().host().call("initGameSDK", {});
    } catch (const std::exception&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A report from outside (the driver's `video`) still reaches the game.
    e().host().report("videoSuccess");
    EXPECT_EQ(reported, "videoSuccess");
}

TEST_F(EngineTest, TheHostIsMadeOnceFromTheOptions) {
    // The program's own kinds come from its factory, asked once with the kind
    // (headless by default "script"); what it does not make, the engine does,
    // and an unknown kind gets the script host and a line in the log.
    struct Own : Host {
        bool call(const std::string&, const std::vector<int>&) override { return true; }
        const char* kind() const override { return "desktop"; }
    };
    struct Case {
        std::string asked, factoryGets, made;
        bool logged;
    };
    for (const Case& c : {Case{"", "script", "script", false}, Case{"desktop", "desktop", "desktop", false},
                          Case{"none", "none", "none", false}, Case{"tv", "tv", "script", true}}) {
        std::vector<std::string> asks;
        makeEngine([&](EngineOptions& o) {
            o.host = c.asked;
            o.makeHost = [&asks](const std::string& kind) -> std::unique_ptr<Host> {
                asks.push_back(kind);
                if (kind == "desktop") return std::make_unique<Own>();
                return nullptr;
            };
        });
        EXPECT_STREQ(e().host().kind(), c.made.c_str()) << c.asked;
        EXPECT_EQ(asks, std::vector<std::string>{c.factoryGets}) << c.asked;
        EXPECT_EQ(logged("no 'tv' host"), c.logged) << c.asked;
    }
}

TEST(Rng, SeededRunsRepeatAndRangesHold) {
    Rng a, b;
    a.seed(42);
    b.seed(42);
    EXPECT_TRUE(a.seeded());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    EXPECT_EQ(a.freshSeed(), b.freshSeed()) << "fresh seeds follow a seeded source";
    bool seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        int v = a.range(8, 12);
        ASSERT_GE(v, 8);
        ASSERT_LT(v, 12);
        seen[v - 8] = true;
        float f = a.rangeF(-4.8f, 2.2f);
        ASSERT_GE(f, -4.8f);
        ASSERT_LE(f, 2.2f);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
    EXPECT_EQ(a.range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
    Rng u;
    EXPECT_FALSE(u.seeded());
}

TEST(Dates, ParseStrictly) {
    Date d;
    EXPECT_TRUE(parseDate("2024-02-29", d));
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-4-01", "20240401",
                            "2024-04-01x", "", "abcd-ef-gh", "1900-02-29"})
        EXPECT_FALSE(parseDate(bad, d)) << bad;
    EXPECT_TRUE(parseDate("2000-02-29", d));
}

TEST_F(EngineTest, DateOverrideAndOptions) {
    Date today = e().localDate();
    EXPECT_GE(today.year, 2020);
    e().setDate({2025, 1, 31});
    EXPECT_EQ(e().localDate().day, 31);
    EXPECT_EQ(e().options().saveDir, dir);
    EXPECT_EQ(e().screenWidth(), 540);
    EXPECT_FALSE(e().audio().hasDevice());
    EXPECT_EQ(e().window(), nullptr);
    EXPECT_THROW(Engine second(EngineOptions{}), std::logic_error) << "one engine at a time";
    EXPECT_TRUE(Engine::exists());
}

TEST_F(EngineTest, NullAudioTracksWhatWouldPlay) {
    GameObject* o = scene().create("as_bg");
    auto* music = o->add<AudioSource>();
    music->clip = "bgm_map";
    music->loop = true;
    auto* fx = o->add<AudioSource>();
    fx->clip = "click";
    music->play();
    fx->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->playCount(), 1);
    EXPECT_EQ(e().audio().history, (std::vector<std::string>{"bgm_map", "click"}));
    steps(200);  // four seconds
    EXPECT_TRUE(music->isPlaying()) << "a loop plays until stopped";
    EXPECT_FALSE(fx->isPlaying()) << "a one-shot ends";
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    music->play();
    o->destroy();
    steps(1);
    // The source is gone; the audio holds nothing of it.
    e().audio().update();
}

// JH_ASSERT stops a debug or sanitizer build with the reason, and costs a
// release build nothing (its condition is not even evaluated).
#if defined(JH_ASSERTS)
TEST(Assert, StopsOnAProgrammingError) {
    EXPECT_DEATH(JH_ASSERT(1 + 1 == 3, "mis-wired"), "JH_ASSERT\\(1 \\+ 1 == 3\\) failed: mis-wired");
}
#else
TEST(Assert, IsNothingInARelease) {
    int n = 0;
    JH_ASSERT(++n, "never evaluated");
    EXPECT_EQ(n, 0);
}
#endif
