#pragma once
// The persistent store of integer preferences that saved progress lives in: string keys, 32-bit
// signed values, one SQLite database file. Reads come from memory; every write is committed to
// disk before the call returns, so a crash at any moment leaves either the old or the new value.
// Writes that belong together go in one Batch, so that a crash leaves all of them or none.
#include <string>
#include <utility>
#include <vector>

namespace ch {

class Prefs final {
public:
    // Opens (creating if needed) the database at path, closing the store open before;
    // ":memory:" gives a store that lasts one run. Any other call made before Open opens
    // ":memory:". What happens with files that cannot simply be used:
    //  - not a readable database: renamed to "<path>.corrupt-<timestamp>" (never overwritten or
    //    deleted), an error naming it is logged and the store starts empty in a new file at path;
    //  - read-only (the file or its folder), or in use by another copy of the game: its values are
    //    read, one warning says that changes are kept for this run only, and nothing is written
    //    to it (writes never wait on the other copy);
    //  - another program's database, or a symbolic link that points nowhere: refused and left
    //    untouched; nothing is logged, Refusal() says why and the store lives in memory;
    //  - no file could be used at all: an error is logged and the store lives in memory.
    // Returns true when the values come from the file (also when it is only read).
    static bool Open(const std::string& path);
    // Closes the database; the next call opens ":memory:" unless Open comes first.
    static void Close();
    // The file the store lives in, ":memory:" when it lives in memory.
    static const std::string& Path();
    // Why the last Open refused its file (one line naming it), or empty.
    static const std::string& Refusal();
    // False while changes stay in memory only: a store in memory, a read-only file, a file in
    // use by another copy of the game.
    static bool Saving();

    static int GetInt(const std::string& key, int defaultValue = 0);
    // Committed durably before returning (or with the end of the open Batch). When the write
    // fails, an error is logged, the value stays in memory for this run and is written again
    // with the next change.
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    // Erases every key; committed durably before returning (or with the end of the open Batch).
    static void DeleteAll();
    // Every key with its value, sorted by key.
    static std::vector<std::pair<std::string, int>> All();

    // While one is alive, SetInt and DeleteAll change the values at once but write nothing; the
    // last Batch to end commits every change in one transaction. Batches nest. Main thread:
    // writes from elsewhere would join the open batch.
    //     { Prefs::Batch batch; Prefs::SetInt("Coins", c - price); Prefs::SetInt("Lives", l + 1); }
    class Batch final {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // "progress.db" in the user's data folder, which is created if needed; ":memory:" (with an
    // error logged) when the system has no such folder.
    static std::string DefaultPath();
};

}  // namespace ch
