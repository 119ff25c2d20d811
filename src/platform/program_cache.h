#pragma once
// ProgramCache: linked shader programs saved as the driver's own binaries, so that a later
// start links them without compiling. Each file holds one program, named by a hash of what it
// was made from and for: its sources, the driver (vendor, renderer, version), the number of
// CPUs the process may run on and the rasterizer's thread count (a software driver's binaries
// depend on them) and the cache's own format. A file that is missing, damaged, made for anything
// else or refused by the driver is never used: the program is compiled from its sources and saved
// afresh.
//
// Optional by design: a driver that offers no binary format (WebGL has none) or an empty
// folder gives a cache that never holds anything, and every program is compiled.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class Log;
}

namespace platform {

class ProgramCache {
public:
    /// A cache in `folder` (made when the first program is saved); none when `folder` is
    /// empty. Needs a current GL context.
    ProgramCache(std::filesystem::path folder, engine::Log& log);

    /// Whether programs can be saved and loaded at all.
    bool enabled() const { return enabled_; }

    /// The program saved for these sources, linked; 0 when there is none that the driver
    /// takes (a refused or damaged file is removed).
    GLuint load(const char* vertexSource, const char* fragmentSource, const char* name);
    /// Saves a linked program (made with `prepareForSaving` before its link). A failure to
    /// write is told once and otherwise ignored: the next start compiles again.
    void save(GLuint program, const char* vertexSource, const char* fragmentSource,
              const char* name);
    /// Asks the driver to keep what `save` needs; call before linking.
    void prepareForSaving(GLuint program) const;

    /// What this cache did, for the log and the tests.
    int loaded() const { return loaded_; }
    int refused() const { return refused_; }
    int saved() const { return saved_; }

    /// The file a program of these sources is saved in.
    std::filesystem::path fileFor(const char* vertexSource, const char* fragmentSource,
                                  const char* name) const;

    /// A file is this header, then the driver's binary.
    struct FileHeader {
        char magic[8];
        uint32_t format;    ///< the driver's binary format
        uint32_t length;    ///< of the binary, in bytes
        uint64_t identity;  ///< hash of what the program was made from and for
        uint64_t checksum;  ///< hash of the binary
    };
    /// The hash the header keeps (64-bit FNV-1a).
    static uint64_t hash(const void* data, size_t size);

private:
    std::string identity(const char* vertexSource, const char* fragmentSource) const;

    std::filesystem::path folder_;
    engine::Log& log_;
    std::string driver_;  // what the driver and the machine say about themselves
    bool enabled_ = false;
    bool toldWriteFailure_ = false;
    int loaded_ = 0, refused_ = 0, saved_ = 0;
};

}  // namespace platform
