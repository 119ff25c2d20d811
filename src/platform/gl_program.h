#pragma once
// GL objects the drawing passes share: shader programs from GLSL sources (a source that does
// not compile, or a pair that does not link, is told in the log with the compiler's own message,
// and gives 0), vertex arrays of 2D points, the unit quad that sprites and shadows are
// instanced on, and the log of GL's errors.

#include <GLES3/gl3.h>

namespace engine {
class Log;
}

namespace platform {

class ProgramCache;

/// A compiled shader of `type` (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER), or 0. `name` names the
/// program it is for in the message ("cannot compile the world shader: ...").
GLuint compileShader(GLenum type, const char* source, const char* name, engine::Log& log);

/// A program linked from a vertex and a fragment source, or 0; the shaders are not kept. With
/// a cache, the program saved there is taken when the driver accepts it, and a program
/// compiled here is saved in it.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                   engine::Log& log, ProgramCache* cache = nullptr);

/// A vertex array holding `count` points of two floats each as attribute 0. Leaves the array
/// bound; `buffer` receives the points' buffer.
GLuint makePointArray(const float* xy, int count, GLuint& buffer);

/// A vertex array holding one quad of two triangles with corners at ±0.5, as attribute 0 (two
/// floats), for instanced sprites and shadows. Leaves the array bound; `buffer` receives the
/// corners' buffer.
GLuint makeUnitQuad(GLuint& buffer);

/// Tells GL's pending errors in the log, naming what was being done; after the first 20 it
/// says no more, so a fault repeated every frame cannot flood the log.
///
/// Reading GL's errors waits for the driver to run every command before the read. Natively
/// that is nearly free; in a browser each read is a round trip to its GPU process that stalls
/// the frame (in chromium, 7.6 ms of a 16.7 ms frame). Where reads stall, errors are read in
/// the first frames and then once every `kQuietFrames` frames: a frame's calls are the same
/// kinds every frame, and what goes wrong later is still told, a few seconds late.
class GlErrors {
public:
    static constexpr int kFirstFrames = 10;
    static constexpr int kQuietFrames = 600;
#ifdef __EMSCRIPTEN__
    static constexpr bool kReadsStallHere = true;
#else
    static constexpr bool kReadsStallHere = false;
#endif

    /// `readsStall`: whether every read of the errors costs the frame (by default, the page's).
    explicit GlErrors(engine::Log& log, bool readsStall = kReadsStallHere)
        : log_(log), readsStall_(readsStall) {}
    void check(const char* what);
    /// Called as each frame starts.
    void startFrame();

private:
    engine::Log& log_;
    bool readsStall_;
    bool reading_ = true;
    bool skipped_ = false;  // a check since the last read was not made
    long long frame_ = 0;
    int logged_ = 0;
};

}  // namespace platform
