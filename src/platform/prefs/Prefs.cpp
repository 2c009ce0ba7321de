#include "platform/prefs/Prefs.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <fmt/chrono.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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
// Waits for another program's lock: at open and close, where no frame is being played...
constexpr int kBusyTimeoutMs = 1000;
// ...and during play, where a write that cannot get the lock soon is kept for the next change.
constexpr int kPlayTimeoutMs = 50;
// Marks the file as ours in its header ("CHOP").
constexpr int kApplicationId = 0x43484F50;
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
    sqlite3* db = nullptr;  // null while changes stay in memory (no file, or one we only read)
    // Held (flock) on the file while we write to it, so that a second copy of the game knows.
    // Closed only after the connection: closing a descriptor of the file drops SQLite's locks.
    int lockFd = -1;
    std::string refusal;
    int batchDepth = 0;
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
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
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
    enum Kind { Ok, Unreadable, Failed, Foreign } kind;
    std::string why;
};

// How a save is used: written, or only read because the player cannot write it (ReadOnly) or
// another copy of the game writes it (Shared).
enum class Access { Write, ReadOnly, Shared };

// A URI naming the file for SQLite; the characters that end or escape a URI's path are escaped.
std::string FileUri(const std::string& path) {
    std::error_code ec;
    std::string abs = std::filesystem::absolute(path, ec).string();
    std::string uri = "file://";
    for (char c : ec ? path : abs) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri;
}

int ApplicationId(sqlite3* db) {
    Stmt st;
    if (Prepare(db, "PRAGMA application_id", st) == SQLITE_OK && sqlite3_step(st.get()) == SQLITE_ROW)
        return sqlite3_column_int(st.get(), 0);
    return 0;
}

// Ours: marked with our id, or (saves from before the id) holding nothing but our table, or empty.
std::optional<std::string> NotOurs(sqlite3* db) {
    const int id = ApplicationId(db);
    if (id == kApplicationId) return std::nullopt;
    if (id != 0) return fmt::format("application id {:#010x}", static_cast<unsigned>(id));
    std::vector<std::string> names;
    {
        Stmt st;
        if (Prepare(db, "SELECT name FROM sqlite_master ORDER BY name", st) == SQLITE_OK)
            while (sqlite3_step(st.get()) == SQLITE_ROW) {
                auto name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
                names.emplace_back(name ? name : "");
            }
    }
    std::vector<std::string> columns;
    if (names == std::vector<std::string>{"prefs"}) {
        Stmt st;
        if (Prepare(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", st) == SQLITE_OK)
            while (sqlite3_step(st.get()) == SQLITE_ROW) {
                auto name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
                columns.emplace_back(name ? name : "");
            }
    }
    if (names.empty() || columns == std::vector<std::string>{"key", "value"}) return std::nullopt;
    if (names == std::vector<std::string>{"prefs"}) return std::string("a prefs table of another shape");
    std::string list;
    for (size_t i = 0; i < names.size() && i < 4; ++i) list += (i ? ", " : "") + names[i];
    if (names.size() > 4) list += ", ...";
    return "it holds " + list;
}

// SQLITE_OK when the database reads as sound, else the code that says why (and why, in words).
int QuickCheck(sqlite3* db, std::string& why) {
    Stmt check;
    int rc = Prepare(db, "PRAGMA quick_check", check);
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
        why = sqlite3_errmsg(db);
        return rc;
    }
    auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    why = verdict ? verdict : "no verdict";
    return why == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// Whether the file at path is another program's database, looked at through a connection that
// can change nothing and makes no side files, before one that could is opened.
std::optional<std::string> ForeignFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 || ec) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::string> foreign;
    std::string why;
    if (sqlite3_open_v2((FileUri(path) + "?mode=ro&immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK &&
        QuickCheck(db, why) == SQLITE_OK)  // an unreadable file is the other checks' to report
        foreign = NotOurs(db);
    sqlite3_close_v2(db);
    return foreign;
}

// Opens the file, checks it and loads every value into s. On failure s has no connection. A file
// that is only read is closed once loaded.
Outcome OpenDb(Store& s, const std::string& path, Access& access) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    fs::path folder = fs::absolute(path, ec).parent_path();
    if (folder.empty()) folder = ".";
    // SQLite keeps its log beside the file: an unwritable folder makes the file read-only too.
    const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
    access = exists && (!folderWritable || ::access(path.c_str(), W_OK) != 0) ? Access::ReadOnly : Access::Write;

    if (exists)
        if (auto foreign = ForeignFile(path)) return {Outcome::Foreign, *foreign};

    sqlite3* db = nullptr;
    int rc;
    if (access == Access::ReadOnly) {
        // Without a log beside it the file is read as it stands, making no side files.
        std::string uri = FileUri(path) + "?mode=ro";
        if (!fs::exists(path + "-wal", ec)) uri += "&immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return {Outcome::Failed, why};
    }
    s.db = db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed the checks, closing must not checkpoint or delete a leftover
    // write-ahead log: a bad file and its side files go aside exactly as they were found. A file
    // that is only read keeps it so.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (access == Access::Write && sqlite3_db_readonly(db, "main") == 1) access = Access::ReadOnly;
    if (access == Access::Write) {
        s.lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (s.lockFd >= 0 && flock(s.lockFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) access = Access::Shared;
    }

    auto fail = [&s, &access](int code, std::string why) {
        s.CloseDb();
        // A file another copy of the game has open is never moved aside under it.
        bool unreadable = IsUnreadable(code) && access != Access::Shared;
        return Outcome{unreadable ? Outcome::Unreadable : Outcome::Failed, std::move(why)};
    };

    std::string why;
    if (int code = QuickCheck(db, why); code != SQLITE_OK) return fail(code, why);
    if (auto foreign = NotOurs(db)) {
        s.CloseDb();
        return {Outcome::Foreign, *foreign};
    }

    // Whether our table can be used is known before anything is written, so that a damaged file
    // goes aside untouched too.
    struct {
        Stmt* stmt;
        const char* sql;
    } statements[] = {
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
        {&s.upsert,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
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

    if (access == Access::Write) {
        // WAL with full syncs: each commit is one appended, synced log record, and a crash at any
        // point leaves either the old or the new value.
        std::string setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
            " WITHOUT ROWID;";
        if (ApplicationId(db) != kApplicationId) setup += fmt::format("PRAGMA application_id={};", kApplicationId);
        rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
        if (!hasTable)
            if (auto failed = prepareAll()) return *failed;
    }
    s.values.clear();
    if (!s.select) {  // only read, and no table yet: nothing saved
        s.CloseDb();
        return {Outcome::Ok, {}};
    }

    sqlite3_stmt* select = s.select.get();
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

    if (access != Access::Write) {
        s.CloseDb();
        return {Outcome::Ok, {}};
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db, kPlayTimeoutMs);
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
    if (s.db) sqlite3_busy_timeout(s.db, kBusyTimeoutMs);  // the last write may wait a little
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
    namespace fs = std::filesystem;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    s.refusal.clear();
    if (path == kMemory) {
        OpenMemory(s);
        return true;
    }
    std::error_code ec;
    if (fs::is_symlink(path, ec) && !fs::exists(path, ec)) {
        // Opening it would create the file it names, wherever that is.
        s.refusal = fmt::format("Saved progress {} is a symbolic link to {}, which does not exist; it is left as it is",
                                path, fs::read_symlink(path, ec).string());
        OpenMemory(s);
        return false;
    }
    Access access = Access::Write;
    Outcome outcome = path.empty() ? Outcome{Outcome::Failed, "no file name"} : OpenDb(s, path, access);
    if (outcome.kind == Outcome::Unreadable) {
        std::string aside, why;
        if (MoveAside(path, aside, why)) {
            Log::Error(
                "Saved progress {} is not a readable database ({}); moved it to {} and starting with empty progress",
                path, outcome.why, aside);
            outcome = OpenDb(s, path, access);
        } else {
            outcome.why =
                fmt::format("not a readable database ({}) and could not be moved aside ({})", outcome.why, why);
            outcome.kind = Outcome::Failed;
        }
    }
    if (outcome.kind == Outcome::Foreign) {
        s.refusal = fmt::format("Saved progress {} is another program's database ({}); it is left untouched", path,
                                outcome.why);
        OpenMemory(s);
        return false;
    }
    if (outcome.kind == Outcome::Ok) {
        s.open = true;
        s.path = path;
        if (access == Access::ReadOnly)
            Log::Warning("Saved progress {} is read-only: playing with its values, changes are kept for this run only",
                         path);
        else if (access == Access::Shared)
            Log::Warning(
                "Saved progress {} is in use by another copy of the game: playing with its values, changes "
                "are kept for this run only",
                path);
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

const std::string& Prefs::Refusal() {
    std::lock_guard lock(S().mutex);
    return S().refusal;
}

bool Prefs::Saving() {
    std::lock_guard lock(S().mutex);
    return Opened().db != nullptr;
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
    if (s.batchDepth > 0) return;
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
    if (s.batchDepth > 0) return;
    std::string why;
    if (!Flush(s, why))
        Log::Error(
            "Could not erase saved progress in {}: {}; it is erased for this run and on disk with the next change",
            s.path, why);
}

std::vector<std::pair<std::string, int>> Prefs::All() {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    return {s.values.begin(), s.values.end()};
}

Prefs::Batch::Batch() {
    std::lock_guard lock(S().mutex);
    ++Opened().batchDepth;
}

Prefs::Batch::~Batch() {
    std::lock_guard lock(S().mutex);
    Store& s = Opened();
    if (s.batchDepth > 0 && --s.batchDepth > 0) return;
    if (s.unsaved.empty() && !s.unsavedClear) return;
    std::string keys;
    for (const auto& key : s.unsaved) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
    std::string why;
    if (!Flush(s, why))
        Log::Error("Could not save {}{} to {}: {}; kept for this run and saved with the next change",
                   s.unsavedClear ? "the erasing of every key and " : "", keys.empty() ? "nothing else" : keys, s.path,
                   why);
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
