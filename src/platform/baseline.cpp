#include "platform/baseline.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "platform/gl_program.h"
#include "platform/gl_window.h"
#include "platform/sdl_audio.h"

namespace platform::baseline {

namespace {
// One triangle in the middle of the frame, flat colour, by a program made for it.
bool drawOneTriangle(engine::Log& log) {
    const char* vs =
        "#version 300 es\nlayout(location=0) in vec2 p;\n"
        "void main(){ gl_Position = vec4(p * 0.5, 0.0, 1.0); }\n";
    const char* fs =
        "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
        "void main(){ c = vec4(0.9, 0.5, 0.2, 1.0); }\n";
    const GLuint program = linkProgram(vs, fs, "triangle", log);
    if (!program) return false;
    const float corners[] = {-1, -1, 1, -1, 0, 1};
    GLuint vbo = 0;
    makePointArray(corners, 3, vbo);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}
}  // namespace

int bareWindowFrame(bool drawOne) {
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
    if (drawOne && !drawOneTriangle(log)) {
        std::fprintf(stderr, "cannot build a shader program\n");
        return 1;
    }
    window->present();
    return 0;
}

void finishGpu() {
    glFinish();
}

namespace {
GLuint flatProgram(const char* fs) {
    const char* vs =
        "#version 300 es\nlayout(location=0) in vec2 p;\n"
        "void main(){ gl_Position = vec4(p, 0.0, 1.0); }\n";
    engine::NullLog quiet;  // a measuring aid: one that cannot be built is just not made
    return linkProgram(vs, fs, "overdraw", quiet);
}
constexpr int kMostCounted = 15;
}  // namespace

std::unique_ptr<OverdrawCounter> OverdrawCounter::create(int width, int height) {
    std::unique_ptr<OverdrawCounter> c(new OverdrawCounter());
    c->width_ = width;
    c->height_ = height;
    c->program_ = flatProgram(
        "#version 300 es\nprecision mediump float;\nuniform float k;\n"
        "out vec4 c;\nvoid main(){ c = vec4(k, 0.0, 0.0, 1.0); }\n");
    if (!c->program_) return nullptr;
    glGenFramebuffers(1, &c->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, c->fbo_);
    glGenRenderbuffers(1, &c->color_);
    glBindRenderbuffer(GL_RENDERBUFFER, c->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->color_);
    glGenRenderbuffers(1, &c->depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, c->depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              c->depthStencil_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return nullptr;
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    c->vao_ = makePointArray(quad, 6, c->vbo_);
    glBindVertexArray(0);
    return c;
}

OverdrawCounter::~OverdrawCounter() {
    glDeleteFramebuffers(1, &fbo_);
    GLuint rbs[] = {color_, depthStencil_};
    glDeleteRenderbuffers(2, rbs);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void OverdrawCounter::begin(Count what) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glStencilMask(0xff);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, what == Count::Rasterized ? GL_INCR : GL_KEEP, GL_INCR);
}

void OverdrawCounter::end() {
    // Paint each count into the red channel through the stencil, then read the counts back.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    for (int k = 0; k <= kMostCounted; ++k) {
        if (k < kMostCounted)
            glStencilFunc(GL_EQUAL, k, 0xff);
        else
            glStencilFunc(GL_LEQUAL, k, 0xff);  // k or more
        glUniform1f(glGetUniformLocation(program_, "k"), static_cast<float>(k) / 255.0f);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
    glDisable(GL_STENCIL_TEST);
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    writesPerPixel.assign(kMostCounted + 1, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
        ++writesPerPixel[std::min<size_t>(pixels[i], kMostCounted)];
}

double OverdrawCounter::mean() const {
    long long pixels = 0, writes = 0;
    for (size_t k = 0; k < writesPerPixel.size(); ++k) {
        pixels += writesPerPixel[k];
        writes += writesPerPixel[k] * static_cast<long long>(k);
    }
    return pixels ? static_cast<double>(writes) / static_cast<double>(pixels) : 0;
}

}  // namespace platform::baseline
