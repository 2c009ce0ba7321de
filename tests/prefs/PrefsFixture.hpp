/*
 * Shared ground for the save-store tests: whole-file reads and writes, SQL run behind the store's
 * back, and a test base class. Prefs and Log are used through static calls, so their state
 * outlives a single test; SetUp therefore closes the store and clears the log before it builds the
 * folder. A test passes path to Prefs::Open itself, then compares what the store reports with what
 * the helpers find on disk.
 */
#pragma once
// A fresh folder for each test's database, and a store that is closed before and after.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace ch::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs sql on its own connection; returns the first column of the first row ("" when none).
inline std::string RawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string first;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        char* error = nullptr;
        auto keepFirst = [](void* out, int columns, char** values, char**) {
            auto& s = *static_cast<std::string*>(out);
            // SQLite passes a null pointer for an SQL NULL, and a std::string must not be assigned
            // from one.
            if (s.empty() && columns > 0 && values[0]) s = values[0];
            return 0;
        };
        if (sqlite3_exec(db, sql.c_str(), keepFirst, &first, &error) != SQLITE_OK) {
            ADD_FAILURE() << "sql failed on " << path << ": " << (error ? error : "?") << "\n" << sql;
            sqlite3_free(error);
        }
    } else {
        ADD_FAILURE() << "cannot open " << path;
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return first;
}

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        Log::Clear();
        Log::SetEcho(false);
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two simultaneous runs of the same test out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              (std::string("cinderhop-prefs-") + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "progress.db").string();
    }
    void TearDown() override {
        Prefs::Close();
        Log::SetEcho(true);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::string path;
};

}  // namespace ch::test
