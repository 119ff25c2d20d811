#include "platform/gl_program.h"

#include <cstdio>
#include <string>

#include "engine/services/log.h"
#include "platform/program_cache.h"

namespace platform {

namespace {
constexpr int kMaxGlErrorsLogged = 20;

const char* glErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "unknown GL error";
    }
}
}  // namespace

void GlErrors::check(const char* what) {
    if (!reading_) {
        skipped_ = true;
        return;
    }
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (logged_++ >= kMaxGlErrorsLogged) continue;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", e);
        log_.error(std::string("GL error ") + glErrorName(e) + " (" + code + ") while " + what +
                   (skipped_ ? " or in a frame before it" : "") +
                   (logged_ == kMaxGlErrorsLogged ? "; further GL errors are not logged" : ""));
    }
    skipped_ = false;
}

void GlErrors::startFrame() {
    ++frame_;
    reading_ = !readsStall_ || frame_ <= kFirstFrames || frame_ % kQuietFrames == 0;
}

GLuint compileShader(GLenum type, const char* source, const char* name, engine::Log& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log.error(std::string("cannot compile the ") + name + " shader: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                   engine::Log& log, ProgramCache* cache) {
    if (cache)
        if (GLuint saved = cache->load(vertexSource, fragmentSource, name)) return saved;
    GLuint v = compileShader(GL_VERTEX_SHADER, vertexSource, name, log);
    GLuint f = compileShader(GL_FRAGMENT_SHADER, fragmentSource, name, log);
    if (!v || !f) {
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    if (cache) cache->prepareForSaving(p);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log.error(std::string("cannot link the ") + name + " shader: " + info);
        glDeleteProgram(p);
        return 0;
    }
    if (cache) cache->save(p, vertexSource, fragmentSource, name);
    return p;
}

GLuint makePointArray(const float* xy, int count, GLuint& buffer) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 2 * sizeof(float), xy,
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    return vao;
}

GLuint makeUnitQuad(GLuint& buffer) {
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    return makePointArray(corners, 6, buffer);
}

}  // namespace platform
