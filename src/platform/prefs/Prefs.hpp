#pragma once
// The persistent store of integer preferences that saved progress lives in: string keys, 32-bit
// signed values, one SQLite database file. Reads come from memory; every write is committed to
// disk before the call returns, so a crash at any moment leaves either the old or the new value.
#include <string>
#include <utility>
#include <vector>

namespace ch {

class Prefs final {
public:
    // Opens (creating if needed) the database at path, closing the store open before;
    // ":memory:" gives a store that lasts one run. A file that is not a readable database is
    // renamed to "<path>.corrupt-<timestamp>" (never overwritten or deleted), an error naming it
    // is logged and the store starts empty in a new file at path. Returns false only when no
    // file could be used at all; the store then lives in memory for this run and an error is
    // logged. Any other call made before Open opens ":memory:".
    static bool Open(const std::string& path);
    // Closes the database; the next call opens ":memory:" unless Open comes first.
    static void Close();
    // The file the store lives in, ":memory:" when it lives in memory.
    static const std::string& Path();

    static int GetInt(const std::string& key, int defaultValue = 0);
    // Committed durably before returning. When the write fails, an error is logged, the value
    // stays in memory for this run and is written again with the next change.
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    // Erases every key; committed durably before returning.
    static void DeleteAll();
    // Every key with its value, sorted by key.
    static std::vector<std::pair<std::string, int>> All();

    // "progress.db" in the user's data folder, which is created if needed; ":memory:" (with an
    // error logged) when the system has no such folder.
    static std::string DefaultPath();
};

}  // namespace ch
