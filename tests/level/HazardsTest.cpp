/*
 * Exercises the things that hurt or throw the player, mostly as shipped prefabs, and the map
 * loading that gives moving parts their waypoints and sizes. HazardsTest empties the shared logs
 * and lays a floor; its helpers spawn a prefab or a started player. Some tests then let physics
 * find the contact, while others call a trigger handler directly with the player's box, so that
 * position and timing are under their control. Results are read from health, velocity, active
 * state and the logs. Times are counted in frames, 60 to a second.
 */
#include <string>

#include "flow/SoundManager.hpp"
#include "level/ChasingStone.hpp"
#include "level/FlameFire.hpp"
#include "level/KillPlayerOnTouch.hpp"
#include "level/SimplePathedMoving.hpp"
#include "level/Spring.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "motion/MotionWorld.hpp"
#include "motion/PlatformController.hpp"
#include "motion/Player.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/scene/PrefabLibrary.hpp"
#include "platform/scene/SceneManager.hpp"
#include "support/TempDir.hpp"

namespace ch::test {
namespace {

// Stands for an enemy: something on the layer "Enemies" that can be hurt.
struct EnemyStandIn final : Behaviour, ICanTakeDamage {
    int hits = 0;
    // It only counts, so an enemy that goes inactive in the kill zone test was switched off by the
    // zone and not by its own reaction to damage.
    void TakeDamage(float, Vec2, SceneObject&) override { ++hits; }
};

// The shipped prefabs, on a floor at y = 0.
class HazardsTest : public MotionWorld {
protected:
    // The log and the play log are static and outlive a test, so both are emptied before each one.
    HazardsTest() {
        Log::SetEcho(false);
        Log::Clear();
        Audio::ClearPlayLog();
        Solid({-50, -1}, {50, 0});
    }
    static SceneObject& Spawn(const std::string& prefab, Vec2 at) {
        SceneObject* o = PrefabLibrary::Spawn(W(), prefab, {at.x, at.y, 0}, 0);
        EXPECT_NE(o, nullptr) << prefab;
        return *o;
    }
    // The step matters: tests that go on to kill or hurt the player need one that is already
    // playing. It also uses up frame 1, which tests that count frames must allow for.
    static Player& SpawnPlayer(Vec2 feet) {
        Player* p = Spawn("Player", feet).Get<Player>();
        Step();  // started: playing, health full
        return *p;
    }
    static Collider& BoxOf(const Behaviour& b) { return *b.Get<BoxCollider>(); }
    // Searches everything played since the play log was last cleared, so a loop over cases has to
    // clear it for each case.
    static bool Played(const std::string& clip) {
        for (auto& c : Audio::PlayLog())
            if (c.clip == clip) return true;
        return false;
    }
};

TEST_F(HazardsTest, SpringThrowsUpOnlyAPlayerAboveIt) {
    struct Case {
        const char* name;
        float height;  // of the player's feet over the spring's position
        bool bounced;
    };
    for (Case k : {Case{"falling onto it", 0.5f, true}, Case{"at the offset exactly", 0.2f, false},
                   Case{"from the side", 0.1f, false}, Case{"from below", -0.5f, false}}) {
        SCOPED_TRACE(k.name);
        World fresh;
        Audio::ClearPlayLog();
        W().CreateObject("Sound").AddBehaviour<SoundManager>();
        // The spring is 20 units from the player in x, so no contact arises by itself and the
        // direct call below is the only trigger.
        Spring& spring = *Spawn("Spring", {20, 0}).Get<Spring>();
        Player& player = SpawnPlayer({0, k.height});
        player.velocity = {2, -6, 0};
        spring.OnTriggerEnter(BoxOf(player));
        // A bounce replaces the vertical speed and keeps the horizontal one: (2, -6) becomes (2,
        // 15), not (2, 9).
        const Vec3 expected = k.bounced ? Vec3{2, 15, 0} : Vec3{2, -6, 0};
        EXPECT_EQ(player.velocity, expected);
        EXPECT_EQ(spring.Get<Animator>()->IsTriggerSet("push"), k.bounced);
        EXPECT_EQ(Played("spring"), k.bounced);
    }
}

// A playing player loses a life without any switch and one already dead is left alone. Enemies
// need killEnemies and other things killAnything. With killAnything the player is switched off
// instead of killed, while level geometry stays in place.
TEST_F(HazardsTest, KillZoneEndsALifeAndRemovesWhatItsSwitchesSay) {
    enum What { PlayingPlayer, DeadPlayer, Enemy, Crate, Level };
    struct Case {
        What what;
        bool killEnemies, killAnything;
        bool killed, deactivated;
    };
    for (Case k : {Case{PlayingPlayer, false, false, true, false}, Case{DeadPlayer, false, false, false, false},
                   Case{Enemy, false, false, false, false}, Case{Enemy, true, false, false, true},
                   Case{Crate, true, false, false, false}, Case{PlayingPlayer, true, true, false, true},
                   Case{Crate, false, true, false, true}, Case{Level, false, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "case " << k.what << " " << k.killEnemies << k.killAnything);
        World fresh;
        SceneObject* target = nullptr;
        Player* player = nullptr;
        if (k.what == PlayingPlayer || k.what == DeadPlayer) {
            player = &SpawnPlayer({0, 5});
            if (k.what == DeadPlayer) player->Kill();
            target = &player->Owner();
        } else if (k.what == Level) {
            target = &W().CreateObject("LevelGeometry");
            target->layer = Layer("Ground");
            W().BeginBuild();
            StaticShape ground;
            // The ground spans x -10 to 10 and y 4 to 5, so it reaches the zone's position at (0,
            // 5).
            ground.center = {0, 4.5f};
            ground.size = {20, 1};
            target->AddBehaviour<LevelCollider>().shapes = {ground};
            W().EndBuild();
        } else {
            target = &W().CreateObject(k.what == Enemy ? "Enemy" : "Crate");
            target->layer = Layer(k.what == Enemy ? "Enemies" : "Default");
            target->transform.SetLocalPosition(Vec3{0, 5.5f, 0});
            target->AddBehaviour<BoxCollider>();
            if (k.what == Enemy) target->AddBehaviour<EnemyStandIn>();
        }
        // The target gets a frame of its own before the zone exists, so it has started when they
        // first meet.
        Step();
        auto& zone = *Spawn("KillZone", {0, 5}).Get<KillPlayerOnTouch>();
        // The switches are set before the next step, so the first contact already sees them.
        zone.killEnemies = k.killEnemies;
        zone.killAnything = k.killAnything;
        Step(2);
        EXPECT_EQ(!target->ActiveSelf(), k.deactivated);
        if (player) {
            // A dead player is not playing either, so that case expects the same as a kill
            // although the zone did nothing.
            EXPECT_EQ(!player->isPlaying(), k.killed || k.what == DeadPlayer);
        }
        if (k.what == Level) {
            // The collider's parts sit on objects of their own, so the zone could switch off a
            // part while the level object stays active.
            for (auto* part : target->Get<LevelCollider>()->Parts()) EXPECT_TRUE(part->Owner().ActiveInHierarchy());
        }
    }
}

TEST_F(HazardsTest, FlameFiresOnItsRhythmAndHurtsOncePerBurst) {
    FlameFire& flame = *Spawn("FlameJet", {10, 0}).Get<FlameFire>();
    Player& player = SpawnPlayer({-10, 0});
    // A burst every 3 s from when the flame appeared (at time 0), disarmed by the end of its
    // animation some 0.7 s later.
    std::vector<int> starts, ends;
    bool was = false;
    // Spawning the player already ran frame 1, so counting from 2 keeps f equal to the frame
    // number. The bursts at 3 s and 6 s are frames 180 and 360, and 450 ends before a third at
    // 540.
    for (int f = 2; f <= 450; ++f) {
        Step();
        // A change while firing is the end of a burst, any other change is a start.
        if (flame.IsFiring() != was) (was ? ends : starts).push_back(f);
        was = flame.IsFiring();
    }
    EXPECT_EQ(starts, (std::vector<int>{180, 360}));
    ASSERT_EQ(ends.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // 36 to 48 frames are 0.6 to 0.8 s, which leaves room around the length of the animation.
        EXPECT_GE(ends[i] - starts[i], 36) << "burst " << i;
        EXPECT_LE(ends[i] - starts[i], 48) << "burst " << i;
    }
    EXPECT_EQ(player.Health(), 3) << "far away";

    flame.Fire();
    // Contact is reported again for as long as it lasts, so the first report has to use up the
    // burst.
    for (int i = 0; i < 3; ++i) flame.OnTriggerStay(BoxOf(player));
    EXPECT_EQ(player.Health(), 2) << "one hit a burst";
    EXPECT_GT(std::fabs(player.velocity.x), 9) << "thrown by the burst";
    // Firing again arms the flame anew: no frame has passed since the last hit, yet the player
    // loses another life point.
    flame.Fire();
    flame.OnTriggerStay(BoxOf(player));
    EXPECT_EQ(player.Health(), 1);
    flame.Fire();
    flame.Stopped();
    flame.OnTriggerStay(BoxOf(player));
    EXPECT_EQ(player.Health(), 1) << "a burst that ended hurts no one";
}

TEST_F(HazardsTest, StoneFliesStraightAtWhereThePlayerStood) {
    Random::Seed(7);
    Player& player = SpawnPlayer({0, 0});
    SceneObject& onPlayer = Spawn("ChasingStone", {0, 0});
    SceneObject& far = Spawn("ChasingStone", {-3, -4});
    Step();
    const ChasingStone& stone = *far.Get<ChasingStone>();
    // From (-3, -4) to the player at (0, 0) is a 3-4-5 triangle, so the unit direction is (3/5,
    // 4/5). The aim is the player's position, which is the feet.
    EXPECT_NEAR(stone.direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(stone.direction.y, 0.8f, 1e-6f);
    EXPECT_GE(stone.speed, 2);
    EXPECT_LE(stone.speed, 3);
    player.GetTransform().SetPosition({-20, 0, 0});  // it never turns
    const Vec3 start = far.transform.Position();
    Step(30);
    const Vec3 moved = far.transform.Position() - start;
    // 30 frames are 0.5 s; at a speed of 2.5 the stone would move 0.75 in x and 1 in y. The speed
    // is read from the stone because it is drawn at random.
    EXPECT_NEAR(moved.x, stone.speed * 0.5f * 0.6f, 1e-4f);
    EXPECT_NEAR(moved.y, stone.speed * 0.5f * 0.8f, 1e-4f);
    // With no distance to the player there is no direction to normalise, and the stone must not
    // end up at an invalid position.
    EXPECT_EQ(onPlayer.transform.Position(), (Vec3{0, 0, 0})) << "one made on the player stays";
}

TEST_F(HazardsTest, PathedHazardEndsEachLegExactlyOnItsWaypoint) {
    SceneObject& o = W().CreateObject("Saw");
    o.transform.SetLocalPosition({0.1f, 0.7f, 0});
    auto& saw = o.AddBehaviour<SimplePathedMoving>();
    // The leg is the square root of 17 long, about 4.12, and takes some 145.5 frames at a steady
    // 1.7 a second. It does not end on a whole frame, so the last move has to stop at the
    // waypoint.
    saw.localWaypoints = {{0, 0, 0}, {3.2f, -2.6f, 0}};
    saw.speed = 1.7f;
    saw.waitTime = 0.5f;
    Step();
    const Vec3 end = saw.GlobalWaypoints()[1];
    int frames = 1;
    // Entry 1 stops being the end point once the leg is finished, which marks the frame of
    // arrival. The limit of 300 keeps a saw that never arrives from hanging the test.
    while (saw.GlobalWaypoints()[1] == end && frames < 300) {
        Step();
        ++frames;
    }
    EXPECT_EQ(o.transform.Position(), end);
    // The wait of 0.5 s is 30 frames: the saw still stands after 29 and has left after the next
    // one.
    Step(29);
    EXPECT_EQ(o.transform.Position(), end) << "waits there";
    Step();
    EXPECT_NE(o.transform.Position(), end);
}

// A map sets waypoints from a JSON list in a string property, or from a polyline it names; a
// rectangle gives a platform and a kill zone their size.
TEST(MapParts, WaypointsAndSizesComeFromTheMap) {
    Log::SetEcho(false);
    Log::Clear();
    SceneManager::LoadList(Paths::Data("scenes.json"));
    World world;
    // Loading returns an error text, so an empty string means success.
    ASSERT_EQ(SceneManager::LoadMapNow(world, std::string(CINDER_TEST_DIR) + "/data/maps/MovingParts.tmj"), "");
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    world.Step();
    auto* lift = world.FindObject("Lift")->Get<PlatformController>();
    ASSERT_EQ(lift->localWaypoints.size(), 2u);
    EXPECT_EQ(lift->localWaypoints[1], (Vec3{0, 4, 0}));
    EXPECT_EQ(lift->Get<BoxCollider>()->size, (Vec2{3, 1}));
    // Local waypoints are relative to the object: the lift starts at (10, 3), and its second point
    // (0, 4) lies at (10, 7) in the world.
    EXPECT_EQ(lift->GlobalWaypoints()[0], (Vec3{10, 3, 0}));
    auto* saw = world.FindObject("Saw")->Get<SimplePathedMoving>();
    ASSERT_EQ(saw->GlobalWaypoints().size(), 3u);
    EXPECT_EQ(saw->GlobalWaypoints()[1], (Vec3{44, 3, 0}));
    EXPECT_EQ(saw->GlobalWaypoints()[2], (Vec3{44, 5, 0}));
    EXPECT_EQ(world.FindObject("Pit")->Get<BoxCollider>()->size, (Vec2{2, 1.5f}));

    TempDir dir;
    // The map itself is well formed; only the list inside the localWaypoints string is cut off in
    // the middle.
    std::string bad = R"({"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 4, "height": 4,
        "tilewidth": 32, "tileheight": 32, "infinite": false, "tilesets": [], "layers": [{"id": 1, "type": "objectgroup",
        "name": "Objects", "visible": true, "opacity": 1, "x": 0, "y": 0, "objects": [{"id": 1, "name": "Broken",
        "type": "MovingPlatform", "x": 0, "y": 0, "width": 96, "height": 32, "rotation": 0, "visible": true,
        "properties": [{"name": "localWaypoints", "type": "string", "value": "[[0, 0], [6"}]}]}]})";
    Log::Clear();
    // One unreadable field does not fail the map: loading succeeds, and the log names the map,
    // object, behaviour and field.
    ASSERT_EQ(SceneManager::LoadMapNow(world, dir.Write("bad.tmj", bad)), "");
    EXPECT_TRUE(
        Log::Contains("bad.tmj: object 'Broken': PlatformController: field 'localWaypoints': expected a list, or a "
                      "string holding a JSON list"));
}

}  // namespace
}  // namespace ch::test
