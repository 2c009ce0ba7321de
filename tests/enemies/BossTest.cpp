// The three bosses and the arena gate on their arena maps: hits, the finish, each boss's rhythm,
// and what a death outside the arena does to the gate and the boss.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "enemies/BOSS_1.hpp"
#include "enemies/BOSS_2.hpp"
#include "enemies/BOSS_3.hpp"
#include "enemies/BossArena.hpp"
#include "enemies/CloseGateBoss.hpp"
#include "enemies/HealthBarEnemy.hpp"
#include "platform/physics/Collider.hpp"
#include "support/TempDir.hpp"

namespace ch::test {
namespace {

using Json = nlohmann::json;

// The tests read states such as "Waiting" or "Hunting" from this JSON, which the behaviour fills
// in itself.
Json Report(const Behaviour& b) {
    Json j = Json::object();
    b.ReportObject(j);
    return j;
}

TEST_F(BossArena, EveryHitCostsTheSameAndTheTenthFinishesTheLevelOnce) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("boss " + std::to_string(n));
        Load(ArenaPath(n));
        Boss& boss = TheBoss<Boss>();
        player().GodMode = true;
        PlaceFeet(player(), 5);
        PlayByName(boss);
        HealthBarEnemy* bar = boss.HealthBar.Get();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->Owner().ActiveInHierarchy()) << "the bar is on screen during the fight";
        // Each of the nine hits costs 10 whatever its damage, 0 and 1000 included, so 100 - 9 * 10
        // leaves 10 and the bar shows a tenth.
        const float damages[] = {0, 1, 1000, 3, 0.5f, 50, 1, 1, 2};
        for (float d : damages) {
            Hit(boss, d);
            Frames(1);
        }
        EXPECT_FLOAT_EQ(boss.health, 10);
        EXPECT_FLOAT_EQ(bar->Fraction(), 0.1f);
        EXPECT_FALSE(boss.isDead());
        EXPECT_EQ(gm()->State, GameState::Playing);
        // Taken just before the kill, as the height the flyer's fall is measured from.
        const float fallFrom = Y(boss);

        // Even damage 0 takes the last 10. No frame is stepped until after the next Hit, so all
        // that is checked in between must already be set when TakeDamage returns.
        Hit(boss, 0);
        EXPECT_TRUE(boss.isDead());
        EXPECT_EQ(gm()->State, GameState::Finish) << "in the frame of the killing hit";
        Json r = Report(boss);
        EXPECT_EQ(r["state"], "Dead");
        EXPECT_EQ(r["isDead"], true);
        EXPECT_FLOAT_EQ(r["health"].get<float>(), 0);
        EXPECT_FALSE(bar->Owner().ActiveInHierarchy());
        EXPECT_FALSE(boss.Get<BoxCollider>()->Enabled());
        Hit(boss, 10);
        Run(2);
        EXPECT_FLOAT_EQ(boss.health, 0) << "a dead boss ignores hits";
        EXPECT_EQ(Played("levelfinished"), 1) << "the level is finished once";
        EXPECT_EQ(Played("boss_dead"), 1);
        // The killing hit sounds as boss_dead and the eleventh is silent, which leaves the first
        // nine.
        EXPECT_EQ(Played("boss_hit"), 9);
        if (n == 3)
            EXPECT_LT(Y(boss), fallFrom - 2) << "the flyer falls";
        else
            EXPECT_FLOAT_EQ(Y(boss), fallFrom) << "the others stay where they died";
    }
}

TEST_F(BossArena, WalkerWaitsForPlayThenWalksAtThePlayerAndStrikesAfterItsWindUp) {
    Load(ArenaPath(1));
    auto& boss = TheBoss<BOSS_1>();
    // Also compared after the second Load below, which relies on the player starting both loads
    // with the same health.
    const int full = player().Health();
    // In its strike circle, but not played yet: nothing.
    PlaceFeet(player(), 24);
    Run(3);
    EXPECT_FLOAT_EQ(X(boss), 26);
    EXPECT_EQ(player().Health(), full);
    EXPECT_EQ(Played("boss_strike"), 0);
    EXPECT_EQ(Report(boss)["state"], "Waiting");

    // Six units to its left: it walks there at 1 unit/s, facing left; then to its right.
    PlaceFeet(player(), 20);
    PlayByName(boss);
    const float x0 = X(boss);
    Run(1);
    // One second at 1 unit/s takes it from 26 to 25; the tolerance is a little over one frame of
    // walking, 1/60 unit.
    EXPECT_NEAR(X(boss), x0 - 1, 0.02f);
    EXPECT_GT(boss.GetTransform().LocalScale().x, 0);
    EXPECT_EQ(Report(boss)["state"], "Hunting");
    PlaceFeet(player(), X(boss) + 6);
    Run(1);
    // The way back ends where the first leg began, so the errors of both legs add up and the
    // tolerance is doubled.
    EXPECT_NEAR(X(boss), x0, 0.04f);
    EXPECT_LT(boss.GetTransform().LocalScale().x, 0);

    // The strike's blow lands exactly 0.1 s after it began, for 2 health.
    Load(ArenaPath(1));
    auto& again = TheBoss<BOSS_1>();
    // Far away at Play, so that no strike can begin before the player is put into the circle.
    PlaceFeet(player(), 5);
    PlayByName(again);
    Frames(2);
    PlaceFeet(player(), 24);
    int began = -1, landed = -1;
    // Notes the first frame with the strike's sound and the first with health lost, and gives up
    // after one second.
    for (int f = 0; f < 60 && landed < 0; ++f) {
        Frames(1);
        if (began < 0 && Played("boss_strike") == 1) began = f;
        if (player().Health() < full) landed = f;
    }
    ASSERT_GE(began, 0);
    // 0.1 s is 6 frames of 1/60 s.
    EXPECT_EQ(landed - began, 6);
    EXPECT_EQ(player().Health(), full - 2);

    // Held in the circle, it strikes every 1 to 3 s.
    player().GodMode = true;
    std::vector<int> strikes;
    for (int f = 0; f < 20 * 60; ++f) {
        // The boss keeps walking at the player, so the player is put back two units to its left
        // before each frame.
        PlaceFeet(player(), X(again) - 2);
        const int before = Played("boss_strike");
        Frames(1);
        if (Played("boss_strike") > before) strikes.push_back(f);
    }
    // Six gaps of 181 frames take 1086 of the 1200 frames, so seven strikes fit even at the
    // slowest pace if the first comes early.
    ASSERT_GE(strikes.size(), 7u);
    for (size_t i = 1; i < strikes.size(); ++i) {
        // 1 s is 60 frames and 3 s is 180; the upper bound allows one more for a wait that runs
        // out between two frames.
        EXPECT_GE(strikes[i] - strikes[i - 1], 60) << "strike " << i;
        EXPECT_LE(strikes[i] - strikes[i - 1], 181) << "strike " << i;
    }
}

TEST_F(BossArena, AWalkerKilledDuringItsWindUpNeverLandsTheBlow) {
    Load(ArenaPath(1));
    auto& boss = TheBoss<BOSS_1>();
    PlaceFeet(player(), 5);
    PlayByName(boss);
    PlaceFeet(player(), 24);
    for (int f = 0; f < 30 && Played("boss_strike") == 0; ++f) Frames(1);
    ASSERT_EQ(Played("boss_strike"), 1);
    // Two frames into the wind-up of six, the blow is still to come.
    Frames(2);
    for (int i = 0; i < 10; ++i) Hit(boss);
    ASSERT_EQ(gm()->State, GameState::Finish);
    // Read after the kill, so that only health lost to a blow from the dead boss would show.
    const int health = player().Health();
    Run(3);
    EXPECT_EQ(player().Health(), health);
    EXPECT_EQ(Played("boss_strike"), 1);
}

TEST_F(BossArena, TouchingAWalkerThrowsThePlayerOffAndAStompPushesAwayFromItsFace) {
    struct Case {
        const char* name;
        float playerY;   // above the boss's feet: a stomp
        float facing;    // the boss's local scale x
        int damage;      // DamageToPlayer
        float pushX;     // the player's x velocity after it
        int healthLost;  // by the player
        float bossLost;  // by the boss
    };
    const Case cases[] = {
        {"a side contact with no damage still throws the player off", kGround, 1, 0, -10, 0, 0},
        {"a side contact with damage", kGround, 1, 1, -10, 1, 0},
        {"a stomp on a boss facing left", kGround + 1, 1, 1, -4, 0, 10},
        {"a stomp on a boss facing right", kGround + 1, -1, 1, 4, 0, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Load(ArenaPath(1));
        auto& boss = TheBoss<BOSS_1>();
        boss.canBeKillOnHead = true;
        // The stomp cases expect the x of this push, with its sign taken from the facing: scale x
        // 1 gives -4 and -1 gives 4.
        boss.pushPlayer = {4, 10};
        boss.DamageToPlayer = k.damage;
        boss.GetTransform().SetLocalScale({k.facing, 1, 1});
        PlaceFeet(player(), 5);
        Run(0.5f);  // past the contact rule's repeat interval
        PlaceFeet(player(), X(boss) - 0.5f, k.playerY);
        player().velocity = {0, 0, 0};
        const int health = player().Health();
        // Calling the handler directly gives exactly one contact, and no frame passes in which
        // movement could change the velocity before it is checked.
        boss.OnTriggerStay(*player().Get<BoxCollider>());
        EXPECT_FLOAT_EQ(player().velocity.x, k.pushX);
        EXPECT_EQ(health - player().Health(), k.healthLost);
        // The boss starts at 100, so a stomp that counts as a hit shows as 10 lost.
        EXPECT_FLOAT_EQ(100 - boss.health, k.bossLost);
    }
}

TEST_F(BossArena, ThrowerThrowsOneStoneAtPlayAndEveryTwoToFourSeconds) {
    Load(ArenaPath(2));
    auto& boss = TheBoss<BOSS_2>();
    player().GodMode = true;
    PlaceFeet(player(), 5);
    Run(3);
    EXPECT_EQ(Count("BossStone"), 0) << "nothing before Play";
    PlayByName(boss);
    PlayByName(boss);  // a trigger entered twice: still one chain of throws
    EXPECT_EQ(Report(boss)["state"], "Throwing");
    // Holds instance ids, so a stone seen in many frames counts once and one that has since
    // vanished still counts.
    std::set<int> stones;
    // Looks at the world after each single frame, so a stone that lives only briefly is not
    // overlooked.
    auto watch = [&](float seconds) {
        for (int f = 0; f < std::lround(seconds * 60); ++f) {
            Frames(1);
            for (auto* o : world_->Objects())
                if (o->prefab == "BossStone") stones.insert(o->InstanceId());
        }
    };
    watch(0.5f);
    EXPECT_EQ(stones.size(), 1u) << "the first throw begins with Play";
    watch(29.5f);
    // Over 30 s, pauses of 4 s give throws at 0, 4 and so on up to 28, which is 8; pauses of 2 s
    // give 16, counting one right at the end.
    EXPECT_GE(stones.size(), 8u);
    EXPECT_LE(stones.size(), 16u);
    EXPECT_EQ(Played("boss_throw"), static_cast<int>(stones.size())) << "one stone a throw";

    for (int i = 0; i < 10; ++i) Hit(boss);
    ASSERT_EQ(gm()->State, GameState::Finish);
    const size_t thrown = stones.size();
    watch(5);
    EXPECT_EQ(stones.size(), thrown) << "no stone after its death";

    // Killed during the wind-up of a throw: the stone stays in its hand.
    Load(ArenaPath(2));
    auto& second = TheBoss<BOSS_2>();
    PlayByName(second);
    // The throw begins with Play, so five frames later it is under way with no stone released yet.
    Frames(5);
    for (int i = 0; i < 10; ++i) Hit(second);
    Run(2);
    EXPECT_EQ(Count("BossStone"), 0);
}

TEST_F(BossArena, ThrowingEndsWhenAPauseEndsOutOfPlayUntilPlayIsCalledAgain) {
    Load(ArenaPath(2));
    auto& boss = TheBoss<BOSS_2>();
    player().GodMode = true;
    PlaceFeet(player(), 5);
    PlayByName(boss);
    Run(0.5f);
    gm()->State = GameState::Dead;
    // This reaches 5 s after Play, so even the longest pause of 4 s has run out while the state
    // was Dead. The 10 s of play that follow would show at least two more throws if the chain had
    // survived.
    Run(4.5f);
    gm()->State = GameState::Playing;
    Run(10);
    EXPECT_EQ(Played("boss_throw"), 1);
    EXPECT_EQ(Report(boss)["state"], "Idle");
    boss.Stop();  // what the gate does when the player comes back outside the arena
    PlayByName(boss);
    Run(0.5f);
    EXPECT_EQ(Played("boss_throw"), 2);
}

TEST_F(BossArena, FlyerPatrolsDivesAfterPlayAndRetreatsAtDoubleSpeed) {
    Load(ArenaPath(3));
    auto& boss = TheBoss<BOSS_3>();
    player().GodMode = true;
    PlaceFeet(player(), 24);
    const float startX = X(boss);
    bool dived = false, moved = false;
    // 12 s is longer than the longest wait for a dive, 10 s, so a dive timer already running
    // before Play would show here.
    for (int f = 0; f < 12 * 60; ++f) {
        Frames(1);
        dived |= boss.Diving();
        moved |= X(boss) != startX;
    }
    EXPECT_FALSE(dived) << "no dive before Play";
    EXPECT_TRUE(moved) << "it patrols from the start";

    PlayByName(boss);
    int first = -1;
    for (int f = 0; f < 11 * 60 && first < 0; ++f) {
        Frames(1);
        // f counts from 0, so f + 1 is the number of frames stepped since Play.
        if (boss.Diving()) first = f + 1;
    }
    EXPECT_GE(first, 5 * 60);
    EXPECT_LE(first, 10 * 60 + 1);
    EXPECT_EQ(Played("boss_dive"), 1);
    EXPECT_EQ(Report(boss)["state"], "Dive");
    Vec2 at = boss.GetTransform().Position().xy();
    Frames(1);
    // The dive may have ended in the frame just stepped, and then the distance would not be that
    // of a dive at 8 units/s.
    if (boss.Diving()) {
        EXPECT_NEAR(Vec2::Distance(at, boss.GetTransform().Position().xy()), 8.f / 60, 1e-3f);
    }
    for (int f = 0; f < 5 * 60 && boss.Diving(); ++f) Frames(1);
    ASSERT_TRUE(boss.Retreating()) << "it turns back once it reached the player";
    EXPECT_LT(Vec2::Distance(boss.GetTransform().Position().xy(), player().GetTransform().Position().xy()), 0.25f);
    at = boss.GetTransform().Position().xy();
    Frames(1);
    // 6 units/s is 0.1 unit a frame against about 0.133 in the dive, so the tolerance of 0.001
    // tells the two apart.
    EXPECT_NEAR(Vec2::Distance(at, boss.GetTransform().Position().xy()), 6.f / 60, 1e-3f);

    // Hit during the next dive, it breaks off at once.
    for (int f = 0; f < 15 * 60 && !boss.Diving(); ++f) Frames(1);
    ASSERT_TRUE(boss.Diving());
    Hit(boss);
    // Checked without a step in between: the hit itself must switch from dive to retreat.
    EXPECT_FALSE(boss.Diving());
    EXPECT_TRUE(boss.Retreating());
}

TEST_F(BossArena, HitsNeverStackUpDivesOfTheFlyer) {
    Load(ArenaPath(3), 7);
    auto& boss = TheBoss<BOSS_3>();
    // One hit every 90 frames makes 40 hits in 3600 frames, 400 health at 10 each, which the usual
    // 100 would not survive.
    boss.health = 10000;
    player().GodMode = true;
    PlaceFeet(player(), 24);
    PlayByName(boss);
    std::vector<int> dives;
    bool was = false;
    for (int f = 0; f < 60 * 60; ++f) {
        // Hits come every 1.5 s, well inside the shortest wait of 5 s. If each hit started a
        // further wait for a dive, dives would follow one another too closely.
        if (f % 90 == 45) Hit(boss);
        Frames(1);
        // Only the change from not diving to diving is noted, so a dive lasting many frames is one
        // entry.
        if (boss.Diving() && !was) dives.push_back(f);
        was = boss.Diving();
    }
    ASSERT_GE(dives.size(), 2u);
    for (size_t i = 1; i < dives.size(); ++i) EXPECT_GE(dives[i] - dives[i - 1], 5 * 60) << "dive " << i;
}

TEST_F(BossArena, AFlyerWithoutADivingSpeedIsRefusedAtLoad) {
    Json map = Json::parse(std::ifstream(ArenaPath(3)));
    for (auto& layer : map["layers"])
        if (layer["type"] == "objectgroup")
            for (auto& o : layer["objects"]) {
                // The value is added to a copy of the real map, so this field is what the load
                // objects to.
                if (o["type"] == "Boss3")
                    o["properties"].push_back({{"name", "speedAttack"}, {"type", "float"}, {"value", 0}});
                if (o["type"] == "LevelRig") o.erase("properties");  // its music is a path relative to the map
            }
    TempDir dir;
    // The copy keeps its tileset through an absolute path.
    map["tilesets"][0]["source"] = std::string(CINDER_DATA_DIR) + "/tiles/terrain.tsj";
    const std::string path = dir.Write("still.tmj", map.dump());
    // Built by hand because Load asserts that nothing was logged as an error, and here one error
    // is the expected result.
    world_ = std::make_unique<World>();
    ASSERT_EQ(SceneManager::LoadMapNow(*world_, path), "");
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::Contains("still.tmj: object 'Boss': BOSS_3: field 'speedAttack': must be above 0"))
        << FirstError();
    // The refused 0 leaves the default of 8 in place, and the boss still exists.
    EXPECT_FLOAT_EQ(world_->FindFirst<BOSS_3>()->speedAttack.value, 8);
}

TEST_F(BossArena, GateShutsBehindThePlayerAndOpensForARespawnOutside) {
    Load(ArenaPath(1));
    auto& gate = TheBoss<CloseGateBoss>();
    auto& boss = TheBoss<BOSS_1>();
    SceneObject& door = *gate.TheGate.Get();
    // Open, the door hangs 3 units above the floor; shut, it stands on it at x 14.
    EXPECT_FLOAT_EQ(door.transform.Position().y, kGround + 3);
    // Puts the player inside and returns the frames stepped until the gate is shut. The field
    // close is set in the very first frame, while Closed() and the report turn true only once the
    // door has come down.
    auto enter = [&] {
        PlaceFeet(player(), 16.2f);
        int frames = 0;
        for (; frames < 60 && !gate.Closed(); ++frames) {
            Frames(1);
            if (frames == 0) {
                EXPECT_TRUE(gate.close);
            }
            if (!gate.Closed()) {
                EXPECT_EQ(Report(gate)["closed"], false);
            }
        }
        return frames;
    };
    const int frames = enter();
    // The door covers its 3 units in about half a second, 30 frames.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 30);
    EXPECT_EQ(Report(gate)["closed"], true);
    EXPECT_EQ(door.transform.Position(), (Vec3{14, kGround, 0}));
    EXPECT_EQ(Report(boss)["state"], "Hunting") << "the gate plays its boss";
    // Takes 30 of the 100 health, so that the last check can tell a boss that was merely stopped
    // from one that was reset.
    for (int i = 0; i < 3; ++i) Hit(boss);

    LevelManager::Instance()->KillPlayer();
    Run(1.5f);
    EXPECT_TRUE(gate.Closed()) << "shut while the player is dead";
    gm()->GotoCheckPoint();
    Frames(1);
    EXPECT_FALSE(gate.close) << "the player came back outside the arena";
    EXPECT_EQ(Report(boss)["state"], "Waiting");
    Run(1);
    EXPECT_FLOAT_EQ(door.transform.Position().y, kGround + 3);
    EXPECT_FALSE(gate.Closed());
    EXPECT_FALSE(boss.HealthBar->Owner().ActiveInHierarchy());

    // The respawn must leave the gate ready for a second round: it shuts again and plays the same
    // boss.
    enter();
    EXPECT_TRUE(gate.Closed());
    EXPECT_EQ(Report(boss)["state"], "Hunting");
    EXPECT_FLOAT_EQ(boss.health, 70) << "the boss keeps its health";
}

TEST(HealthBarEnemy, FillShowsTheShareOfHealthLeft) {
    struct Case {
        float max, current, fill;
    };
    World world;
    SceneObject& fill = world.CreateObject("Fill");
    auto& bar = world.CreateObject("Bar").AddBehaviour<HealthBarEnemy>();
    bar.forceGroundSprite = &fill;
    // A negative health gives an empty bar and not a mirrored one, and a maximum of 0 or less
    // gives 0 where a plain division would yield NaN or a negative share.
    for (Case k : {Case{100, 100, 1}, Case{100, 30, 0.3f}, Case{100, -10, 0}, Case{0, 0, 0}, Case{-5, 3, 0}}) {
        bar.maxHealth = k.max;
        bar.currentHealth = k.current;
        // The fill follows only when the world steps; the same bar serves every case, so it has to
        // take up changed values each time.
        world.Step();
        EXPECT_FLOAT_EQ(fill.transform.LocalScale().x, k.fill) << k.max << " " << k.current;
    }
}

}  // namespace
}  // namespace ch::test
