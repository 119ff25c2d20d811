#pragma once
// Player preferences: a small persistent map from string keys to ints or strings, kept in a
// SQLite file. Every set is committed before it returns, so a killed game loses nothing.

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Not thread-safe: use one store from one thread. The log must outlive the store.
class Preferences {
public:
    struct Entry {
        std::string key;
        bool isInt = false;
        int32_t intValue = 0;
        std::string stringValue;
    };

    /// Opens or creates the store at `file`; a damaged file is moved aside and the store starts
    /// empty, and if the file cannot be used at all the store lives in memory. Never null.
    [[nodiscard]] static std::unique_ptr<Preferences> open(const std::filesystem::path& file,
                                                           Log& log);
    /// A store that keeps nothing after it is destroyed. Never null.
    [[nodiscard]] static std::unique_ptr<Preferences> inMemory(Log& log);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The value at `key`, or `defaultValue` if it is absent or holds a string.
    [[nodiscard]] int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    /// Stores an int at `key`, replacing whatever was there.
    void setInt(std::string_view key, int32_t value);
    /// The value at `key`, or `defaultValue` if it is absent or holds an int.
    [[nodiscard]] std::string getString(std::string_view key,
                                        std::string_view defaultValue = "") const;
    /// Stores a string at `key`, replacing whatever was there.
    void setString(std::string_view key, std::string_view value);
    /// Folds the write-ahead log into the main file; writes are already durable without it.
    void flush();

    /// Every stored key with its value, sorted by key in byte order.
    [[nodiscard]] std::vector<Entry> entries() const;
    /// The file backing the store; empty when the store lives in memory.
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    Preferences(Log& log, std::filesystem::path file);

    int connect(const std::string& target, std::string& why);
    void close();
    int lookup(std::string_view key) const;
    void put(std::string_view key, bool isInt, int32_t intValue, std::string_view stringValue);
    void reportFailure(std::string_view action, std::string_view key, int code) const;

    Log& log_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    // Primary result codes already logged, so a failing disk does not flood the log.
    mutable std::bitset<256> reported_;
};

}  // namespace engine
