// Mouse, touch and Space become one primary pointer: one press per tap, however reported.

#include "platform/pointer_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"

namespace {

using platform::PointerEvent;
using Kind = PointerEvent::Kind;
using Source = PointerEvent::Source;

struct Outcome {
    int downs = 0, ups = 0;
    engine::Vec2 last{};
};

// Feeds each event in a frame of its own and counts the engine's edges.
Outcome play(const std::vector<PointerEvent>& events, int w = 100, int h = 200) {
    platform::PointerInput pointer;
    engine::Input input;
    Outcome o;
    for (const PointerEvent& e : events) {
        pointer.feed(e, input, w, h);
        o.downs += input.pointerDown();
        o.ups += input.pointerUp();
        o.last = input.pointerPosition();
        input.endFrame();
    }
    return o;
}

PointerEvent ev(Kind k, Source s, engine::Vec2 at = {10, 20}, bool synthetic = false, int64_t id = 1) {
    return {k, s, id, at, synthetic};
}

TEST(PointerInput, EachTapIsOnePressWhateverTheDeviceSends) {
    struct Case {
        const char* what;
        std::vector<PointerEvent> events;
        int downs, ups;
    };
    const Case cases[] = {
        {"a mouse click", {ev(Kind::Down, Source::Mouse), ev(Kind::Up, Source::Mouse)}, 1, 1},
        {"a touch", {ev(Kind::Down, Source::Touch), ev(Kind::Up, Source::Touch)}, 1, 1},
        {"a touch and the mouse events made up from it",
         {ev(Kind::Down, Source::Touch), ev(Kind::Down, Source::Mouse, {10, 20}, true),
          ev(Kind::Up, Source::Touch), ev(Kind::Up, Source::Mouse, {10, 20}, true)},
         1, 1},
        {"made-up events alone", {ev(Kind::Down, Source::Mouse, {}, true), ev(Kind::Up, Source::Mouse, {}, true)}, 0, 0},
        {"a second finger while the first is down",
         {ev(Kind::Down, Source::Touch, {}, false, 1), ev(Kind::Down, Source::Touch, {}, false, 2),
          ev(Kind::Up, Source::Touch, {}, false, 2), ev(Kind::Up, Source::Touch, {}, false, 1)},
         1, 1},
        {"a mouse press during a touch",
         {ev(Kind::Down, Source::Touch), ev(Kind::Down, Source::Mouse), ev(Kind::Up, Source::Mouse),
          ev(Kind::Up, Source::Touch)},
         1, 1},
        {"a release with no press", {ev(Kind::Up, Source::Mouse)}, 0, 0},
        {"Space", {ev(Kind::Down, Source::Key), ev(Kind::Up, Source::Key)}, 1, 1},
        {"two taps", {ev(Kind::Down, Source::Touch), ev(Kind::Up, Source::Touch),
                      ev(Kind::Down, Source::Mouse), ev(Kind::Up, Source::Mouse)}, 2, 2},
    };
    for (const Case& c : cases) {
        Outcome o = play(c.events);
        EXPECT_EQ(o.downs, c.downs) << c.what;
        EXPECT_EQ(o.ups, c.ups) << c.what;
    }
}

TEST(PointerInput, PositionsCountFromTheBottomLeftAndSpacePressesTheCentre) {
    Outcome touch = play({ev(Kind::Down, Source::Touch, {10, 20})}, 100, 200);
    EXPECT_EQ(touch.last, (engine::Vec2{10, 180}));
    Outcome key = play({ev(Kind::Down, Source::Key, {3, 3})}, 100, 200);
    EXPECT_EQ(key.last, (engine::Vec2{50, 100}));
    Outcome drag = play({ev(Kind::Down, Source::Mouse, {10, 20}), ev(Kind::Move, Source::Mouse, {30, 50}),
                         ev(Kind::Move, Source::Touch, {90, 90}, false, 7)},
                        100, 200);
    EXPECT_EQ(drag.last, (engine::Vec2{30, 150})) << "only the owner moves the pointer";
}

TEST(PointerInput, CancelReleasesAHeldPointerOnce) {
    platform::PointerInput pointer;
    engine::Input input;
    pointer.feed(ev(Kind::Down, Source::Touch), input, 100, 200);
    input.endFrame();
    pointer.cancel(input);
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FALSE(input.pointerHeld());
    input.endFrame();
    pointer.cancel(input);
    EXPECT_FALSE(input.pointerUp());
    pointer.feed(ev(Kind::Up, Source::Touch), input, 100, 200);
    EXPECT_FALSE(input.pointerUp()) << "the finger's late release is not a second one";
}

}  // namespace
