// Scheduled calls and timed routines: the frame they run on, and their end with the owner.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene/behaviour.h"
#include "engine/services/log.h"

using namespace engine;

namespace {

// Drives an engine with fixed ticks of a sixtieth of a second and compares the frame numbers that
// small behaviours record with exact expectations. Timer schedules named calls and Walker runs a
// coroutine; both begin in start(), which runs in frame 1, so a wait of n frames ends in frame n +
// 1. The remaining tests check that pending calls and routines disappear on cancelling, hiding or
// destroying their owner.
constexpr float kFrame = 1.0f / 60.0f;

class Timer : public Behaviour {
public:
    std::vector<long long> rings;  // frame numbers
    float delay = 2.0f;
    void start() override { invoke<&Timer::ring>(delay); }
    void ring() { rings.push_back(engine().time().frameCount()); }
    // Renews itself on each run, so it repeats until cancelled; with 0.5 s between runs, one at
    // frame 31 leads to the next at 61.
    void again() {
        rings.push_back(engine().time().frameCount());
        invoke<&Timer::again>(0.5f);
    }
    // invoke accepts the operations listed here, so a new scheduled method needs an entry too. The
    // string is the name that operationName reports.
    static constexpr Methods<Timer> kMethods{op<&Timer::ring>("ring"), op<&Timer::again>("again")};
    const MethodTable* methods() const override { return &kMethods; }
};

// Counts itself in and out through the pointer, which makes the destruction of a coroutine's
// locals visible from outside. The counter must outlive the guard.
struct Alive {
    int* live;
    explicit Alive(int* l) : live(l) { ++*live; }
    ~Alive() { --*live; }
};

class Walker : public Behaviour {
public:
    std::vector<long long> steps;
    int live = 0;  // locals of running routines
    void start() override { startCoroutine(walk()); }
    Routine walk() {
        Alive guard(&live);
        steps.push_back(engine().time().frameCount());
        co_await waitForSeconds(0.5f);
        steps.push_back(engine().time().frameCount());
        co_await nextFrame();
        steps.push_back(engine().time().frameCount());
        // The loop has no exit, so this routine can end only by being stopped from outside, which
        // destroys its frame and the guard in it.
        for (;;) {
            co_await waitForSeconds(1.0f);
            steps.push_back(engine().time().frameCount());
        }
    }
};

// Tests the condition before each tick, so one that already holds costs no frame. It also returns
// when the limit is reached, without reporting it, so callers must check the outcome themselves.
long long runUntil(Engine& e, const std::function<bool()>& done, int limit = 1000) {
    for (int i = 0; i < limit && !done(); ++i) e.tick(kFrame);
    return e.time().frameCount();
}

TEST(Invoke, RunsOnTheFrameItsDelayEnds) {
    // Delays count game time: 2 s is 120 frames after frame 1, hence 121, and 1 s at half speed
    // takes the same 120 frames.
    struct Case {
        float delay, timeScale;
        long long frame;  // asked for in start(), frame 1; due calls run after updates, and
                          // never in the frame that asked
    } cases[] = {{2.0f, 1, 121}, {0.001f, 1, 2}, {0.0f, 1, 2}, {3.0f, 1, 181}, {1.0f, 0.5f, 121}};
    for (auto c : cases) {
        Engine e;
        e.time().setTimeScale(c.timeScale);
        Timer& t = e.scene().createObject("t").addComponent<Timer>();
        // Must be set before the first tick, because start() reads it there.
        t.delay = c.delay;
        runUntil(e, [&] { return !t.rings.empty(); });
        ASSERT_EQ(t.rings.size(), 1u);
        EXPECT_EQ(t.rings[0], c.frame) << "delay " << c.delay << " scale " << c.timeScale;
    }
}

TEST(Invoke, StopsWhenTimeIsFrozenAndDiesWithItsObject) {
    Engine e;
    Timer& t = e.scene().createObject("t").addComponent<Timer>();
    e.tick(kFrame);
    e.time().setTimeScale(0);
    // These 300 frames would be 5 s at normal speed, well past the 2 s delay.
    for (int i = 0; i < 300; ++i) e.tick(kFrame);
    EXPECT_TRUE(t.rings.empty()) << "game time did not move";
    EXPECT_TRUE(t.isInvoking<&Timer::ring>());
    e.time().setTimeScale(1);
    e.scene().destroy(t.gameObject());
    e.tick(kFrame);
    EXPECT_EQ(e.scheduler().pending(), 0u);
}

TEST(Invoke, RepeatsAndCancels) {
    Engine e;
    Timer& t = e.scene().createObject("t").addComponent<Timer>();
    // Puts the ring asked for by start() far out of reach. The tick that follows is needed so that
    // the call exists before it is cancelled.
    t.delay = 100;
    e.tick(kFrame);
    t.cancelInvoke<&Timer::ring>();
    t.invoke<&Timer::again>(0.5f);
    runUntil(e, [&] { return t.rings.size() == 3; });
    EXPECT_EQ(t.rings, (std::vector<long long>{31, 61, 91}));
    // Without a named operation, this drops the renewal that again() has just asked for. The 100
    // frames below would otherwise leave room for three more rings.
    t.cancelInvoke();
    for (int i = 0; i < 100; ++i) e.tick(kFrame);
    EXPECT_EQ(t.rings.size(), 3u);
}

// An operation missing from its class's table cannot be scheduled: that is a compile error,
// checked by the test Invoke.AnOperationNotInTheTableDoesNotCompile (tests/CMakeLists.txt).
TEST(Invoke, CallsAreKeptUnderTheTableNames) {
    static_assert(engine::operationName<&Timer::ring>() == "ring");
    static_assert(engine::operationName<&Timer::again>() == "again");
    Engine e;
    Timer& t = e.scene().createObject("t").addComponent<Timer>();
    t.invoke<&Timer::again>(1.0f);
    EXPECT_TRUE(t.isInvoking<&Timer::again>());
    EXPECT_FALSE(t.isInvoking<&Timer::ring>()) << "start has not run yet";
}

TEST(Routine, WaitsForGameTimeAndFrames) {
    Engine e;
    Walker& w = e.scene().createObject("w").addComponent<Walker>();
    runUntil(e, [&] { return w.steps.size() >= 5; });
    // Started in frame 1; 0.5 s later is frame 31; then one frame; then every 60 frames.
    EXPECT_EQ(w.steps, (std::vector<long long>{1, 31, 32, 92, 152}));
}

TEST(Routine, EndsWithItsObject) {
    Engine e;
    Walker& w = e.scene().createObject("w").addComponent<Walker>();
    e.tick(kFrame);
    EXPECT_EQ(w.live, 1);
    int* live = &w.live;  // the object is gone below; read the counter through a copy
    int seen = 0;
    struct Watch : Behaviour {
        int* live;
        int* seen;
        void onDestroy() override { *seen = *live; }
    };
    auto& watch = w.gameObject().addComponent<Watch>();
    watch.live = live;
    watch.seen = &seen;
    e.scene().destroy(w.gameObject());
    e.tick(kFrame);
    EXPECT_EQ(e.routines().active(), 0u);
    for (int i = 0; i < 200; ++i) e.tick(kFrame);  // a surviving routine would touch freed memory
}

TEST(Routine, EndsWhenItsObjectIsHidden) {
    Engine e;
    Walker& w = e.scene().createObject("w").addComponent<Walker>();
    e.tick(kFrame);
    // No tick follows before the check, so hiding must destroy the routine at once.
    w.gameObject().setActive(false);
    EXPECT_EQ(w.live, 0) << "the routine's frame (and its locals) are gone";
    w.gameObject().setActive(true);
    // Showing the object again neither resumes the routine nor runs start() anew: 100 frames would
    // cover the 30-frame wait, yet only the first step remains.
    for (int i = 0; i < 100; ++i) e.tick(kFrame);
    EXPECT_EQ(w.steps.size(), 1u);
}

TEST(Routine, CanStopItsOwnRoutines) {
    struct Quitter : Behaviour {
        int after = 0;
        void start() override { startCoroutine(run()); }
        Routine run() {
            co_await nextFrame();
            // The routine is running while it is being stopped, so its frame has to survive until
            // the next co_await.
            stopAllCoroutines();
            ++after;  // still finishes this stretch, then never resumes
            co_await nextFrame();
            ++after;
        }
    };
    Engine e;
    auto& q = e.scene().createObject("q").addComponent<Quitter>();
    for (int i = 0; i < 10; ++i) e.tick(kFrame);
    EXPECT_EQ(q.after, 1);
    EXPECT_EQ(e.routines().active(), 0u);
}

}  // namespace
