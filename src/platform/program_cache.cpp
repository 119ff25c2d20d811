#include "platform/program_cache.h"

#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/services/log.h"

namespace platform {

namespace {

// Bumped whenever the file layout changes: old files are then simply not found.
constexpr char kMagic[8] = {'C', 'W', 'P', 'R', 'O', 'G', '0', '1'};

uint64_t fnv1a(const void* data, size_t size) {
    return ProgramCache::hash(data, size);
}
uint64_t fnv1a(const std::string& s) {
    return fnv1a(s.data(), s.size());
}

std::string glString(GLenum what) {
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return s ? s : "";
}

// The CPUs this process may run on, as the driver counts them when it sizes its threads and
// keys its binaries: a process pinned to fewer sees a different driver.
long usableCpus() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return sysconf(_SC_NPROCESSORS_ONLN);
}

using Header = ProgramCache::FileHeader;
static_assert(sizeof(Header) == 32);

}  // namespace

uint64_t ProgramCache::hash(const void* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

ProgramCache::ProgramCache(std::filesystem::path folder, engine::Log& log)
    : folder_(std::move(folder)), log_(log) {
#ifndef __EMSCRIPTEN__
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    enabled_ = !folder_.empty() && formats > 0;
#else
    // WebGL has no program binaries: the cache stays empty, and these are never used.
    static_cast<void>(log_);
    static_cast<void>(toldWriteFailure_);
#endif
    const char* threads = std::getenv("LP_NUM_THREADS");
    driver_ = glString(GL_VENDOR) + '\n' + glString(GL_RENDERER) + '\n' + glString(GL_VERSION) +
              '\n' + glString(GL_SHADING_LANGUAGE_VERSION) + "\ncpus " +
              std::to_string(usableCpus()) + "\nthreads " + (threads ? threads : "-") + '\n';
}

std::string ProgramCache::identity(const char* vertexSource, const char* fragmentSource) const {
    return std::string(kMagic, sizeof kMagic) + '\n' + driver_ + vertexSource + '\0' +
           fragmentSource;
}

std::filesystem::path ProgramCache::fileFor(const char* vertexSource, const char* fragmentSource,
                                            const char* name) const {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(fnv1a(identity(vertexSource, fragmentSource))));
    return folder_ / (std::string(name) + "-" + hex + ".bin");
}

void ProgramCache::prepareForSaving(GLuint program) const {
#ifndef __EMSCRIPTEN__
    if (enabled_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#else
    (void)program;
#endif
}

GLuint ProgramCache::load(const char* vertexSource, const char* fragmentSource, const char* name) {
#ifdef __EMSCRIPTEN__
    (void)vertexSource, (void)fragmentSource, (void)name;
    return 0;
#else
    if (!enabled_) return 0;
    const std::filesystem::path file = fileFor(vertexSource, fragmentSource, name);
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    Header h{};
    const uint64_t wanted = fnv1a(identity(vertexSource, fragmentSource));
    bool whole = bytes.size() >= sizeof h;
    if (whole) std::memcpy(&h, bytes.data(), sizeof h);
    whole = whole && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.identity == wanted &&
            bytes.size() == sizeof h + h.length &&
            fnv1a(bytes.data() + sizeof h, h.length) == h.checksum;
    GLuint program = 0;
    if (whole) {
        program = glCreateProgram();
        glProgramBinary(program, h.format, bytes.data() + sizeof h, static_cast<GLsizei>(h.length));
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!program) {
        ++refused_;
        log_.info(std::string("the saved ") + name +
                  " shader program does not fit this driver: compiled afresh");
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return 0;
    }
    ++loaded_;
    return program;
#endif
}

void ProgramCache::save(GLuint program, const char* vertexSource, const char* fragmentSource,
                        const char* name) {
#ifdef __EMSCRIPTEN__
    (void)program, (void)vertexSource, (void)fragmentSource, (void)name;
#else
    if (!enabled_ || !program) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(sizeof(Header) + static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(program, length, &got, &format, bytes.data() + sizeof(Header));
    if (glGetError() != GL_NO_ERROR || got <= 0) return;
    bytes.resize(sizeof(Header) + static_cast<size_t>(got));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format;
    h.length = static_cast<uint32_t>(got);
    h.identity = fnv1a(identity(vertexSource, fragmentSource));
    h.checksum = fnv1a(bytes.data() + sizeof h, h.length);
    std::memcpy(bytes.data(), &h, sizeof h);

    // Written beside and renamed into place: a reader sees a whole file or none.
    const std::filesystem::path file = fileFor(vertexSource, fragmentSource, name);
    std::filesystem::path part = file;
    part += ".part" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        written = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) &&
                  out.flush();
    }
    if (written) {
        std::filesystem::rename(part, file, ec);
        written = !ec;
    }
    if (!written) {
        std::filesystem::remove(part, ec);
        if (!toldWriteFailure_)
            log_.warning("cannot save shader programs in " + folder_.string() +
                         ": each start compiles them");
        toldWriteFailure_ = true;
        return;
    }
    ++saved_;
    // What was saved for another driver or machine under this name goes: the folder holds
    // one file a program.
    const std::string prefix = std::string(name) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string other = entry.path().filename().string();
        if (other.starts_with(prefix) && other.ends_with(".bin") && entry.path() != file)
            std::filesystem::remove(entry.path(), ec);
    }
#endif
}

}  // namespace platform
