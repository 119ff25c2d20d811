// Recording the pointer as a script, and feeding a script back: every frame the engine sees
// the very same pointer again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/recorder.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/services/screen.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

struct Seen {
    bool down, up, held;
    Vec2 at;
    bool operator==(const Seen&) const = default;
};

// Where the pointer is counts only while it is pressed or on an edge.
Seen seen(const engine::Input& in) {
    bool counts = in.pointerDown() || in.pointerUp() || in.pointerHeld();
    return {in.pointerDown(), in.pointerUp(), in.pointerHeld(),
            counts ? in.pointerPosition() : Vec2{}};
}

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Frame = std::function<void(engine::Input&)>;

// Plays `frames` into an engine's pointer while recording, replays the record into another
// engine's, and gives what the record says.
std::string roundTrip(const std::vector<Frame>& frames) {
    const fs::path file = fs::path(testing::TempDir()) /
                          ("crossway-record-" + std::to_string(getpid()) + ".txt");
    engine::Engine played, replayed;
    std::vector<Seen> original;
    std::string error;
    {
        auto recorder = Recorder::open(file.string(), error);
        EXPECT_TRUE(recorder) << error;
        if (!recorder) return {};
        recorder->start("crossway --headless", {1798081990727, 60});
        engine::Input& in = played.input();
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i](in);
            original.push_back(seen(in));
            recorder->frame(static_cast<int64_t>(i + 1), in, played.screen().width(),
                            played.screen().height());
            in.endFrame();
        }
        recorder->finish(static_cast<int64_t>(frames.size()));
        EXPECT_TRUE(recorder->ok());
    }
    const std::string text = read(file);
    fs::remove(file);
    ScriptParse script = parseScript(text);
    EXPECT_EQ(script.error, "") << text;
    EXPECT_EQ(script.endFrame, static_cast<int64_t>(frames.size()));
    EXPECT_TRUE(script.clock && script.clock->unixMilliseconds == 1798081990727 &&
                script.clock->utcOffsetMinutes == 60);

    PointerFeed feed;
    size_t next = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<ScriptTap> presses;
        while (next < script.taps.size() && script.taps[next].frame == static_cast<int64_t>(i + 1))
            presses.push_back(script.taps[next++]);
        feed.beforeFrame(replayed, presses);
        EXPECT_EQ(seen(replayed.input()), original[i]) << "frame " << i + 1 << "\n" << text;
        replayed.input().endFrame();
    }
    return text;
}

Frame nothing() {
    return [](engine::Input&) {};
}
Frame press(Vec2 at) {
    return [at](engine::Input& in) { in.pressAt(at); };
}
Frame release(Vec2 at) {
    return [at](engine::Input& in) { in.releaseAt(at); };
}
Frame move(Vec2 at) {
    return [at](engine::Input& in) { in.moveTo(at); };
}
Frame both(Frame a, Frame b) {
    return [a, b](engine::Input& in) {
        a(in);
        b(in);
    };
}

TEST(Recorder, AnyPointerPlayReplaysFrameForFrame) {
    // Pixels no short fraction gives back exactly, as a window's pointer mapping makes them.
    const Vec2 p{333.3333f, 1234.567f}, q{12.34567f, 1900.001f}, off{-40.5f, 700.25f};
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        const char* written;  // a line the record must hold
    } cases[] = {
        {"a tap", {nothing(), press(p), release(p), nothing()}, " tap "},
        {"taps on two frames running", {press(p), both(release(p), press(q)), release(q)},
         "2 tap "},
        {"a press held for frames", {press(p), nothing(), nothing(), release(p)}, "4 up "},
        {"a drag past the edge of the screen",
         {press(p), move(q), move(off), nothing(), release(off)}, "3 move -0.0375"},
        {"down and up in one frame", {nothing(), both(press(q), release(q)), nothing()},
         "2 down "},
        {"a tap, then down and up in its release frame",
         {press(p), both(release(p), both(press(q), release(q)))}, "2 up "},
        {"let go and pressed again in one frame after a long press",
         {press(p), nothing(), both(release(q), press(q)), release(q)}, "3 up "},
        {"let go somewhere else on the next frame", {press(p), release(q)}, "2 up "},
        {"the run ends with the pointer down", {nothing(), press(q)}, "2 down "},
        {"a hover moves nothing that counts", {move(q), move(p), press(p), release(p)},
         "3 tap "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = roundTrip(c.frames);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
    }
}

TEST(Recorder, ABotTapIsWrittenAsTheFractionItChose) {
    engine::Engine e;
    PointerFeed feed;
    feed.beforeFrame(e, {{1, 0.5f, 0.55f, ScriptTap::Kind::Tap}});
    const fs::path file = fs::path(testing::TempDir()) /
                          ("crossway-record-bot-" + std::to_string(getpid()) + ".txt");
    std::string error;
    auto recorder = Recorder::open(file.string(), error);
    ASSERT_TRUE(recorder) << error;
    recorder->frame(1, e.input(), e.screen().width(), e.screen().height());
    e.input().endFrame();
    feed.beforeFrame(e, {});
    recorder->frame(2, e.input(), e.screen().width(), e.screen().height());
    recorder->finish(2);
    recorder.reset();
    EXPECT_EQ(read(file), "1 tap 0.5 0.55\n2 end\n");
    fs::remove(file);
}

TEST(Script, RecordedLinesAndTheirMistakes) {
    struct Case {
        const char* text;
        const char* error;  // empty: good
    } cases[] = {
        {"clock 1798081990727 -300\n5 down 0.1 0.2\n5 up 0.1 0.2\n6 move -1 2\n9 end\n", ""},
        {"clock 17 0\nclock 18 0\n", "line 2: a second 'clock' line"},
        {"clock soon\n", "line 1: expected milliseconds since 1970"},
        {"clock 0 1441\n", "line 1: expected milliseconds since 1970"},
        {"4 end now\n", "line 1: unexpected 'now' at the end"},
        {"4 end\n8 end\n", "line 2: a second 'end' line"},
        {"3 down -0.1 0.5\n", "line 1: X and Y must be fractions of the screen, from 0 to 1"},
        {"3 move 2.5 0.5\n", "line 1: X and Y of a move or up must be from -1 to 2"},
        {"3 tap 0.5 0.5\n3 up 0.5 0.5\n", "line 2: frame 3 already has a tap (line 1)"},
        {"3 down 0.5 0.5\n3 tap 0.5 0.5\n", "line 2: frame 3 already has a press (line 1)"},
        {"3 drag 0.5 0.5\n", "line 1: expected 'tap', 'down', 'move', 'up' or 'end'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptParse p = parseScript(c.text);
        if (*c.error == 0) {
            EXPECT_EQ(p.error, "");
        } else {
            EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
        }
    }
    ScriptParse good = parseScript(cases[0].text);
    ASSERT_EQ(good.taps.size(), 3u);
    EXPECT_EQ(good.taps[0].kind, ScriptTap::Kind::Down);
    EXPECT_EQ(good.taps[1].kind, ScriptTap::Kind::Up) << "the same frame, in the file's order";
    EXPECT_EQ(good.taps[2].x, -1);
    EXPECT_EQ(good.endFrame, 9);
    ASSERT_TRUE(good.clock);
    EXPECT_EQ(good.clock->utcOffsetMinutes, -300);
}

}  // namespace
