#include "engine/services/log.h"

#include <cstdio>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void StderrLog::write(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(message.size()),
                 message.data());
}

void RecordingLog::write(LogLevel level, std::string_view message) {
    entries_.push_back({level, std::string(message)});
}

bool RecordingLog::contains(LogLevel level, std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
