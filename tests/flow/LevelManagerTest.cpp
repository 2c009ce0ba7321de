/*
 * Plays small levels through the fixture to check how checkpoints, death, return and the countdown
 * depend on each other. A level is built between Begin(), which takes the checkpoint positions and
 * optionally the player's, and End(); settings and extra objects go in between. Play() then starts
 * the game where a test needs it running, and Run() in seconds or Frames() moves time on. Results
 * are read from lm, gm, player and the stored prefs. Tests that loop over cases call NewWorld()
 * first, so that no count or death carries over.
 */
#include <gtest/gtest.h>

#include "flow/FlowFixture.hpp"
#include "level/CameraFollow.hpp"

namespace ch {
namespace {

using test::FlowFixture;
using test::Played;
using test::Resettable;

class LevelManagerTest : public FlowFixture {};

TEST_F(LevelManagerTest, PlayerStartsAtTheLeftmostCheckpoint) {
    // The positions are given out of order so that sorting shows: index 0 must be the one at 5 and
    // index 2 the one at 30. The player starts left of them, at -8.
    Begin({30, 5, 12}, -8);
    End();
    ASSERT_EQ(lm->CheckPoints().size(), 3u);
    EXPECT_FLOAT_EQ(lm->CheckPoints()[0]->GetTransform().Position().x, 5);
    EXPECT_FLOAT_EQ(lm->CheckPoints()[2]->GetTransform().Position().x, 30);
    EXPECT_EQ(lm->CurrentCheckpointIndex(), 0);
    // The move to the start comes after 0.1 s: at 0.05 s the player is still where it was placed,
    // at 0.15 s it is on the checkpoint.
    Run(0.05f);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, -8) << "not before 0.1 s";
    Run(0.1f);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(gm->State, GameState::Menu) << "the game starts with the menu's opening, not here";
    EXPECT_EQ(lm->currentTimer, 120);
}

TEST_F(LevelManagerTest, ListenersBelongToTheNearestCheckpointAtOrLeftOfThem) {
    Begin({0, 20, 50});
    // The four positions cover the edges of the rule: left of every checkpoint, exactly on one,
    // between 20 and 50, and inactive. The listener at 35 goes to 20, not to the nearer 50,
    // because only checkpoints at or left of it qualify.
    auto& beforeAll = Listener(-5);
    auto& onCheckpoint = Listener(20);
    auto& between = Listener(35);
    auto& inactive = Listener(25, false);
    End();
    Run(0.2f);  // the start respawn resets those of the first checkpoint: none here
    EXPECT_EQ(onCheckpoint.resets + between.resets + beforeAll.resets, 0);

    auto owned = [&](int i) { return lm->CheckPoints()[i]->listListener.size(); };
    EXPECT_EQ(owned(0), 0u);
    EXPECT_EQ(owned(1), 2u);
    EXPECT_EQ(owned(2), 0u);

    gm->StartGame();
    MovePlayerTo(21);
    // One frame must run between the move and the death, or the checkpoint at 20 would not be the
    // current one yet and its listeners would not be reset.
    Frames(1);
    lm->KillPlayer();
    gm->GotoCheckPoint();
    EXPECT_EQ(onCheckpoint.resets, 1);
    EXPECT_EQ(between.resets, 1);
    EXPECT_EQ(beforeAll.resets, 0) << "left of every checkpoint: never reset";
    // Activating it late changes nothing, since the lists are filled at level start. The second
    // reset of the listener at 35 proves that this return did reset the list.
    inactive.Owner().SetActive(true);
    lm->KillPlayer();
    gm->GotoCheckPoint();
    EXPECT_EQ(inactive.resets, 0) << "inactive when the level started: never assigned";
    EXPECT_EQ(between.resets, 2);
}

TEST_F(LevelManagerTest, OneCheckpointPassedPerFrame) {
    Begin({0, 20, 50});
    End();
    Play();
    MovePlayerTo(20);
    Frames(3);
    EXPECT_EQ(lm->CurrentCheckpointIndex(), 0) << "standing on it is not passing it";
    EXPECT_EQ(Played("checkpoint"), 0);

    // Points and coins get values of their own here, so that the amounts saved below can only have
    // been taken when the checkpoint was passed.
    gm->Point = 120;
    gm->Coin = 4;
    Run(2);  // the count goes on: 118 left
    // At 60 the player is right of both remaining checkpoints, yet a frame moves the index by one:
    // 0 to 1 now, 1 to 2 on the next.
    MovePlayerTo(60);
    Frames(1);
    EXPECT_EQ(lm->CurrentCheckpointIndex(), 1);
    EXPECT_EQ(Played("checkpoint"), 1);
    EXPECT_EQ(gm->SavePointCheckPoint(), 120);
    EXPECT_EQ(gm->SaveCoinCheckPoint(), 4);
    EXPECT_EQ(lm->SaveTimerCheckPoint(), 118);
    Frames(1);
    EXPECT_EQ(lm->CurrentCheckpointIndex(), 2) << "the second one on the next frame";
    Frames(5);
    EXPECT_EQ(Played("checkpoint"), 2);
    MovePlayerTo(-10);
    Frames(1);
    EXPECT_EQ(lm->CurrentCheckpointIndex(), 2) << "the current checkpoint only moves right";
}

TEST_F(LevelManagerTest, DeathAndReturn) {
    Begin({0, 20});
    auto& cam = world().CreateObject("Camera").AddBehaviour<CameraFollow>();
    End();
    Play();
    cam.isFollowing = true;
    // The extra 0.05 s keeps the fifth second clear of rounding in the frame steps: 120 - 5 = 115
    // is then saved at the checkpoint.
    Run(5.05f);
    MovePlayerTo(21);
    Frames(1);
    ASSERT_EQ(lm->SaveTimerCheckPoint(), 115);
    Run(10);
    lm->KillPlayer();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(cam.isFollowing);
    EXPECT_EQ(gm->State, GameState::Dead);
    // The fallback is 0, so reading 2 means that the death really stored the lower count.
    EXPECT_EQ(Prefs::GetInt("Lives", 0), 2);
    Run(3);
    EXPECT_EQ(lm->currentTimer, 105) << "the count stops with the death";

    gm->GotoCheckPoint();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(cam.isFollowing);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 20);
    EXPECT_EQ(lm->currentTimer, 115) << "back to the time left at the checkpoint";
    Run(2.01f);
    EXPECT_EQ(lm->currentTimer, 113) << "and counting again";
}

TEST_F(LevelManagerTest, AReturnSoonAfterADeathCountsOneSecondASecond) {
    // The running step of the count may not have seen the death yet when the return comes.
    for (float returnAfter : {0.1f, 0.45f, 2.5f}) {
        SCOPED_TRACE(returnAfter);
        NewWorld();
        Begin({0});
        End();
        Play();
        // Death comes half a second into the count. Returns after 0.1 and 0.45 s fall before that
        // first second is over, at 0.6 and 0.95 s; the return after 2.5 s falls well past it.
        Run(0.5f);
        lm->KillPlayer();
        Run(returnAfter);
        gm->GotoCheckPoint();
        Run(5.05f);
        // The return restores 120 and five seconds leave 115. An old count still running beside
        // the new one would take about twice as much.
        EXPECT_EQ(lm->currentTimer, 115);
    }
}

// One countdown run: timer and alarmTimeLess are the level's settings, seconds is how long it
// plays, and the remaining fields are what must be true afterwards.
struct CountCase {
    const char* name;
    int timer, alarmTimeLess;
    float seconds;
    int left, alarms, timeUps;
    bool dead;
};

TEST_F(LevelManagerTest, Countdown) {
    // The alarm belongs to the moment the count drops to the mark. From 5 with mark 3 it goes 4, 3
    // with the alarm, 2, 1. From 4 with mark 4 the first value reached is 3, so it stays silent.
    // With mark 0 the alarm takes the place of the time-up, and the player lives on at 0.
    const CountCase cases[] = {
        {"time up kills", 3, 60, 3.05f, 0, 0, 1, true},
        {"alarm once at the mark", 5, 3, 4.05f, 1, 1, 0, false},
        {"alarm above the timer never sounds", 4, 4, 5.05f, 0, 0, 1, true},
        {"alarm 0 replaces the time-up and kills nobody", 2, 0, 4.05f, 0, 1, 0, false},
        {"before a second passes", 3, 60, 0.95f, 3, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Begin({0});
        // Both settings go in before End(), so they are in place when the level starts.
        lm->timer = c.timer;
        lm->alarmTimeLess = c.alarmTimeLess;
        End();
        Play();
        Run(c.seconds);
        EXPECT_EQ(lm->currentTimer, c.left);
        EXPECT_EQ(Played("alarm"), c.alarms);
        EXPECT_EQ(Played("timeup"), c.timeUps);
        EXPECT_EQ(!player->isPlaying(), c.dead);
        EXPECT_EQ(gm->State, c.dead ? GameState::Dead : GameState::Playing);
        // The fallback of 3 covers the cases without a death, where the key may not have been
        // written.
        EXPECT_EQ(Prefs::GetInt("Lives", 3), c.dead ? 2 : 3);
    }
}

TEST_F(LevelManagerTest, CountdownStandsStillWhenPausedAndStopsForGoodAtTheFinish) {
    Begin({0});
    End();
    Play();
    Run(1.05f);
    EXPECT_EQ(lm->currentTimer, 119);
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_EQ(lm->currentTimer, 119);
    Time::SetTimeScale(1);
    // The 0.05 s gathered before the pause still counts, so one more second is enough to reach
    // 118.
    Run(1);
    EXPECT_EQ(lm->currentTimer, 118);
    gm->GameFinish();
    Run(3);
    EXPECT_EQ(lm->currentTimer, 118);
}

TEST_F(LevelManagerTest, NoCheckpointsNoStartAndNoReturn) {
    // An empty list leaves no start to move to, so the player stays at 7 and the current index is
    // -1. The same lack makes the return below do nothing.
    Begin({}, 7);
    End();
    Play();
    EXPECT_EQ(lm->CurrentCheckpointIndex(), -1);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 7);
    lm->KillPlayer();
    gm->GotoCheckPoint();
    EXPECT_FALSE(player->isPlaying()) << "nowhere to return to";
}

}  // namespace
}  // namespace ch
