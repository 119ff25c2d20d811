#pragma once
// Shader programs from GLSL sources. A source that does not compile, or a pair that does not
// link, is told in the log with the compiler's own message, and gives 0.

#include <GLES3/gl3.h>

namespace engine {
class Log;
}

namespace platform {

/// A compiled shader of `type` (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER), or 0. `name` names the
/// program it is for in the message ("cannot compile the world shader: ...").
GLuint compileShader(GLenum type, const char* source, const char* name, engine::Log& log);

/// A program linked from a vertex and a fragment source, or 0; the shaders are not kept.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                   engine::Log& log);

}  // namespace platform
