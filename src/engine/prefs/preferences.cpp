#include "engine/prefs/preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kKindInt = 0;
constexpr int kKindString = 1;
// Long enough to ride out another copy of the game writing at the same moment.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT"
    ") WITHOUT ROWID";
constexpr const char* kSelectOne = "SELECT key, kind, ival, sval FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, ival, sval FROM prefs ORDER BY key";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
    "sval = excluded.sval";

// The files SQLite keeps beside the database, then the database itself; they travel together.
constexpr std::array<std::string_view, 4> kCompanions = {"-journal", "-wal", "-shm", ""};

constexpr const char* kTemporaryNote = "; using a temporary store, changes will be lost on exit";

// Leaves a shared statement ready for its next use however the caller returns. Resetting also
// ends the statement's read transaction, which would otherwise hold up checkpoints.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty string_view may have no data pointer, which SQLite would store as NULL, not "".
    const char* data = text.empty() ? "" : text.data();
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Reads a (key, kind, ival, sval) row; nullopt for a row this code would never have written.
std::optional<Preferences::Entry> readRow(sqlite3_stmt* stmt) {
    Preferences::Entry entry;
    entry.key = columnText(stmt, 0);
    const int kind = sqlite3_column_int(stmt, 1);
    if (kind == kKindInt && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        entry.isInt = true;
        entry.intValue = static_cast<int32_t>(value);
        return entry;
    }
    if (kind == kKindString && sqlite3_column_type(stmt, 3) == SQLITE_TEXT) {
        entry.stringValue = columnText(stmt, 3);
        return entry;
    }
    return std::nullopt;
}

int quickCheck(sqlite3* db, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const std::string verdict = columnText(stmt, 0);
        rc = SQLITE_OK;
        if (verdict != "ok") {
            why = "failed its integrity check: " + verdict;
            rc = SQLITE_CORRUPT;
        }
    } else {
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Failures that say nothing about the file itself; it is left alone so a later run can use it.
bool isTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Does not follow symlinks, so a dangling link still counts as a taken name.
bool isTaken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

std::error_code moveWithoutReplacing(const fs::path& from, const fs::path& to) {
#if defined(__unix__) || defined(__APPLE__)
    // Unlike rename(), link() refuses to replace an existing name, so two copies of the game
    // recovering at once cannot overwrite each other's saved files.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return {};
        return {errno, std::generic_category()};
    }
    // Directories and filesystems without hard links fall through to the checked rename.
    if (errno == EEXIST) return std::make_error_code(std::errc::file_exists);
#endif
    if (isTaken(to)) return std::make_error_code(std::errc::file_exists);
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
}

// SQLite quietly deletes the journal of an empty database, and here that journal could be the
// only copy of the player's settings.
bool isEmptyBesideJournal(const fs::path& file) {
    std::error_code ec;
    if (fs::file_size(file, ec) != 0 || ec) return false;
    return std::any_of(kCompanions.begin(), kCompanions.end(), [&](std::string_view suffix) {
        std::error_code companionEc;
        const auto size = fs::file_size(withSuffix(file, suffix), companionEc);
        return suffix != "-shm" && !companionEc && size > 0;
    });
}

// Moves `file` and its companions to the first free "<file>.corrupt-<n>". The main file goes last:
// if a move fails part-way it is still in place, so no new database is made beside a leftover
// journal (SQLite would delete that journal).
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    for (int n = 1; n <= 1000; ++n) {
        const fs::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
        const bool free = std::none_of(kCompanions.begin(), kCompanions.end(), [&](auto suffix) {
            return isTaken(withSuffix(target, suffix));
        });
        if (!free) continue;
        for (std::string_view suffix : kCompanions) {
            const fs::path from = withSuffix(file, suffix);
            if (!isTaken(from)) continue;
            if (const std::error_code ec = moveWithoutReplacing(from, withSuffix(target, suffix))) {
                why = "could not move '" + from.string() + "': " + ec.message();
                return std::nullopt;
            }
        }
        return target;
    }
    why = "every name for a copy is taken";
    return std::nullopt;
}

}  // namespace

Preferences::Preferences(Log& log, std::filesystem::path file)
    : log_(log), file_(std::move(file)) {}

Preferences::~Preferences() {
    close();
}

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& file, Log& log) {
    try {
        const std::string name = "'" + file.string() + "'";
        if (file.empty()) {
            log.error(std::string("preferences: no file name given") + kTemporaryNote);
            return inMemory(log);
        }
        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (ec) {
            log.error("preferences: could not create the folder for " + name + " (" + ec.message() +
                      ")" + kTemporaryNote);
            return inMemory(log);
        }

        std::unique_ptr<Preferences> prefs(new Preferences(log, file));
        const bool existed = isTaken(file);
        std::string why;
        int rc = SQLITE_CORRUPT;
        if (existed && isEmptyBesideJournal(file))
            why = "empty database beside a non-empty journal";
        else
            rc = prefs->connect(file.string(), why);
        if (rc == SQLITE_OK) return prefs;
        if (!existed || isTransient(rc)) {
            log.error("preferences: could not open " + name + " (" + why + ")" + kTemporaryNote);
            return inMemory(log);
        }

        std::string moveWhy;
        const std::optional<fs::path> copy = moveAside(file, moveWhy);
        if (!copy) {
            log.error("preferences: " + name + " cannot be used (" + why +
                      ") and was left where it is because moving it failed (" + moveWhy + ")" +
                      kTemporaryNote);
            return inMemory(log);
        }
        log.warning("preferences: " + name + " is damaged or unreadable (" + why +
                    "); moved it to '" + copy->string() + "' and started with empty preferences");

        why.clear();
        rc = prefs->connect(file.string(), why);
        if (rc == SQLITE_OK) return prefs;
        log.error("preferences: could not create a new " + name + " (" + why + ")" +
                  kTemporaryNote);
    } catch (const std::exception& e) {
        log.error(std::string("preferences: could not open the store (") + e.what() + ")" +
                  kTemporaryNote);
    }
    return inMemory(log);
}

std::unique_ptr<Preferences> Preferences::inMemory(Log& log) {
    std::unique_ptr<Preferences> prefs(new Preferences(log, {}));
    std::string why;
    if (prefs->connect(":memory:", why) != SQLITE_OK)
        log.error("preferences: could not create an in-memory store (" + why +
                  "); changes will be dropped");
    return prefs;
}

int Preferences::connect(const std::string& target, std::string& why) {
    int rc =
        sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Until the file passes its checks, closing must not checkpoint: that would fold a damaged
    // write-ahead log into the database and delete it before it could be moved aside.
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Up to the journal switch nothing writes to a file that already holds our table, so a
    // damaged file is moved aside exactly as it was found.
    if (rc == SQLITE_OK) rc = quickCheck(db_, why);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    const std::array<std::pair<const char*, sqlite3_stmt**>, 3> statements = {
        {{kSelectOne, &select_}, {kSelectAll, &selectAll_}, {kUpsert, &upsert_}}};
    for (const auto& [sql, stmt] : statements) {
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    // With WAL, NORMAL still hands every commit to the OS before returning, so a killed process
    // loses nothing; only a power cut can drop the last few commits, which is fine for settings.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (rc != SQLITE_OK) {
        if (why.empty()) why = sqlite3_errmsg(db_);  // handles a null db ("out of memory")
        close();
    }
    return rc;
}

void Preferences::close() {
    for (sqlite3_stmt** stmt : {&select_, &selectAll_, &upsert_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Preferences::lookup(std::string_view key) const {
    const int rc = bindText(select_, 1, key);
    return rc == SQLITE_OK ? sqlite3_step(select_) : rc;
}

int32_t Preferences::getInt(std::string_view key, int32_t defaultValue) const {
    if (select_ == nullptr) return defaultValue;
    ResetOnExit reset(select_);
    const int rc = lookup(key);
    if (rc == SQLITE_ROW) {
        const std::optional<Entry> entry = readRow(select_);
        return entry && entry->isInt ? entry->intValue : defaultValue;
    }
    if (rc != SQLITE_DONE) reportFailure("read", key, rc);
    return defaultValue;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) const {
    if (select_ != nullptr) {
        ResetOnExit reset(select_);
        const int rc = lookup(key);
        if (rc == SQLITE_ROW) {
            std::optional<Entry> entry = readRow(select_);
            if (entry && !entry->isInt) return std::move(entry->stringValue);
        } else if (rc != SQLITE_DONE) {
            reportFailure("read", key, rc);
        }
    }
    return std::string(defaultValue);
}

void Preferences::setInt(std::string_view key, int32_t value) {
    put(key, true, value, {});
}

void Preferences::setString(std::string_view key, std::string_view value) {
    put(key, false, 0, value);
}

void Preferences::put(std::string_view key, bool isInt, int32_t intValue,
                      std::string_view stringValue) {
    if (upsert_ == nullptr) return;  // the store could not even be created; already logged
    ResetOnExit reset(upsert_);
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, isInt ? kKindInt : kKindString);
    if (rc == SQLITE_OK)
        rc = isInt ? sqlite3_bind_int(upsert_, 3, intValue) : sqlite3_bind_null(upsert_, 3);
    if (rc == SQLITE_OK)
        rc = isInt ? sqlite3_bind_null(upsert_, 4) : bindText(upsert_, 4, stringValue);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) reportFailure("save", key, rc);
}

void Preferences::flush() {
    if (db_ == nullptr) return;
    // PASSIVE never waits on other connections, so this is safe to call at any moment.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) reportFailure("flush", {}, rc);
}

std::vector<Preferences::Entry> Preferences::entries() const {
    std::vector<Entry> result;
    if (selectAll_ == nullptr) return result;
    ResetOnExit reset(selectAll_);
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        if (std::optional<Entry> entry = readRow(selectAll_)) result.push_back(std::move(*entry));
    }
    if (rc != SQLITE_DONE) reportFailure("list", {}, rc);
    return result;
}

void Preferences::reportFailure(std::string_view action, std::string_view key, int code) const {
    const auto primary = static_cast<size_t>(code & 0xff);
    if (reported_.test(primary)) return;
    reported_.set(primary);
    std::string message = "preferences: could not ";
    message += action;
    if (!key.empty()) {
        message += " '";
        message += key;
        message += "'";
    }
    message += file_.empty() ? " in memory" : " in '" + file_.string() + "'";
    message += " (";
    message += sqlite3_errmsg(db_);
    message += "); further failures of this kind are not logged";
    log_.error(message);
}

}  // namespace engine
