// What a scene is said to open with is what it draws, and every button that
// names the scene its click loads names one that exists: otherwise the head
// start a press gives is quietly lost.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/engine_fixture.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/world_drawables.h"

namespace {

struct ScenesAhead : testfix::EngineTest {
    void SetUp() override { content::identify(opts); }
};

}  // namespace

TEST_F(ScenesAhead, OpeningPicturesAreTheScenesOwnAndButtonsLeadToRealScenes) {
    makeEngine();
    content::registerAll(e());
    size_t declared = 0, leads = 0;
    for (const char* name : {"Logo", "MyPlay", "Game"}) {
        e().loadSceneNow(name);
        frames(1);
        std::set<std::string> held;
        for (eng::GameObject* r : e().scene().roots())
            r->walk(
                [&](eng::GameObject& o) {
                    if (auto* im = o.get<eng::Image>()) held.insert(im->picture);
                    if (auto* sp = o.get<eng::Sprite>()) held.insert(sp->picture);
                    if (auto* b = o.get<eng::Button>(); b && !b->leadsTo.empty()) {
                        ++leads;
                        EXPECT_TRUE(e().scenes().has(b->leadsTo)) << o.name << " leads to " << b->leadsTo;
                    }
                },
                true);
        for (const auto& p : e().openingPictures(name)) {
            ++declared;
            EXPECT_TRUE(held.count(p.path)) << name << " opens with " << p.path << ", which it does not hold";
            EXPECT_TRUE(e().pictures().has(p.path)) << p.path;
        }
    }
    EXPECT_GT(declared, 0u);
    EXPECT_GE(leads, 3u) << "the title's start and the battle's two ways out";
}
