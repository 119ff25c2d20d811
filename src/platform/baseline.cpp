#include "platform/baseline.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "platform/gl_window.h"
#include "platform/sdl_audio.h"

namespace platform::baseline {

int bareWindowFrame() {
    GlWindow::Options o;  // the game's window
    std::string error;
    auto window = GlWindow::open(o, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine::NullLog log;
    SdlAudio audio(log);
    glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
    glClearColor(0.7f, 0.8f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->present();
    return 0;
}

std::unique_ptr<OneCallTriangles> OneCallTriangles::create(int triangles) {
    const char* vs = "#version 300 es\nlayout(location=0) in vec3 p;\n"
                     "void main(){ gl_Position = vec4(p, 1.0); }\n";
    const char* fs = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                     "void main(){ c = vec4(0.5, 0.5, 0.5, 1.0); }\n";
    auto shader = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    std::unique_ptr<OneCallTriangles> t(new OneCallTriangles());
    t->program_ = glCreateProgram();
    GLuint v = shader(GL_VERTEX_SHADER, vs), f = shader(GL_FRAGMENT_SHADER, fs);
    glAttachShader(t->program_, v);
    glAttachShader(t->program_, f);
    glLinkProgram(t->program_);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(t->program_, GL_LINK_STATUS, &ok);
    if (!ok) return nullptr;
    // Small triangles spread over the screen, as a scene of many small models is.
    std::vector<float> data;
    data.reserve(static_cast<size_t>(triangles) * 9);
    const int side = 64;
    for (int i = 0; i < triangles; ++i) {
        float x = -1 + 2.0f * static_cast<float>(i % side) / side;
        float y = -1 + 2.0f * static_cast<float>((i / side) % side) / side;
        float d = 2.0f / side;
        float z = static_cast<float>(i % 97) / 97.0f - 0.5f;
        data.insert(data.end(), {x, y, z, x + d, y, z, x, y + d, z});
    }
    t->vertices_ = triangles * 3;
    glGenVertexArrays(1, &t->vao_);
    glBindVertexArray(t->vao_);
    glGenBuffers(1, &t->vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, t->vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                 data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return t;
}

OneCallTriangles::~OneCallTriangles() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void OneCallTriangles::drawFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.7f, 0.8f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertices_);
    glBindVertexArray(0);
    glFinish();
}

void finishGpu() { glFinish(); }

}  // namespace platform::baseline
