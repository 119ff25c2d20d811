#include "platform/program_cache.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "gl_fixture.h"
#include "platform/gl_program.h"

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";
const char* kFs = R"(#version 300 es
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(0.2, 0.6, 0.9, 1.0); }
)";

struct TempFolder {
    fs::path path =
        fs::temp_directory_path() /
        ("crossway-programs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { fs::remove_all(path); }
    ~TempFolder() { fs::remove_all(path); }
};

std::vector<char> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void writeAll(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The driver counts the CPUs a process may use: a start pinned to fewer sees another driver,
// which would refuse the other start's binaries, so it looks for files of its own.
TEST(ProgramCache, AStartPinnedToFewerCpusKeepsProgramsApart) {
    CROSSWAY_NEED_GL();
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one CPU: none fewer to pin to";
    TempFolder folder;
    engine::RecordingLog log;
    ProgramCache wide(folder.path, log);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ProgramCache narrow(folder.path, log);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_NE(wide.fileFor(kVs, kFs, "test"), narrow.fileFor(kVs, kFs, "test"));
}

TEST(ProgramCache, AProgramSavedIsLinkedFromItsBinaryNextTime) {
    CROSSWAY_NEED_GL();
    TempFolder folder;
    engine::RecordingLog log;
    ProgramCache first(folder.path, log);
    if (!first.enabled()) GTEST_SKIP() << "the driver offers no program binaries";
    const GLuint compiled = linkProgram(kVs, kFs, "test", log, &first);
    ASSERT_NE(compiled, 0u);
    EXPECT_EQ(first.loaded(), 0);
    EXPECT_EQ(first.saved(), 1);
    EXPECT_TRUE(fs::exists(first.fileFor(kVs, kFs, "test")));

    ProgramCache second(folder.path, log);
    const GLuint loaded = linkProgram(kVs, kFs, "test", log, &second);
    ASSERT_NE(loaded, 0u);
    EXPECT_EQ(second.loaded(), 1);
    EXPECT_EQ(second.saved(), 0);
    GLint ok = 0;
    glGetProgramiv(loaded, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok);
    // Other sources are another program, in a file of their own.
    EXPECT_NE(second.fileFor(kVs, kFs, "test"), second.fileFor(kFs, kVs, "test"));
    glDeleteProgram(compiled);
    glDeleteProgram(loaded);
}

// Whatever is wrong with the file, the program is compiled and saved afresh, and the next
// start takes the new file.
TEST(ProgramCache, AFileThatDoesNotFitIsReplacedByACompiledProgram) {
    CROSSWAY_NEED_GL();
    using Damage = std::function<void(std::vector<char>&)>;
    auto header = [](std::vector<char>& b) {
        ProgramCache::FileHeader h{};
        std::memcpy(&h, b.data(), sizeof h);
        return h;
    };
    auto rewriteHeader = [](std::vector<char>& b, const ProgramCache::FileHeader& h) {
        std::memcpy(b.data(), &h, sizeof h);
    };
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"a byte of the binary changed", [](std::vector<char>& b) { b.back() ^= 0x5a; }},
        {"made for another driver or machine",
         [&](std::vector<char>& b) {
             auto h = header(b);
             h.identity ^= 1;
             rewriteHeader(b, h);
         }},
        {"a binary the driver refuses, its checksum right",
         [&](std::vector<char>& b) {
             auto h = header(b);
             for (size_t i = sizeof h; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
             h.checksum = ProgramCache::hash(b.data() + sizeof h, h.length);
             rewriteHeader(b, h);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        engine::RecordingLog log;
        ProgramCache make(folder.path, log);
        if (!make.enabled()) GTEST_SKIP() << "the driver offers no program binaries";
        glDeleteProgram(linkProgram(kVs, kFs, "test", log, &make));
        const fs::path file = make.fileFor(kVs, kFs, "test");
        std::vector<char> bytes = readAll(file);
        ASSERT_GT(bytes.size(), sizeof(ProgramCache::FileHeader));
        c.damage(bytes);
        writeAll(file, bytes);

        ProgramCache damaged(folder.path, log);
        const GLuint program = linkProgram(kVs, kFs, "test", log, &damaged);
        EXPECT_NE(program, 0u);
        EXPECT_EQ(damaged.loaded(), 0);
        EXPECT_EQ(damaged.refused(), 1);
        EXPECT_EQ(damaged.saved(), 1);
        glDeleteProgram(program);

        ProgramCache mended(folder.path, log);
        glDeleteProgram(linkProgram(kVs, kFs, "test", log, &mended));
        EXPECT_EQ(mended.loaded(), 1);
        EXPECT_EQ(mended.refused(), 0);
    }
}

TEST(ProgramCache, NoFolderMeansNoFilesAndEveryProgramCompiled) {
    CROSSWAY_NEED_GL();
    engine::RecordingLog log;
    ProgramCache none({}, log);
    EXPECT_FALSE(none.enabled());
    const GLuint program = linkProgram(kVs, kFs, "test", log, &none);
    EXPECT_NE(program, 0u);
    EXPECT_EQ(none.saved(), 0);
    EXPECT_EQ(none.loaded(), 0);
    glDeleteProgram(program);
}

TEST(ProgramCache, AFolderThatCannotBeWrittenIsToldOnceAndDrawingGoesOn) {
    CROSSWAY_NEED_GL();
    TempFolder folder;
    fs::create_directories(folder.path.parent_path());
    std::ofstream(folder.path) << "a file where the folder would be";
    engine::RecordingLog log;
    ProgramCache cache(folder.path, log);
    if (!cache.enabled()) GTEST_SKIP() << "the driver offers no program binaries";
    for (int i = 0; i < 3; ++i) {
        const GLuint program = linkProgram(kVs, kFs, "test", log, &cache);
        EXPECT_NE(program, 0u);
        glDeleteProgram(program);
    }
    EXPECT_EQ(cache.saved(), 0);
    int told = 0;
    for (const auto& e : log.entries())
        told += e.message.find("cannot save shader programs") != std::string::npos;
    EXPECT_EQ(told, 1);
}

// The frame drawn by programs from their saved binaries is the frame compiled ones draw.
TEST(ProgramCache, ARendererFromSavedProgramsDrawsTheSamePixels) {
    CROSSWAY_NEED_GL();
    TempFolder folder;
    engine::testing::UiWorld world{108, 192};
    engine::GameObject& cam = world.scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 6, -10});
    cam.transform().setEulerAngles({25, 0, 0});
    cam.addComponent<engine::Camera>();
    engine::GameObject& thing = world.scene.createObject("thing");
    auto& mr = thing.addComponent<engine::MeshRenderer>();
    mr.mesh = box({3, 2, 3}, {0.8f, 0.2f, 0.2f, 1});
    mr.shadowSize = {4, 4};
    engine::GameObject& ground = world.scene.createObject("ground");
    ground.addComponent<engine::MeshRenderer>().mesh = box({60, 0.1f, 200}, {0.3f, 0.6f, 0.3f, 1});
    ground.transform().setPosition({0, -0.05f, 60});
    engine::GameObject& canvas = world.canvas("front");
    world.element("panel", canvas, {100, 100, 400, 200})
        .gameObject()
        .addComponent<engine::Image>()
        .setColor({0.1f, 0.2f, 0.9f, 0.8f});

    RendererOptions options;
    options.programCache = folder.path;
    auto frameOf = [&] {
        engine::RecordingLog log;
        auto renderer = Renderer::create(log, options);
        EXPECT_NE(renderer, nullptr);
        if (!renderer) return std::vector<uint8_t>{};
        renderer->draw(world.engine, world.width(), world.height());
        return readPixels(world.width(), world.height());
    };
    const std::vector<uint8_t> compiled = frameOf();
    ASSERT_FALSE(fs::is_empty(folder.path)) << "nothing was saved";
    const std::vector<uint8_t> saved = frameOf();
    EXPECT_EQ(saved, compiled);
    options.programCache.clear();
    EXPECT_EQ(frameOf(), compiled);
}

}  // namespace
}  // namespace platform::testing
