#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "prefs/PrefsFixture.hpp"

namespace ch::test {
namespace {

// The child: counts up from what the file holds, reporting each value once SetInt has returned.
// "Mirror" is written after "Counter", so it may lag by one but never lead.
[[noreturn]] void CountForever(const std::string& path, int report) {
    Log::SetEcho(false);
    if (!Prefs::Open(path)) _exit(3);
    int value = Prefs::GetInt("Counter");
    Prefs::SetInt("Mirror", value);  // the last child may have died between the two
    for (int i = 0; i < 10000000; ++i) {
        ++value;
        Prefs::SetInt("Counter", value);
        if (write(report, &value, sizeof value) != sizeof value) _exit(4);
        Prefs::SetInt("Mirror", value);
    }
    _exit(0);
}

TEST_F(PrefsFile, KilledWriterAlwaysLeavesACommittedValue) {
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int committed = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Prefs::Close();  // the child must not inherit an open connection
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            CountForever(path, fds[1]);
        }
        close(fds[1]);

        // Even rounds may kill it while it is still opening and recovering the file.
        int reported = committed;
        if (round % 2 == 1) {
            ASSERT_EQ(read(fds[0], &reported, sizeof reported), (ssize_t)sizeof reported);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 15000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
        for (int v; read(fds[0], &v, sizeof v) == sizeof v;) reported = std::max(reported, v);
        close(fds[0]);

        Log::Clear();
        ASSERT_TRUE(Prefs::Open(path));
        EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
        int counter = Prefs::GetInt("Counter");
        // Everything reported was committed; the one write in flight may or may not be.
        EXPECT_GE(counter, reported);
        EXPECT_LE(counter, reported + 1);
        int mirror = Prefs::GetInt("Mirror");
        EXPECT_TRUE(mirror == counter || mirror == counter - 1) << "counter " << counter << ", mirror " << mirror;
        Prefs::Close();
        EXPECT_EQ(RawSql(path, "PRAGMA integrity_check"), "ok");
        committed = counter;
    }
    EXPECT_GT(committed, 0);
}

}  // namespace
}  // namespace ch::test
