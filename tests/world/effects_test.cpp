// The effect behaviours: a timed self-removal, a repeating chain of effect copies, particle
// colours held on gradients, and children revealed in random order after a delay.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/services/random.h"
#include "world/DealyedActivation.h"
#include "world/destroyMe.h"
#include "world/instantiateEffectCaller.h"
#include "world/particleColorChanger.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Vec3;

// Runs four scene behaviours in small engines of their own, ticked by hand in fixed steps, and
// checks what each has done by a given frame. Most set a component's public fields before the
// first tick, which is when it starts, and then look for the outcome in the scene: objects gone,
// copies placed, gradients applied or children active. EffectFixture and RevealFixture build the
// scenes for the effect chain and the delayed reveal.
TEST(DestroyMe, RemovesItsObjectOnceItsLifetimeHasPassed) {
    struct Case {
        float deathtimer;
        int expectedFrame;  // at 60 frames per second, counting from the first update
    } cases[] = {{10, 600}, {0.5f, 30}, {0, 1}};
    for (const Case& c : cases) {
        engine::Engine e;
        GameObject& o = e.scene().createObject("puff");
        auto& d = o.addComponent<destroyMe>();
        EXPECT_EQ(d.deathtimer, 10);
        d.deathtimer = c.deathtimer;
        // The Ref turns false once the object is gone, so it can be tested after o and d have
        // become unusable.
        Ref<GameObject> ref(o);
        int frame = 0;
        // The cap ends the loop if the object is never removed; the longest case needs about 600
        // frames.
        while (ref && frame < 2000) {
            e.tick(1.0f / 60.0f);
            ++frame;
        }
        // Summed frame times may land just short of the lifetime, costing one more frame.
        EXPECT_GE(frame, c.expectedFrame) << c.deathtimer;
        EXPECT_LE(frame, c.expectedFrame + 1) << c.deathtimer;
    }
}

// The engine is declared first because the initialisers of locator and caller create their objects
// in its scene. Tests add the chain entries themselves before ticking.
struct EffectFixture {
    engine::Engine e;
    GameObject& locator = e.scene().createObject("locator");
    instantiateEffectCaller& caller =
        e.scene().createObject("caller").addComponent<instantiateEffectCaller>();

    EffectFixture() {
        e.resources().add("spark",
                          [](engine::Scene& s) -> GameObject& { return s.createObject("spark"); });
        // A pose away from the origin and turned, so a copy left at the default position or
        // rotation fails the comparison.
        locator.transform().setPosition({3, 1, -2});
        locator.transform().setRotation(Quat::euler(0, 90, 0));
    }
};

TEST(EffectChain, FiresEachEntryOncePerCycleAndRepeats) {
    struct Case {
        const char* name;
        float timeLimit;
        float activateTimer;
        float seconds;
        // Three seconds of one-second cycles give 3 copies, whether the entry is due at 0 or at
        // 0.5. A timer of 2 lies outside a cycle of 1 and isn't reached. With a cycle of 0, half a
        // second at 60 frames per second gives 30.
        int expectedCopies;
    } cases[] = {
        {"at 0: the first frame of every cycle", 1, 0, 3, 3},
        {"inside the cycle", 1, 0.5f, 3, 3},
        {"beyond the cycle: never", 1, 2, 5, 0},
        {"a cycle of 0 still fires every frame", 0, 0, 0.5f, 30},
    };
    for (const Case& c : cases) {
        EffectFixture f;
        f.caller.timeLimit = c.timeLimit;
        f.caller.chainEffectList.push_back(
            {false, c.activateTimer, {"spark"}, f.locator.transform()});
        int copies = 0;
        // Adding 0.5 before the cast rounds to the nearest whole frame, so a product just under
        // 180 still runs 180 frames.
        for (int i = 0; i < static_cast<int>(c.seconds * 60 + 0.5f); ++i) {
            f.e.tick(1.0f / 60.0f);
            for (engine::Transform* t : f.e.scene().findObjectsOfType<engine::Transform>())
                if (t->gameObject().name() == "spark" && t->gameObject().tag() != "seen") {
                    // The tag marks a copy as counted. Copies stay in the scene, and without it
                    // each would be counted again on every later frame.
                    t->gameObject().setTag("seen");
                    ++copies;
                    EXPECT_NEAR(Vec3::distance(t->position(), {3, 1, -2}), 0, 1e-5f) << c.name;
                    EXPECT_NEAR(Quat::angle(t->rotation(), Quat::euler(0, 90, 0)), 0, 1e-3f)
                        << c.name;
                }
        }
        EXPECT_EQ(copies, c.expectedCopies) << c.name;
        EXPECT_FALSE(f.caller.fired) << c.name;
    }
}

TEST(EffectChain, AGoneLocatorPlacesNothingAndCountsAsPlayed) {
    EffectFixture f;
    GameObject& gone = f.e.scene().createObject("gone");
    // Ten seconds outlasts the 60 frames run here, so no new cycle begins and isPlayed can be read
    // at the end.
    f.caller.timeLimit = 10;
    f.caller.chainEffectList.push_back({false, 0.5f, {"spark"}, f.locator.transform()});
    // This entry is due first, at 0.2 s, though listed second. Its locator is destroyed before the
    // first tick, so the only copy should come from the other entry, at 0.5 s or about frame 30.
    f.caller.chainEffectList.push_back({false, 0.2f, {"spark"}, gone.transform()});
    f.e.scene().destroy(gone);
    std::vector<int> sparksAt;  // frame of each new copy
    size_t sparks = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        f.e.tick(1.0f / 60.0f);
        size_t n = 0;
        for (engine::Transform* t : f.e.scene().findObjectsOfType<engine::Transform>())
            if (t->gameObject().name() == "spark") ++n;
        // Records the current frame once for each copy beyond those already known, so two copies
        // in one frame would give two entries.
        for (; sparks < n; ++sparks) sparksAt.push_back(frame);
    }
    ASSERT_EQ(sparksAt.size(), 1u);
    EXPECT_NEAR(sparksAt[0], 30, 1);
    EXPECT_TRUE(f.caller.chainEffectList[0].isPlayed);
    EXPECT_TRUE(f.caller.chainEffectList[1].isPlayed);
}

TEST(ParticleColours, EveryListedSystemTakesItsEntrysGradientEachFrame) {
    engine::Engine e;
    auto& a = e.scene().createObject("a").addComponent<engine::ParticleSystem>();
    auto& b = e.scene().createObject("b").addComponent<engine::ParticleSystem>();
    GameObject& gone = e.scene().createObject("gone");
    auto& c = gone.addComponent<engine::ParticleSystem>();
    auto& changer = e.scene().createObject("changer").addComponent<particleColorChanger>();
    engine::Gradient red{{{0, engine::Color::hex(0xFF0000)}, {1, engine::Color::hex(0xFF0000, 0)}}};
    engine::Gradient blue{{{0, engine::Color::hex(0x0000FF)}}};
    changer.colorChangeList.push_back({"flames", {a, b}, red});
    changer.colorChangeList.push_back({"smoke", {c}, blue});
    // The "smoke" entry still lists the destroyed object's system, so both ticks run with a dead
    // reference in the list. From here c must not be used.
    e.scene().destroy(gone);
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(a.colorOverLifetime, red);
    EXPECT_EQ(b.colorOverLifetime, red);
    // A change to the entry's gradient shows on the next frame.
    changer.colorChangeList[0].customer_Gradient = blue;
    e.tick(1.0f / 60.0f);
    EXPECT_EQ(a.colorOverLifetime, blue);
    EXPECT_EQ(b.colorOverLifetime, blue);
}

// Builds a group whose children are created active, before the first tick starts the component on
// their parent. A count of 0 after frame 1 therefore means that the component hid them.
struct RevealFixture {
    engine::Engine e;
    GameObject& root = e.scene().createObject("group");
    DealyedActivation& act = root.addComponent<DealyedActivation>();
    std::vector<Ref<GameObject>> kids;

    explicit RevealFixture(int children) {
        for (int i = 0; i < children; ++i)
            kids.emplace_back(e.scene().createObject("kid", &root.transform()));
    }
    int shown() const {
        int n = 0;
        // activeSelf reads the child's own flag, whatever the state of its parent.
        for (const auto& k : kids) n += k->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST(DelayedReveal, HidesTheChildrenAndShowsThemAfterTheDelay) {
    struct Case {
        const char* name;
        int fps;
        float delay;
        int children;
        // The delay becomes a whole number of frames, counted from frame 1. At 4 fps, 0.375 s is
        // 1.5 frames, rounded to 2, so the children appear at frame 3. A delay of 0.125 s is 0.5
        // frames, rounded to 0, and one child appears per frame from frame 2. Both delays are
        // exact in binary, so these really are ties.
        std::vector<std::pair<int, int>> shownAfterFrame;  // frame 1 is the start
    } cases[] = {
        {"a delay of a second: all together", 60, 1, 3, {{1, 0}, {59, 0}, {62, 3}}},
        {"no children", 60, 1, 0, {{1, 0}, {62, 0}}},
        {"under half a frame: one per wait", 60, 0.005f, 3, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
        {"exactly half a frame rounds to even, 0: one per wait",
         4,
         0.125f,
         2,
         {{1, 0}, {2, 1}, {3, 2}}},
        {"a frame and a half rounds to even, 2: all together",
         4,
         0.375f,
         3,
         {{1, 0}, {2, 0}, {3, 3}}},
    };
    for (const Case& c : cases) {
        RevealFixture f(c.children);
        f.act.delay = c.delay;
        int frame = 0;
        // The checks of a row share one run, so their frame numbers must rise.
        for (auto [at, expected] : c.shownAfterFrame) {
            while (frame < at) {
                f.e.tick(1.0f / static_cast<float>(c.fps));
                ++frame;
            }
            EXPECT_EQ(f.shown(), expected) << c.name << ", frame " << at;
        }
        EXPECT_TRUE(f.act.childs.empty()) << c.name;
    }
}

TEST(DelayedReveal, EachRevealAdvancesTheGlobalSeedByOne) {
    engine::Random::initState(42);
    engine::Random::State expected;
    {
        // Four children move the seed from 42 to 46. The generator's state must also equal one
        // freshly seeded with 46, so that state is captured first and the seed put back before the
        // reveal runs.
        engine::Random::initState(46);
        expected = engine::Random::state();
        engine::Random::initState(42);
    }
    RevealFixture f(4);
    f.act.delay = 0.1f;
    // 0.1 s is 6 frames, so ten ticks cover the start and the whole wait. The children appear
    // together here, yet each still advances the seed.
    for (int i = 0; i < 10; ++i) f.e.tick(1.0f / 60.0f);
    EXPECT_EQ(f.shown(), 4);
    EXPECT_EQ(engine::Random::seed(), 46);
    EXPECT_EQ(engine::Random::state(), expected);
}

TEST(DelayedReveal, TheOrderIsRandom) {
    std::set<int> firstShown;
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::initState(seed);
        RevealFixture f(4);
        f.act.delay = 0.001f;  // one child per frame
        // The first tick hides the children and the second reveals one, whose index is recorded. A
        // fixed order would leave a single index in the set over the 20 seeds.
        f.e.tick(1.0f / 60.0f);
        f.e.tick(1.0f / 60.0f);
        ASSERT_EQ(f.shown(), 1);
        for (int i = 0; i < 4; ++i)
            if (f.kids[static_cast<size_t>(i)]->activeSelf()) firstShown.insert(i);
    }
    EXPECT_GT(firstShown.size(), 1u);
}

}  // namespace
