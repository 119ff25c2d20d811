#pragma once
// The engine's log: where the game and the outside-world layers report what happened.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

class Log {
public:
    virtual ~Log() = default;
    /// Writes one message at the given level.
    virtual void write(LogLevel level, std::string_view message) = 0;

    void info(std::string_view message) { write(LogLevel::Info, message); }
    void warning(std::string_view message) { write(LogLevel::Warning, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }
};

/// Writes "[info] message" lines to standard error.
class StderrLog final : public Log {
public:
    void write(LogLevel level, std::string_view message) override;
};

/// Keeps every message so tests can read what was logged.
class RecordingLog final : public Log {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    void write(LogLevel level, std::string_view message) override;

    const std::vector<Entry>& entries() const { return entries_; }
    /// True when some message at `level` contains `fragment`.
    bool contains(LogLevel level, std::string_view fragment) const;
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

/// Drops everything.
class NullLog final : public Log {
public:
    void write(LogLevel, std::string_view) override {}
};

}  // namespace engine
