#include "platform/prefs/Prefs.hpp"

#include <SDL.h>
#include <fmt/chrono.h>
#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "platform/core/Log.hpp"

namespace ch {
namespace {

constexpr const char* kMemory = ":memory:";
// Long enough to wait out another copy of the game committing, short enough not to stall a frame
// for long when the file stays locked.
constexpr int kBusyTimeoutMs = 1000;
// SQLite's own side files, which belong to the main file and move aside with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct Store {
    std::mutex mutex;
    bool open = false;
    std::string path;
    sqlite3* db = nullptr;  // null while the store lives in memory only
    Stmt begin, commit, rollback, upsert, clear, select;
    std::map<std::string, int, std::less<>> values;
    // Changes not on disk yet because a write failed; they go with the next write.
    std::set<std::string, std::less<>> unsaved;
    bool unsavedClear = false;

    ~Store() { CloseDb(); }

    void CloseDb() {
        begin.reset();
        commit.reset();
        rollback.reset();
        upsert.reset();
        clear.reset();
        select.reset();
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

Store& S() {
    static Store store;
    return store;
}

bool IsUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    out.reset(stmt);
    return rc;
}

int StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

struct Outcome {
    enum Kind { Ok, Unreadable, Failed } kind;
    std::string why;
};

// Opens the file, checks it and loads every value into s. On failure s has no connection.
Outcome OpenDb(Store& s, const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return {Outcome::Failed, why};
    }
    s.db = db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed the checks, closing must not checkpoint or delete a leftover
    // write-ahead log: a bad file and its side files go aside exactly as they were found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&s](int code, std::string why) {
        s.CloseDb();
        return Outcome{IsUnreadable(code) ? Outcome::Unreadable : Outcome::Failed, std::move(why)};
    };

    {
        Stmt check;
        rc = Prepare(db, "PRAGMA quick_check", check);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db));
        auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string text = verdict ? verdict : "no verdict";
        check.reset();
        if (text != "ok") return fail(SQLITE_CORRUPT, text);
    }

    // Whether a table of ours can be used is known before anything is written, so that a
    // foreign file goes aside untouched too.
    struct {
        Stmt* stmt;
        const char* sql;
    } statements[] = {
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
        {&s.upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&s.clear, "DELETE FROM prefs"},
        {&s.select, "SELECT key, value FROM prefs"},
    };
    auto prepareAll = [&]() -> std::optional<Outcome> {
        for (auto& st : statements) {
            int code = Prepare(db, st.sql, *st.stmt);
            if (code == SQLITE_ERROR)
                return fail(SQLITE_CORRUPT, fmt::format("table prefs does not fit: {}", sqlite3_errmsg(db)));
            if (code != SQLITE_OK) return fail(code, sqlite3_errmsg(db));
        }
        return std::nullopt;
    };
    bool hasTable = false;
    {
        Stmt find;
        rc = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", find);
        if (rc == SQLITE_OK) rc = sqlite3_step(find.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));
        hasTable = rc == SQLITE_ROW;
    }
    if (hasTable)
        if (auto failed = prepareAll()) return *failed;

    // WAL with full syncs: each commit is one appended, synced log record, and a crash at any
    // point leaves either the old or the new value.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
        " WITHOUT ROWID;";
    rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (!hasTable)
        if (auto failed = prepareAll()) return *failed;

    sqlite3_stmt* select = s.select.get();
    s.values.clear();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            Log::Error("Saved progress {}: a row whose key is not text is ignored", path);
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            auto shown = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            Log::Error("Saved progress {}: \"{}\" holds {}, not a 32-bit integer; it is ignored", path, key,
                       shown ? shown : "NULL");
            continue;
        }
        s.values.emplace(std::move(key), static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) {
        s.values.clear();
        return fail(rc, sqlite3_errmsg(db));
    }
    s.select.reset();  // needed once only

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1)
        Log::Warning("Saved progress {} is read-only: changes will not be saved", path);
    return {Outcome::Ok, {}};
}

// Renames path (and its side files) to a free "<path>.corrupt-<UTC time>" name.
bool MoveAside(const std::string& path, std::string& aside, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::gmtime(std::time(nullptr)));
    auto taken = [&ec](const std::string& name) {
        if (fs::exists(name, ec)) return true;
        for (const char* suffix : kCompanions)
            if (fs::exists(name + suffix, ec)) return true;
        return false;
    };
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + stamp + (n > 1 ? fmt::format(".{}", n) : "");
        if (!taken(aside)) break;
        if (n == 1000) {
            why = "no free name to move it to";
            return false;
        }
    }
    fs::rename(path, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) Log::Error("Could not move {}{} aside: {}", path, suffix, ec.message());
    }
    return true;
}

void OpenMemory(Store& s) {
    s.open = true;
    s.path = kMemory;
}

// Writes every change not yet on disk in one transaction.
bool Flush(Store& s, std::string& why) {
    if (s.db) {
        auto failed = [&s, &why] {
            why = sqlite3_errmsg(s.db);
            if (!sqlite3_get_autocommit(s.db)) StepOnce(s.rollback.get());
            return false;
        };
        if (StepOnce(s.begin.get()) != SQLITE_DONE) return failed();
        if (s.unsavedClear && StepOnce(s.clear.get()) != SQLITE_DONE) return failed();
        for (const auto& key : s.unsaved) {
            auto it = s.values.find(key);
            if (it == s.values.end()) continue;
            sqlite3_bind_text(s.upsert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(s.upsert.get(), 2, it->second);
            if (StepOnce(s.upsert.get()) != SQLITE_DONE) return failed();
        }
        if (StepOnce(s.commit.get()) != SQLITE_DONE) return failed();
    }
    s.unsaved.clear();
    s.unsavedClear = false;
    return true;
}

void CloseLocked(Store& s) {
    if (!s.open) return;
    std::string why;
    if ((!s.unsaved.empty() || s.unsavedClear) && !Flush(s, why))
        Log::Error("Changes to saved progress could not be written to {} before closing it: {}", s.path, why);
    s.CloseDb();
    s.values.clear();
    s.unsaved.clear();
    s.unsavedClear = false;
    s.path.clear();
    s.open = false;
}

Store& Opened() {
    Store& s = S();
    if (!s.open) OpenMemory(s);
    return s;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    if (path == kMemory) {
        OpenMemory(s);
        return true;
    }
    Outcome outcome = path.empty() ? Outcome{Outcome::Failed, "no file name"} : OpenDb(s, path);
    if (outcome.kind == Outcome::Unreadable) {
        std::string aside, why;
        if (MoveAside(path, aside, why)) {
            Log::Error("Saved progress {} is not a readable database ({}); moved it to {} and starting with empty progress",
                       path, outcome.why, aside);
            outcome = OpenDb(s, path);
        } else {
            outcome.why = fmt::format("not a readable database ({}) and could not be moved aside ({})", outcome.why, why);
            outcome.kind = Outcome::Failed;
        }
    }
    if (outcome.kind == Outcome::Ok) {
        s.open = true;
        s.path = path;
        return true;
    }
    Log::Error("Could not open saved progress {}: {}; progress is kept in memory for this run only", path, outcome.why);
    OpenMemory(s);
    return false;
}

void Prefs::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

const std::string& Prefs::Path() {
    std::lock_guard lock(S().mutex);
    return Opened().path;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    s.values[key] = value;
    s.unsaved.insert(key);
    std::string why;
    if (!Flush(s, why))
        Log::Error("Could not save \"{}\" = {} to {}: {}; it is kept for this run and saved with the next change", key,
                   value, s.path, why);
}

bool Prefs::HasKey(const std::string& key) {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteAll() {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    s.values.clear();
    s.unsaved.clear();
    s.unsavedClear = true;
    std::string why;
    if (!Flush(s, why))
        Log::Error("Could not erase saved progress in {}: {}; it is erased for this run and on disk with the next change",
                   s.path, why);
}

std::vector<std::pair<std::string, int>> Prefs::All() {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    return {s.values.begin(), s.values.end()};
}

std::string Prefs::DefaultPath() {
    char* folder = SDL_GetPrefPath("Cinderhop", "Cinderhop");
    if (!folder) {
        Log::Error("No user data folder for saved progress ({}); progress is kept in memory for this run only",
                   SDL_GetError());
        return kMemory;
    }
    std::string path = std::string(folder) + "progress.db";
    SDL_free(folder);
    return path;
}

}  // namespace ch
