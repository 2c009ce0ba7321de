/*
 * Tests the Prefs store of named ints against real SQLite files. Most tests write through Prefs,
 * close it and open the same path again, so the values compared come from the file and not from
 * memory. Others put damaged bytes, raw SQL or triggers under the store and compare three views:
 * what Prefs still returns, what a separate connection reads from disk, and what was logged. Prefs
 * and Log are reached through static calls, so their state runs on from step to step, and tests
 * close the store or clear the log where an earlier step would blur the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "prefs/PrefsFixture.hpp"

namespace ch::test {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

// A fixed seed gives the same bytes on each run, so a failure can be repeated. Each char keeps the
// low eight bits of one generator result. Calls use different seeds so that two files, or a file
// and its log, cannot be mistaken for each other.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// The moved-aside main files in dir (not their side files).
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    // The order of a directory walk is unspecified, so a caller that finds several files must not
    // depend on which comes first.
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // A moved log carries the marker too, as in "progress.db.corrupt-...-wal", so the marker
        // alone would count it as a second main file. The ending tells them apart.
        bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.find(".corrupt-") != std::string::npos && !side) found.push_back(entry.path());
    }
    return found;
}

// Both pieces must stand in the same Error line; a match split over two lines does not count.
// Lines logged earlier also match, so a test that expects a new error clears the log first.
bool ErrorMentions(const std::string& a, const std::string& b = "") {
    for (auto& line : Log::Lines())
        if (line.level == LogLevel::Error && line.text.find(a) != std::string::npos &&
            line.text.find(b) != std::string::npos)
            return true;
    return false;
}

TEST_F(PrefsFile, KeepsEveryKeyAndValueAcrossReopen) {
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::Path(), path);
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(Prefs::GetInt("Lives", 3), 3);
    EXPECT_FALSE(Prefs::HasKey("Lives"));  // reading a default stores nothing

    // Keys go in as bound text, so quotes and SQL in a key are just bytes.
    Entries written = {{"Coins", 25},
                       {"Lives", -1},
                       {"1", 4},
                       {"WorldReached", INT_MAX},
                       {"Character3", 1},
                       {"choosenCharacterID", INT_MIN},
                       {"", 7},
                       {"it's \"odd\"'); DROP TABLE prefs; --", 5},
                       {"Stern \xE2\x9C\x93", 6}};
    // The first pass creates each key with 99 and the second must replace it, so both adding and
    // overwriting are covered. A 99 after reopening would mean an overwrite was lost.
    for (auto& [key, value] : written) Prefs::SetInt(key, 99);
    for (auto& [key, value] : written) Prefs::SetInt(key, value);
    EXPECT_TRUE(Prefs::HasKey("Lives"));
    EXPECT_EQ(Prefs::GetInt("Lives", 3), -1);

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    // All() is expected in key order by bytes, which is how std::string compares: capitals come
    // before small letters, so "WorldReached" precedes "choosenCharacterID".
    std::sort(written.begin(), written.end());
    EXPECT_EQ(Prefs::All(), written);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(PrefsFile, DeleteAllErasesTheFileToo) {
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("Coins", 25);
    Prefs::SetInt("Character2", 1);
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Prefs::GetInt("Coins", 25), 25);
    // A write after the erase shows that the store still works. After reopening it must be the
    // sole entry, which proves that "Coins" and "Character2" left the file and not just the
    // memory.
    Prefs::SetInt("Lives", 2);

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::All(), (Entries{{"Lives", 2}}));
}

TEST(PrefsMemory, UnopenedStoreLastsOneRun) {
    // This test has no fixture, so it closes whatever an earlier test may have left open before it
    // relies on the unopened state.
    Prefs::Close();
    Prefs::SetInt("Coins", 3);
    EXPECT_EQ(Prefs::Path(), ":memory:");
    EXPECT_EQ(Prefs::GetInt("Coins"), 3);
    // Opening ":memory:" by name starts a new, empty database, so the "Coins" stored a moment ago
    // must be gone.
    EXPECT_TRUE(Prefs::Open(":memory:"));
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    Prefs::Close();
}

TEST_F(PrefsFile, UnusablePathFallsBackToMemory) {
    fs::create_directories(dir / "folder");
    // Two ways to fail: the parent folder does not exist, and the path is itself a folder. Open
    // returns false for both, yet the store must go on taking and returning values for the run.
    for (std::string bad : {(dir / "missing" / "progress.db").string(), (dir / "folder").string()}) {
        SCOPED_TRACE(bad);
        Log::Clear();
        EXPECT_FALSE(Prefs::Open(bad));
        EXPECT_TRUE(ErrorMentions(bad));
        EXPECT_EQ(Prefs::Path(), ":memory:");
        Prefs::SetInt("Coins", 4);
        EXPECT_EQ(Prefs::GetInt("Coins"), 4);
        Prefs::Close();
    }
    // A folder at the path is not a damaged database, so it has to stay where it is and not be
    // moved aside.
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST_F(PrefsFile, UnreadableFileIsMovedAsideIntactAndAFreshStoreTakesOver) {
    // A real database of several pages to cut short.
    std::string realPath = (dir / "real.db").string();
    ASSERT_TRUE(Prefs::Open(realPath));
    for (int i = 0; i < 400; ++i) Prefs::SetInt("Character" + std::to_string(i), i);
    Prefs::Close();
    std::string real = ReadBytes(realPath);
    // More than 12288 bytes means that each cut below loses something: 1000 and 4096 bytes are far
    // short of the whole, and half is still over 6144 bytes, so that cut falls beyond the first
    // 4096.
    ASSERT_GT(real.size(), 3 * 4096u);
    fs::remove(realPath);

    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> wal;  // a write-ahead log left beside it
        bool movedAside = true;
    };
    // The header row passes a length of 16 because the header ends in a NUL that a plain literal
    // would drop. 16 + 4080 bytes make 4096 in total. Rows that name no log leave wal unset.
    const Case cases[] = {
        {"random bytes", RandomBytes(8192, 1)},
        {"random bytes with a log beside", RandomBytes(8192, 2), RandomBytes(3000, 3)},
        {"a text file", "Coins=25\nLives=3\n"},
        {"database header then garbage", std::string("SQLite format 3\0", 16) + RandomBytes(4080, 4)},
        {"cut inside the first page", real.substr(0, 1000)},
        {"cut after the first page", real.substr(0, 4096)},
        {"cut in half", real.substr(0, real.size() / 2)},
        {"an empty file", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the folder empty for the next case, so the count of moved files starts at zero.
        // The store was closed at the end of the previous round and holds none of these files
        // open.
        for (auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        WriteBytes(path, c.bytes);
        if (c.wal) WriteBytes(path + "-wal", *c.wal);
        Log::Clear();

        EXPECT_TRUE(Prefs::Open(path));
        EXPECT_TRUE(Prefs::All().empty());
        auto aside = AsideFiles(dir);
        if (c.movedAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(aside[0].filename().string().starts_with("progress.db.corrupt-"));
            // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure
            // message, which EXPECT_EQ would print.
            EXPECT_TRUE(ReadBytes(aside[0]) == c.bytes) << "the moved file differs";
            if (c.wal) {
                // SQLite finds a log by the database's name plus "-wal", so the log must follow
                // its file under the matching new name for the two to stay a pair.
                EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == *c.wal) << "the moved log differs";
            }
            EXPECT_TRUE(ErrorMentions(path, aside[0].string()));
        } else {
            // SQLite takes a file of zero bytes as a valid empty database, so there is nothing to
            // rescue and nothing to report.
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
        }

        Prefs::SetInt("Coins", 9);
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path));
        EXPECT_EQ(Prefs::All(), (Entries{{"Coins", 9}}));
        // Opening the replacement must not move it aside as well, so the count is the same as
        // after the first open.
        EXPECT_EQ(AsideFiles(dir).size(), c.movedAside ? 1u : 0u);
        Prefs::Close();
    }
}

TEST_F(PrefsFile, SecondBadFileDoesNotReplaceTheFirst) {
    std::string first = RandomBytes(5000, 5), second = RandomBytes(5000, 6);
    WriteBytes(path, first);
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::Close();
    WriteBytes(path, second);
    ASSERT_TRUE(Prefs::Open(path));

    auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // Neither the order of the walk nor the new names say which file came first, so the two
    // contents are compared in either order.
    EXPECT_TRUE(std::is_permutation(kept.begin(), kept.end(), std::vector{first, second}.begin()));
}

TEST_F(PrefsFile, BadValuesAreReportedAndSkippedButTheRestLoads) {
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("Coins", 5);
    Prefs::SetInt("Lives", 1);
    Prefs::Close();
    // 3000000000 fits SQLite's 64-bit integers but is above INT_MAX, 2147483647, so the row can be
    // stored and yet not be returned as an int.
    RawSql(path,
           "UPDATE prefs SET value = 'many' WHERE key = 'Lives';"
           "INSERT INTO prefs VALUES('Points', 3000000000);");

    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::All(), (Entries{{"Coins", 5}}));
    EXPECT_TRUE(ErrorMentions(path, "\"Lives\" holds many"));
    EXPECT_TRUE(ErrorMentions(path, "\"Points\" holds 3000000000"));
    EXPECT_TRUE(AsideFiles(dir).empty());

    // The bad row is still in the file under this key. Setting the key must replace it, so the
    // next open reads 3.
    Prefs::SetInt("Lives", 3);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("Lives"), 3);
}

// A trigger on a second connection makes every write fail the way a full disk would.
TEST_F(PrefsFile, FailedWriteIsLoggedKeptForTheRunAndSavedWithTheNextChange) {
    const std::string refuse = "SELECT RAISE(ABORT, 'disk is full'); END;";
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("Coins", 1);
    Prefs::SetInt("Lives", 3);
    // Adding and updating are both refused, so the write fails whichever way the store makes it.
    // The text in refuse closes each trigger with END, which lets the two statements be joined.
    RawSql(path, "CREATE TRIGGER full_insert BEFORE INSERT ON prefs BEGIN " + refuse +
                     "CREATE TRIGGER full_update BEFORE UPDATE ON prefs BEGIN " + refuse);
    Log::Clear();

    Prefs::SetInt("Coins", 9);
    EXPECT_TRUE(ErrorMentions("\"Coins\" = 9", path));
    EXPECT_TRUE(ErrorMentions("disk is full"));
    EXPECT_EQ(Prefs::GetInt("Coins"), 9);
    EXPECT_EQ(RawSql(path, "SELECT value FROM prefs WHERE key = 'Coins'"), "1");

    RawSql(path, "DROP TRIGGER full_insert; DROP TRIGGER full_update;");
    Log::Clear();
    // This sets "Points" alone, yet the reopened file must also hold "Coins" = 9: the value that
    // failed earlier travels with the next successful write.
    Prefs::SetInt("Points", 4);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::All(), (Entries{{"Coins", 9}, {"Lives", 3}, {"Points", 4}}));

    RawSql(path, "CREATE TRIGGER full_delete BEFORE DELETE ON prefs BEGIN " + refuse);
    Prefs::DeleteAll();
    EXPECT_TRUE(ErrorMentions("erase", path));
    EXPECT_TRUE(Prefs::All().empty());
    RawSql(path, "DROP TRIGGER full_delete;");
    // The refused erase is still owed to the file. This write has to carry it along, or "Coins"
    // and "Points" would be back after reopening.
    Prefs::SetInt("Lives", 1);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::All(), (Entries{{"Lives", 1}}));
}

// Changes made in a batch land in one transaction when the outermost batch ends: a write that
// fails leaves none of them on disk, and they go with the next change.
TEST_F(PrefsFile, BatchWritesAllOrNothingWhenTheOutermostEnds) {
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("Lives", 1);
    Prefs::SetInt("Points", 700);
    // Reads through a separate connection, which sees committed data alone, so values the store
    // still holds back do not show.
    auto onDisk = [this](const char* key) {
        return RawSql(path, std::string("SELECT value FROM prefs WHERE key = '") + key + "'");
    };
    {
        Prefs::Batch outer;
        Prefs::SetInt("Lives", 0);
        {
            Prefs::Batch inner;
            Prefs::SetInt("Points", 0);
        }
        EXPECT_EQ(Prefs::GetInt("Points"), 0) << "read back at once";
        EXPECT_EQ(onDisk("Points"), "700") << "the inner batch wrote";
        Prefs::SetInt("Lives", 3);
        EXPECT_EQ(onDisk("Lives"), "1");
    }
    EXPECT_EQ(onDisk("Lives"), "3");
    EXPECT_EQ(onDisk("Points"), "0");

    // The second key cannot be written: the first stays as it was on disk too.
    RawSql(path,
           "CREATE TRIGGER full BEFORE UPDATE ON prefs WHEN NEW.key = 'Points' BEGIN "
           "SELECT RAISE(ABORT, 'disk is full'); END;");
    Log::Clear();
    {
        Prefs::Batch batch;
        Prefs::SetInt("Lives", 2);
        Prefs::SetInt("Points", 50);
    }
    // "Lives" could have been written by itself, since the trigger refuses just "Points". That it
    // stays 3 on disk shows the whole transaction was undone, and one error line names both keys.
    EXPECT_TRUE(ErrorMentions("\"Lives\", \"Points\"", "disk is full"));
    EXPECT_EQ(onDisk("Lives"), "3");
    EXPECT_EQ(onDisk("Points"), "0");
    EXPECT_EQ(Prefs::GetInt("Lives"), 2);

    RawSql(path, "DROP TRIGGER full;");
    Prefs::SetInt("Coins", 1);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::All(), (Entries{{"Coins", 1}, {"Lives", 2}, {"Points", 50}}));
}

TEST_F(PrefsFile, DefaultPathIsInTheUserDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because setenv may invalidate the pointer that getenv
    // returned.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);

    std::string defaultPath = Prefs::DefaultPath();
    EXPECT_EQ(fs::path(defaultPath), dir / "Cinderhop" / "Cinderhop" / "progress.db");
    // Open fails when the parent folder is missing, as the fallback test shows, so the folders
    // must exist once DefaultPath has returned.
    EXPECT_TRUE(Prefs::Open(defaultPath));
    Prefs::SetInt("Coins", 1);
    EXPECT_TRUE(fs::exists(defaultPath));

    // The environment belongs to the whole process, so the old value is put back, or the variable
    // removed if it was unset, before other tests run.
    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace ch::test
