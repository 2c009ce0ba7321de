// Saves where the store cannot simply read and write: another program's database, a link that
// points nowhere, a file or folder the player cannot write, a save another copy of the game uses.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "prefs/PrefsFixture.hpp"

namespace ch::test {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

// Both texts have to occur in the same log line, at exactly the given level; two lines holding one
// each don't count.
bool Logged(LogLevel level, const std::string& a, const std::string& b = "") {
    for (auto& line : Log::Lines())
        if (line.level == level && line.text.find(a) != std::string::npos && line.text.find(b) != std::string::npos)
            return true;
    return false;
}

// The names in dir, sorted.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order, so without the sort two listings of
    // an unchanged folder could compare unequal.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs check in a child process as a user who cannot write what root made (root ignores file
// modes); check returns what went wrong, "" when all held.
std::string AsPlayerWithoutWriteAccess(const std::function<std::string()>& check) {
    // The check runs in a forked copy of the process, where a failed EXPECT would not reach the
    // parent's test result. So its findings travel back as text through this pipe.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        std::string result;
        // Groups and group id go first: once setuid has given up root, the other two calls would
        // be refused. When the tests don't run as root, the first operand is false and the check
        // runs as the current user.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            result = "cannot become nobody";
        else
            result = check();
        // An empty result writes zero bytes and returns 0, which is not an error. _exit then ends
        // the child without running the exit handlers and static destructors it inherited from the
        // test program.
        if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    // The parent has to drop its own write end, or the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string result;
    char buffer[512];
    // Reading to the end before waitpid matters: a child blocked on a full pipe could not exit
    // while the parent waited for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashes before its write leaves an empty result, which would otherwise read as
    // "all held".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the check did not finish)";
    return result;
}

TEST_F(PrefsFile, AnotherProgramsDatabaseIsRefusedAndLeftUntouched) {
    struct Case {
        const char* name;
        const char* sql;
    };
    // The cases go from a plainly foreign schema to ones ever closer to a real save. The last has
    // the same table as the save accepted at the end of this test and differs only in its
    // application_id.
    const Case cases[] = {
        {"tables of its own", "CREATE TABLE places(url TEXT, visits INT); INSERT INTO places VALUES('a', 1);"},
        {"in WAL mode", "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x');"},
        {"a prefs table of another shape",
         "CREATE TABLE prefs(name TEXT, amount REAL); INSERT INTO prefs VALUES('Coins', 2.5);"},
        {"our table beside its own",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
         "CREATE TABLE extra(x);"},
        {"our table under another program's id",
         "PRAGMA application_id = 7; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT "
         "ROWID;"
         "INSERT INTO prefs VALUES('Coins', 5);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        RawSql(path, c.sql);
        // Taken after RawSql and before Open, so any difference later comes from Prefs. The list
        // of names also catches side files, such as a journal, that the bytes of the database
        // alone would not show.
        const std::string bytes = ReadBytes(path);
        const auto names = Names(dir);
        Log::Clear();

        EXPECT_FALSE(Prefs::Open(path));
        EXPECT_NE(Prefs::Refusal().find(path), std::string::npos) << Prefs::Refusal();
        EXPECT_NE(Prefs::Refusal().find("another program's database"), std::string::npos) << Prefs::Refusal();
        EXPECT_EQ(Prefs::Path(), ":memory:");
        EXPECT_TRUE(Prefs::All().empty());
        // After a refusal the store still takes values, but in memory; the comparison after Close
        // shows that this one never reached the file.
        Prefs::SetInt("Coins", 3);
        Prefs::Close();
        EXPECT_TRUE(ReadBytes(path) == bytes) << "the database changed";
        EXPECT_EQ(Names(dir), names);
    }
    // Our own saves, also those made before the store marked its files, open as before.
    for (auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    RawSql(path,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('Lives', 2);");
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_TRUE(Prefs::Refusal().empty());
    EXPECT_EQ(Prefs::All(), (Entries{{"Lives", 2}}));
    Prefs::Close();
    // The second open meets the file as the first one left it, so a save that has been taken over
    // must still be recognised and keep its values.
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::All(), (Entries{{"Lives", 2}}));
}

TEST_F(PrefsFile, LinkThatPointsNowhereIsRefused) {
    const fs::path link = dir / "link.db";
    // One target lacks only the file, the other its folders too. In the first case an ordinary
    // open that may create files would follow the link and make the target.
    for (fs::path target : {dir / "gone.db", dir / "elsewhere" / "deep" / "gone.db"}) {
        SCOPED_TRACE(target.string());
        fs::remove(link);
        fs::create_symlink(target, link);
        EXPECT_FALSE(Prefs::Open(link.string()));
        EXPECT_NE(Prefs::Refusal().find(link.string()), std::string::npos) << Prefs::Refusal();
        EXPECT_NE(Prefs::Refusal().find(target.string()), std::string::npos) << Prefs::Refusal();
        Prefs::SetInt("Coins", 1);
        Prefs::Close();
        // exists follows links and so is asked about the target itself, while is_symlink looks at
        // the link without following it.
        EXPECT_FALSE(fs::exists(target)) << "the link's target was created";
        EXPECT_TRUE(fs::is_symlink(link));
    }
    // A link to a save is followed.
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("Coins", 8);
    Prefs::Close();
    fs::remove(link);
    fs::create_symlink(path, link);
    ASSERT_TRUE(Prefs::Open(link.string()));
    EXPECT_EQ(Prefs::GetInt("Coins"), 8);
    // Written through the link and read back by the real path: 9 shows that the change went into
    // the linked file and did not replace the link.
    Prefs::SetInt("Coins", 9);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("Coins"), 9);
}

// A save the player may read but not write: played with, its changes kept for the run, and the
// file and folder left as they were.
TEST_F(PrefsFile, ReadOnlySaveIsPlayedWithAndLeftAsItWas) {
    struct Case {
        const char* name;
        fs::perms folder, file;
    };
    // SQLite needs to create side files next to a database to write it, so a writable file (0666)
    // in a folder closed to others (0755) is still read-only in effect. The second case turns this
    // round: open folder, closed file.
    const Case cases[] = {
        {"read-only folder", fs::perms(0755), fs::perms(0666)},
        {"read-only file", fs::perms(0777), fs::perms(0444)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        fs::permissions(dir, fs::perms(0755));
        for (auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        ASSERT_TRUE(Prefs::Open(path));
        Prefs::SetInt("Coins", 40);
        Prefs::SetInt("Lives", 2);
        Prefs::Close();
        // The modes change only after Close, since the save has to be written normally first.
        fs::permissions(path, c.file);
        fs::permissions(dir, c.folder);
        const std::string bytes = ReadBytes(path);
        const auto names = Names(dir);

        std::string problems = AsPlayerWithoutWriteAccess([&] {
            std::ostringstream out;
            Log::Clear();
            if (!Prefs::Open(path)) out << "did not open; ";
            if (Prefs::All() != Entries{{"Coins", 40}, {"Lives", 2}}) out << "values not read; ";
            if (Prefs::Saving()) out << "claims to save; ";
            Prefs::SetInt("Lives", 1);
            Prefs::SetInt("Points", 300);
            {
                // The block ends the batch before the values are read back, so grouped changes are
                // checked along with single ones.
                Prefs::Batch batch;
                Prefs::SetInt("Coins", 10);
            }
            if (Prefs::GetInt("Lives") != 1 || Prefs::GetInt("Coins") != 10) out << "changes not kept; ";
            Prefs::Close();
            if (Log::Count(LogLevel::Error) != 0) out << "errors logged: " << Log::Lines().front().text << "; ";
            // Exactly one warning for the whole session: the three changes and the Close must not
            // add their own.
            if (Log::Count(LogLevel::Warning) != 1 || !Logged(LogLevel::Warning, path, "read-only"))
                out << "not one warning that it is read-only; ";
            return out.str();
        });
        EXPECT_EQ(problems, "");
        EXPECT_TRUE(ReadBytes(path) == bytes) << "the save changed";
        EXPECT_EQ(Names(dir), names);
        // Gives back write access so that the next round can empty the folder.
        fs::permissions(dir, fs::perms(0755));
        fs::permissions(path, fs::perms(0644));
    }
}

// Two copies of the game on one save: the second one plays with what the first saved and never
// writes (no waiting on the first one's locks, no stale values over its newer ones).
TEST_F(PrefsFile, SecondCopyOnTheSameSaveOnlyReadsIt) {
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("Coins", 40);
    Prefs::Close();

    // One pipe carries commands to the first copy, the other its answers, so the two processes run
    // in lockstep without sleeps.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {  // the first copy: opens, then writes when told, until told to stop
        Log::SetEcho(false);
        // If the child kept this write end, its read would never report the end of the pipe and it
        // would not stop when the parent closes its own.
        close(toChild[1]);
        close(toParent[0]);
        char c = Prefs::Open(path) ? 'o' : 'x';
        if (write(toParent[1], &c, 1) != 1) _exit(2);
        while (read(toChild[0], &c, 1) == 1 && c == 'w') {
            Prefs::SetInt("Coins", Prefs::GetInt("Coins") + 1);
            if (write(toParent[1], &c, 1) != 1) _exit(2);
        }
        Prefs::Close();
        _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    char c = 0;
    // Waiting for the answer makes sure the first copy holds the save before this process opens it
    // as the second.
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'o');
    // Returns once the child has echoed the byte, which it does after its SetInt has returned. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto firstWrites = [&] {
        char w = 'w';
        ASSERT_EQ(write(toChild[1], &w, 1), 1);
        ASSERT_EQ(read(toParent[0], &w, 1), 1);
    };

    Log::Clear();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_TRUE(Logged(LogLevel::Warning, path, "another copy of the game"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(Prefs::Saving());
    EXPECT_EQ(Prefs::GetInt("Coins"), 40);
    firstWrites();
    Prefs::SetInt("Coins", 5);  // the second copy's stale idea of the balance
    Prefs::SetInt("Lives", 1);
    firstWrites();
    EXPECT_EQ(Prefs::GetInt("Coins"), 5) << "its changes stay in memory";
    Prefs::Close();
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    // 40 plus the first copy's two increments. Had the 5 reached the file, it would have shown
    // here or been counted up from. RawSql looks at the file itself, not at this process's values.
    EXPECT_EQ(RawSql(path, "SELECT value FROM prefs WHERE key = 'Coins'"), "42");
    EXPECT_EQ(RawSql(path, "SELECT count(*) FROM prefs WHERE key = 'Lives'"), "0");

    // Closing the last write end makes the child's read return 0, which ends its loop and lets it
    // close the save.
    close(toChild[1]);  // the first copy quits
    int status = 0;
    waitpid(first, &status, 0);
    close(toParent[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Log::Clear();
    // Opened only after waitpid, when the first copy is surely gone. The second copy's 5 lived in
    // memory, so the balance is again the 42 from the file.
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_TRUE(Prefs::Saving()) << "alone on the save again";
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
    EXPECT_EQ(Prefs::GetInt("Coins"), 42);
}

}  // namespace
}  // namespace ch::test
