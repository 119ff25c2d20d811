// GL's errors are told with what was being done, and where reading them stalls the frame they
// are read only in the first frames and every so often after: never lost, told late.

#include <gtest/gtest.h>

#include <string>

#include "engine/services/log.h"
#include "platform/gl_fixture.h"
#include "platform/gl_program.h"

namespace {

using engine::LogLevel;
using platform::GlErrors;

void makeAnError() {
    glEnable(0x7FFF);  // no such capability: GL_INVALID_ENUM
}

// Runs `frames` frames of one check each, making an error in frame `faultAt`; gives the
// frame whose check told it (0: never) and the message.
std::pair<int, std::string> toldAt(bool readsStall, int faultAt, int frames) {
    engine::RecordingLog log;
    GlErrors errors(log, readsStall);
    while (glGetError() != GL_NO_ERROR) {
    }
    for (int f = 1; f <= frames; ++f) {
        errors.startFrame();
        if (f == faultAt) makeAnError();
        errors.check("drawing");
        if (!log.entries().empty()) return {f, log.entries()[0].message};
    }
    return {0, ""};
}

TEST(GlErrors, AreToldAtOnceNativelyAndWithinAFewSecondsWhereReadsStall) {
    CROSSWAY_NEED_GL();
    struct Case {
        bool readsStall;
        int faultAt;
        int toldAt;
        bool late;
    } cases[] = {
        {false, 3, 3, false},
        {false, 250, 250, false},
        {true, 3, 3, false},  // the first frames are all read
        {true, GlErrors::kFirstFrames, GlErrors::kFirstFrames, false},
        {true, GlErrors::kFirstFrames + 1, GlErrors::kQuietFrames, true},
        {true, GlErrors::kQuietFrames + 1, 2 * GlErrors::kQuietFrames, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.faultAt) + (c.readsStall ? " where reads stall" : ""));
        const auto [frame, message] = toldAt(c.readsStall, c.faultAt, 2 * GlErrors::kQuietFrames);
        EXPECT_EQ(frame, c.toldAt);
        EXPECT_NE(message.find("GL_INVALID_ENUM"), std::string::npos) << message;
        EXPECT_NE(message.find("while drawing"), std::string::npos) << message;
        // A late one does not pretend to know where it came from.
        EXPECT_EQ(message.find("or in a frame before it") != std::string::npos, c.late) << message;
    }
}

}  // namespace
