/*
 * Counts world steps to check how coroutines and calls by name run on a behaviour. Ticker supplies
 * the evidence: its log notes the frame in which a stretch of a routine ran, and pings how often
 * the named operation ran. The tests create tickers in the fixture's world, start routines or
 * calls on them and then advance that world by hand with Steps. The time scale is set through
 * static functions, so the pause test itself puts it back to 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {

class Ticker final : public Behaviour {
public:
    std::vector<std::string> log;
    int pings = 0;
    int* alsoCount = nullptr;  // outlives the behaviour
    void Ping() {
        ++pings;
        if (alsoCount) ++*alsoCount;
    }
    Routine Sequence() {
        log.push_back("begin@" + std::to_string(Time::FrameCount()));
        co_await Wait(0.5f);
        log.push_back("half@" + std::to_string(Time::FrameCount()));
        co_await Inner();
        log.push_back("end@" + std::to_string(Time::FrameCount()));
    }
    Routine Inner() {
        co_await NextFrame();
        log.push_back("inner@" + std::to_string(Time::FrameCount()));
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
    Routine StopsItself() {
        co_await NextFrame();
        StopAllRoutines();
        log.push_back("after stop");  // still runs up to the next wait
        co_await NextFrame();
        log.push_back("never");
    }
};
// The string is what Call, CallLater, CallRepeating, CancelCall and SendMessage look up; a name
// not registered makes Call return false, as "NoSuchOperation" does below.
CH_REGISTER(Ticker) { t.Op("Ping", &Ticker::Ping); }

class SchedulerTest : public ::testing::Test {
protected:
    Ticker& Make() { return world.CreateObject("t").AddBehaviour<Ticker>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    World world;
};

TEST_F(SchedulerTest, RoutineWaitsScaledTimeAndRunsInnerRoutines) {
    auto& t = Make();
    t.StartRoutine(t.Sequence());
    // StartRoutine runs the body at once up to its first wait, so this entry exists before any
    // step.
    EXPECT_EQ(t.log, (std::vector<std::string>{"begin@0"}));
    Steps(32);
    // 0.5 s = 30 steps; the inner routine takes one more frame.
    EXPECT_EQ(t.log, (std::vector<std::string>{"begin@0", "half@29", "inner@30", "end@30"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(SchedulerTest, RoutinesStandStillWhilePaused) {
    auto& t = Make();
    t.StartRoutine(t.Sequence());
    Time::SetTimeScale(0);
    // 100 steps are over three times the wait of 30, yet at scale 0 they count for nothing, and
    // the full 30 are still needed afterwards.
    Steps(100);
    EXPECT_EQ(t.log.size(), 1u);
    Time::SetTimeScale(1);
    Steps(30);
    EXPECT_EQ(t.log.size(), 2u);
}

TEST_F(SchedulerTest, RoutinesEndWithTheirOwner) {
    auto& a = Make();
    a.StartRoutine(a.Forever());
    Steps(3);
    EXPECT_EQ(a.log.size(), 3u);
    a.Owner().SetActive(false);
    Steps(3);
    a.Owner().SetActive(true);
    Steps(3);
    EXPECT_EQ(a.log.size(), 3u) << "deactivation ends routines for good";

    auto& b = Make();
    b.StartRoutine(b.Forever());
    world.Destroy(b.Owner());
    Steps(2);
    EXPECT_EQ(world.RoutineCount(), 0u);

    auto& c = Make();
    c.StartRoutine(c.StopsItself());
    Steps(3);
    EXPECT_EQ(c.log, (std::vector<std::string>{"after stop"}));
}

TEST_F(SchedulerTest, CallsByNameWithDelayRepeatAndCancel) {
    auto& t = Make();
    EXPECT_TRUE(t.Call("Ping"));
    EXPECT_FALSE(t.Call("NoSuchOperation"));
    EXPECT_EQ(t.pings, 1);

    t.CallLater("Ping", 0.5f);
    EXPECT_TRUE(t.IsCallPending("Ping"));
    // 0.5 s is 30 steps: after 29 the call is still pending, and the next one runs it.
    Steps(29);
    EXPECT_EQ(t.pings, 1);
    Steps(1);
    EXPECT_EQ(t.pings, 2);
    EXPECT_FALSE(t.IsCallPending("Ping"));

    t.CallLater("Ping", 0.1f);
    t.CancelCall("Ping");
    Steps(20);
    EXPECT_EQ(t.pings, 2);

    t.CallRepeating("Ping", 0, 0.25f);
    // Three runs on top of the 2 earlier pings make 5.
    Steps(31);  // at 0, 0.25 and 0.5 s
    EXPECT_EQ(t.pings, 5);
    t.CancelAllCalls();
    Steps(30);
    EXPECT_EQ(t.pings, 5);

    EXPECT_TRUE(t.Owner().SendMessage("Ping"));
    EXPECT_EQ(t.pings, 6);
}

TEST_F(SchedulerTest, CallsEndWithTheirOwner) {
    // The count lives outside the ticker, because its own pings cannot be read once the world has
    // removed it.
    int gonePings = 0;
    auto& gone = Make();
    gone.alsoCount = &gonePings;
    gone.CallLater("Ping", 0.1f);
    gone.CallRepeating("Ping", 0.1f, 0.1f);
    auto& kept = Make();
    kept.CallLater("Ping", 0.1f);
    world.Destroy(gone.Owner());
    Steps(20);  // must not touch the removed behaviour (the sanitizer build checks)
    EXPECT_EQ(gonePings, 0);
    EXPECT_EQ(kept.pings, 1);  // the same calls on a live owner do run
}

}  // namespace
}  // namespace ch
