// Launchers and their shots, the spawner's chains, the message zone and the hidden group, from
// their shipped prefabs in small levels built in code, and their references from a tiny map.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "enemies/AutoSpawn.hpp"
#include "enemies/BirdDetectPlayerHelper.hpp"
#include "enemies/DetectMonsterFalling.hpp"
#include "enemies/DetectPlayerAndSendMessage.hpp"
#include "enemies/FishAI.hpp"
#include "enemies/MonsterFishDetect.hpp"
#include "enemies/MonsterIV.hpp"
#include "enemies/MonsterTriggerHelper.hpp"
#include "enemies/PathedProjectile.hpp"
#include "enemies/PathedProjectileSpawner.hpp"
#include "enemies/SpecialsFixture.hpp"
#include "menus/FloatingText.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Random.hpp"
#include "platform/scene/SceneManager.hpp"
#include "support/TempDir.hpp"

namespace ch::test {
namespace {

class Spawners : public SpecialsFixture {
protected:
    // The destination is a bare object that marks a point. It has to be set before End(), because
    // a launcher without one is refused at load.
    PathedProjectileSpawner& Launcher(Vec2 at, Vec2 destination) {
        auto& l = PlaceGet<PathedProjectileSpawner>("Launcher", at);
        SceneObject& d = world().CreateObject("Destination");
        d.transform.SetPosition({destination.x, destination.y, 0});
        l.Destination = &d;
        return l;
    }
    // The list can hold shots that have already ended, so callers look for Flying().
    std::vector<PathedProjectile*> Shots() {
        std::vector<PathedProjectile*> out;
        for (auto* p : world().FindAll<PathedProjectile>()) out.push_back(p);
        return out;
    }
    // The pause sets both bounds: with the default 0.5 the waits lie between 0.5 and 1 s. Tests
    // choose their run times from the upper bound.
    AutoSpawn& Spawner(Vec2 at, int max, float pause = 0.5f) {
        auto& s = PlaceGet<AutoSpawn>("AutoSpawner", at);
        s.maxItemsSpawned = max;
        s.TimeMin = pause;
        s.TimeMax = 2 * pause;
        return s;
    }
};

TEST_F(Spawners, LauncherFiresOnItsRhythmOnlyWhileInPlay) {
    Specials();
    auto& launcher = Launcher({0, 1}, {-8, 1});  // the prefab: fireRate 1, speed 4
    End();
    Run(2);
    EXPECT_EQ(launcher.ShotsFired(), 0) << "not yet in play";
    gm->StartGame();
    Frames(1);
    EXPECT_EQ(launcher.ShotsFired(), 1) << "the first shot on the first frame in play";
    EXPECT_EQ(Played("launch"), 1);
    int most = 0;
    // The number of shots in flight changes as they leave and arrive, so it is sampled on each
    // frame to catch the peak.
    for (int i = 0; i < 6 * 60; ++i) {
        Frames(1);
        most = std::max(most, launcher.ShotsAlive());
    }
    // 8 units at 4 units/s, one a second: the third leaves as the first arrives.
    EXPECT_GE(most, 2);
    EXPECT_LE(most, 3);
    // One shot at the start and one for each of the 6 seconds make 7, with one of slack for where
    // the frames fall.
    EXPECT_NEAR(launcher.ShotsFired(), 7, 1);
    EXPECT_EQ(gm->Point, 0) << "a shot that arrives pays nothing";

    gm->GameOver();
    const int fired = launcher.ShotsFired();
    // 3 s is longer than the 2 s flight, so a shot sent before the player died cannot still be
    // alive at the check.
    Run(3);
    EXPECT_EQ(launcher.ShotsFired(), fired) << "none while the player is dead";
    EXPECT_EQ(launcher.ShotsAlive(), 0);
    // Only the state is set, with no call to the launcher or a new start, so the next shot proves
    // that the launcher watches the state itself.
    gm->State = GameState::Playing;
    Frames(1);
    EXPECT_EQ(launcher.ShotsFired(), fired + 1) << "resumes by itself";
}

TEST_F(Spawners, AShotDownedByThePlayerPaysItsPointsAndAStrikeNone) {
    Specials();
    auto& launcher = Launcher({0, 1}, {-8, 1});
    End();
    Play();
    Run(1.5f);
    ASSERT_EQ(launcher.ShotsAlive(), 1);
    PathedProjectile* shot = nullptr;
    for (auto* p : Shots())
        if (p->Flying()) shot = p;
    ASSERT_NE(shot, nullptr);
    Shoot(shot->Owner());
    Frames(3);
    EXPECT_FALSE(shot->Flying());
    EXPECT_EQ(gm->Point, 100);
    EXPECT_EQ(Played("break"), 1);
    EXPECT_EQ(world().FindAll<FloatingText>().size(), 1u);

    Run(1);
    // The launcher sends its copies out again, so the flying shot is looked up anew. If none
    // flies, the pointer still names the one that was shot down and the assert below stops the
    // test.
    for (auto* p : Shots())
        if (p->Flying()) shot = p;
    ASSERT_TRUE(shot->Flying());
    // The same shot ends by a direct strike from the player this time, and the score has to stay
    // at the 100 earned before.
    Strike(*shot, *player);
    EXPECT_FALSE(shot->Flying());
    EXPECT_EQ(gm->Point, 100) << "only the player's shots earn points";
}

TEST_F(Spawners, AShotWhoseDestinationRunsAwayEndsAfterItsLifetime) {
    Specials();
    auto& launcher = Launcher({0, 1}, {-8, 1});
    End();
    Play();
    Run(1);
    // A rate of 100 s keeps further shots from leaving, so ShotsAlive() speaks for this one alone.
    launcher.fireRate = 100;
    ASSERT_EQ(launcher.ShotsAlive(), 1);
    // The lifetime comes from the distance at launch: 8 / 4 + 1 = 3 s. Worked out from the new
    // distance it would be about 250 s, and the shot would outlive the two runs below, which add
    // up to 3 s.
    launcher.Destination->transform.SetPosition({-1000, 1, 0});
    Run(2.6f);
    EXPECT_EQ(launcher.ShotsAlive(), 1);
    Run(0.4f);
    EXPECT_EQ(launcher.ShotsAlive(), 0) << "8 units over 4 units/s, and a second more";
}

TEST_F(Spawners, LauncherDataThatCannotFireIsRefusedAtLoad) {
    struct Case {
        const char* name;
        float speed, fireRate;
        bool destination;
        const char* error;
    };
    const Case cases[] = {
        {"no speed", 0, 1, true, "Launcher 'L': field 'speed' must be above 0"},
        {"a negative rate", 4, -1, true, "Launcher 'L': field 'fireRate' must be above 0"},
        {"no destination", 4, 1, false, "Launcher 'L': field 'Destination' is not set"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Specials();
        auto& l = Launcher({0, 1}, {-8, 1});
        // Renamed before End(), since the load check puts the name into its message and the count
        // below searches for it.
        l.Owner().name = "L";
        l.speed = k.speed;
        l.fireRate = k.fireRate;
        if (!k.destination) l.Destination.Reset();
        End();
        Play();
        Run(3);
        EXPECT_TRUE(Log::Contains(k.error));
        // Exactly one error after 3 s in play: the fault is reported once, not on every frame or
        // at every missed shot.
        EXPECT_EQ(Errors("'L'"), 1);
        EXPECT_EQ(l.ShotsFired(), 0);
    }
}

TEST_F(Spawners, AFastLauncherIsSlowedAndKeepsAtMostSixteenShots) {
    Specials();
    // 40 units at the prefab's speed of 4 take 10 s, so no shot arrives during the test and they
    // pile up to the limit. Ten a second for 4 s would otherwise make about 40.
    auto& l = Launcher({0, 1}, {-40, 1});
    l.fireRate = 0.01f;
    End();
    Play();
    // The value given, 0.01, is raised to the minimum at load. The ten or so shots in the next
    // second show a gap of about 0.1 s.
    EXPECT_EQ(l.fireRate, PathedProjectileSpawner::kMinRate);
    Run(1);
    EXPECT_NEAR(l.ShotsFired(), 10, 1);
    Run(3);
    EXPECT_EQ(l.ShotsAlive(), PathedProjectileSpawner::kMaxShots);
    EXPECT_EQ(static_cast<int>(Shots().size()), PathedProjectileSpawner::kMaxShots) << "copies kept and sent again";
}

TEST_F(Spawners, ReferencesTheDataMustGiveAreReportedAtLoad) {
    // Each object with its reference left out: one error naming it and the field, and it stays still.
    struct Case {
        const char* prefab;
        const char* part;  // the object whose field is cleared
        const char* error;
    };
    const Case cases[] = {
        {"Bird", "Zone", "BirdDetectPlayerHelper 'Thing/Zone': field 'bird' is not set"},
        {"LeapingFish", "Zone", "MonsterFishDetect 'Thing/Zone': field 'monster' is not set"},
        {"RopeMonster", ".", "DetectMonsterFalling 'Thing': field 'monsterIV' is not set"},
        {"RopeMonster", "Creature", "MonsterIV 'Thing/Creature': field 'linePoint' is not set"},
        {"AutoSpawner", ".", "AutoSpawner 'Thing': field 'SpawnObjects' is empty"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        NewWorld();
        Specials();
        SceneObject& o = Place(k.prefab, {0, 6}, "Thing");
        SceneObject* part = std::string(k.part) == "." ? &o : o.FindChild(k.part);
        ASSERT_NE(part, nullptr);
        // One loop serves all the cases: a cast to a type that the behaviour does not have gives
        // null, so only the fields present on the chosen part are cleared.
        for (auto& b : part->Behaviours()) {
            if (auto* d = dynamic_cast<BirdDetectPlayerHelper*>(b.get())) d->bird.Reset();
            if (auto* d = dynamic_cast<MonsterFishDetect*>(b.get())) d->monster.Reset();
            if (auto* d = dynamic_cast<DetectMonsterFalling*>(b.get())) d->monsterIV.Reset();
            if (auto* m = dynamic_cast<MonsterIV*>(b.get())) m->linePoint.Reset();
            if (auto* a = dynamic_cast<AutoSpawn*>(b.get())) {
                a->SpawnObjects.clear();
                // The chain is started on purpose. Without it no Walker would appear anyway, and
                // the count at the end would prove nothing about the empty list.
                a->autoSpawn = true;
            }
        }
        End();
        Play();
        EXPECT_TRUE(Log::Contains(k.error));
        // The closing quote is left out so that both 'Thing' and 'Thing/Zone' match, and an extra
        // error from any part of the object would show.
        EXPECT_EQ(Errors("'Thing"), 1);
        const Vec3 at = o.transform.Position();
        // The player is put right below the object, where a working one could react, before
        // checking that it has not moved.
        PlayerAt({0, 3});
        Run(2);
        EXPECT_EQ(o.transform.Position(), at);
        EXPECT_EQ(Count("Walker"), 0);
    }
}

TEST_F(Spawners, SpawnerChainsReleaseTheirCountAndPlayAddsOne) {
    struct Case {
        int max;
        int released;
    };
    // A maximum of 0 still releases one, just as 1 does, because the limit ends the chain only
    // after a release.
    for (Case k : {Case{7, 7}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(k.max);
        NewWorld();
        Specials();
        auto& s = Spawner({10, 0}, k.max);
        s.autoSpawn = true;
        End();
        Play();
        // Seven releases with waits of at most 1 s take about 7 s, so 20 s also leaves time for a
        // surplus one to show.
        Run(20);
        EXPECT_EQ(s.counter, k.released);
        EXPECT_EQ(Count("Walker"), k.released);
        EXPECT_EQ(Played("portal"), k.released);
        // The counter already stands at its limit, so the new chain makes a single release and
        // ends. The 2 s that follow cover the longest wait.
        s.Play();
        Run(2);
        EXPECT_EQ(s.counter, k.released + 1) << "counter is not reset: one more";
    }
}

TEST_F(Spawners, SpawnerStartedBeforePlayWaitsAndStopsAtTheFinish) {
    Specials();
    auto& s = Spawner({10, 0}, 5);
    s.autoSpawn = true;
    End();
    Run(3);
    EXPECT_EQ(s.counter, 0) << "waits while the level is not in play";
    gm->StartGame();
    Run(3);
    const int before = s.counter;
    // The waits are random, so only a lower bound is checked here; the exact value is kept to
    // compare with after the pause.
    EXPECT_GE(before, 1);
    gm->GameOver();
    Run(3);
    EXPECT_EQ(s.counter, before) << "waits while the player is dead";
    gm->State = GameState::Playing;
    // At most four releases are left, each after 1 s or less, so 10 s is enough for the chain to
    // complete.
    Run(10);
    EXPECT_EQ(s.counter, 5) << "the whole chain";
    // The finish comes before another frame runs, so the chain just started is dropped before its
    // first release and the counter stays at 5.
    s.Play();
    gm->GameFinish();
    Run(3);
    EXPECT_EQ(s.counter, 5) << "ends at the finish";
}

TEST_F(Spawners, SpawnerIsBoundedAliveAndInAll) {
    Specials();
    // The maximum of 100 and the tiny pauses keep the chain's own settings from being what stops
    // it, so the limits of the class are reached.
    auto& s = Spawner({10, 0}, 100, 0.01f);
    s.SpawnObjects = {Template("Fish")};  // stays where it is made, alive
    End();
    Play();
    // autoSpawn is not set here, so the chain needs this call.
    s.Play();
    Run(5);
    EXPECT_EQ(s.Alive(), AutoSpawn::kMaxAlive);
    auto killAll = [&] {
        for (auto* f : world().FindAll<FishAI>()) f->TakeDamage(1, {0, 0}, player->Owner());
    };
    killAll();
    Run(5);
    EXPECT_EQ(s.SpawnedInAll(), 2 * AutoSpawn::kMaxAlive) << "the chain waited, and went on as they died";
    killAll();
    s.Play();
    Run(5);
    EXPECT_EQ(s.SpawnedInAll(), AutoSpawn::kMaxInAll);
    // Two full batches of kMaxAlive have been killed by now, so those alive are what the total
    // limit still allowed after them.
    EXPECT_EQ(s.Alive(), AutoSpawn::kMaxInAll - 2 * AutoSpawn::kMaxAlive);
}

TEST_F(Spawners, SameSeedSameEnemiesAtTheSameFrames) {
    auto run = [&](uint64_t seed) {
        NewWorld();
        // Seeded before anything is built, so that random draws made during setup are repeated
        // too.
        Random::Seed(seed);
        Specials();
        auto& s = Spawner({10, 0}, 6, 0.2f);
        s.SpawnObjects = {Template("Walker"), Template("Charger"), Template("Fish")};
        s.autoSpawn = true;
        End();
        Play();
        std::vector<std::pair<int64_t, std::string>> seen;
        size_t known = 0;
        // Six releases with waits of at most 0.4 s need about 2.4 s, so 10 s holds the whole
        // chain.
        for (int i = 0; i < 10 * 60; ++i) {
            Frames(1);
            std::vector<SceneObject*> made;
            for (auto* o : world().Objects())
                if (o->prefab == "Walker" || o->prefab == "Charger" || o->prefab == "Fish") made.push_back(o);
            // Relies on new objects being added at the end of the list and none leaving it:
            // entries from known onwards are then the ones made this frame. A removal would shift
            // the indices and hide a new one.
            for (; known < made.size(); ++known) seen.emplace_back(Time::FrameCount(), made[known]->prefab);
        }
        return seen;
    };
    const auto a = run(11);
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(run(11), a);
    EXPECT_NE(run(12), a);
}

TEST_F(Spawners, MessageZoneCallsEveryTargetOnceAndGoes) {
    Specials();
    std::vector<AutoSpawn*> targets;
    // The spawners stand at x 20, 25 and 30, away from the zone, and autoSpawn is not set, so a
    // counter of 1 can only come from the message.
    for (int i = 0; i < 3; ++i) targets.push_back(&Spawner({20.f + 5 * i, 0}, 1, 0.1f));
    auto& zone = PlaceGet<DetectPlayerAndSendMessage>("MessageZone", {0, 1});
    for (auto* t : targets) zone.Targets.emplace_back(&t->Owner());
    End();
    Play();
    EXPECT_EQ(Errors("MessageZone"), 0);
    PlayerAt({0, 0});
    Frames(1);
    // The zone switches itself off in the frame of the contact, which is what keeps it from
    // calling its targets again while the player stands in it.
    EXPECT_FALSE(zone.Owner().ActiveSelf());
    EXPECT_EQ(Played("alarm"), 1);
    // The longest wait is 0.2 s, so a second call to a target would also show in the counter
    // within this second.
    Run(1);
    for (auto* t : targets) EXPECT_EQ(t->counter, 1);
}

TEST_F(Spawners, MessageZoneWithoutTargetsOrOperationSaysSo) {
    Specials();
    auto& empty = PlaceGet<DetectPlayerAndSendMessage>("MessageZone", {0, 1}, "Empty");
    auto& wrong = PlaceGet<DetectPlayerAndSendMessage>("MessageZone", {10, 1}, "Wrong");
    // A Fish has no operation called Play, so the target exists but cannot take the message. The
    // error is expected at load, before the player comes near.
    wrong.Targets.emplace_back(&Place("Fish", {12, 3}, "Goldie"));
    End();
    Play();
    EXPECT_TRUE(Log::Contains("MessageZone 'Empty': field 'Targets' is empty"));
    EXPECT_TRUE(Log::Contains("MessageZone 'Wrong': no operation 'Play' on 'Goldie'"));
    PlayerAt({0, 0});
    Frames(2);
    EXPECT_TRUE(empty.Owner().ActiveSelf()) << "with no targets it does nothing and stays";
}

TEST_F(Spawners, HiddenGroupShowsItsEnemiesOnEntryButNotThoseKilledSince) {
    Specials();
    auto& group = PlaceGet<MonsterTriggerHelper>("HiddenGroup", {10, 2});  // its box: x 7 to 13, y 0 to 4
    auto& walker = PlaceGet<EnemyAI>("Walker", {9, 0});
    auto& fish = PlaceGet<FishAI>("Fish", {11, 2});
    auto& outside = PlaceGet<EnemyAI>("Walker", {20, 0});
    End();
    Play();
    // The test never fills Monsters, so the group has to collect the enemies itself and hide them
    // during this time.
    Run(0.5f);
    EXPECT_EQ(group.Monsters.size(), 2u) << "the enemies inside its box";
    EXPECT_FALSE(walker.Owner().ActiveSelf());
    EXPECT_FALSE(fish.Owner().ActiveSelf());
    EXPECT_TRUE(outside.Owner().ActiveSelf());

    // Just inside the left edge at x 7, and still short of the walker at 9.
    PlayerAt({7.5f, 0});
    Frames(1);
    EXPECT_TRUE(walker.Owner().ActiveSelf());
    EXPECT_TRUE(fish.Owner().ActiveSelf());
    Strike(fish, *player);
    ASSERT_FALSE(fish.Owner().ActiveSelf());
    // The group acts on entry, so the player has to leave the box and come back before it can show
    // its enemies a second time.
    PlayerAt({-20, 0});
    Frames(2);
    PlayerAt({7.5f, 0});
    Frames(2);
    EXPECT_FALSE(fish.Owner().ActiveSelf()) << "killed since the last respawn: it stays away";

    Respawn();
    EXPECT_TRUE(fish.Owner().ActiveSelf()) << "the respawn brings it back...";
    Run(0.2f);
    EXPECT_FALSE(fish.Owner().ActiveSelf()) << "...and the group hides it again";
    EXPECT_FALSE(walker.Owner().ActiveSelf());
    // The respawn has cleared the kill, so this entry shows the fish again together with the
    // walker.
    PlayerAt({7.5f, 0});
    Frames(1);
    EXPECT_TRUE(fish.Owner().ActiveSelf());
    EXPECT_TRUE(walker.Owner().ActiveSelf());
}

// Lists and references come from a map's properties; a name no object has is one error.
TEST(SpawnersMap, ReferencesAndListsComeFromTheMap) {
    Log::SetEcho(false);
    Log::Clear();
    SceneManager::LoadList(Paths::Data("scenes.json"));
    auto object = [](int id, const std::string& name, const std::string& cls, int x, int y, const std::string& props) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "type": ")" + cls + R"(", "x": )" +
               std::to_string(x) + R"(, "y": )" + std::to_string(y) +
               R"(, "width": 64, "height": 64, "rotation": 0, "visible": true, "properties": [)" + props + "]}";
    };
    // The value is pasted in as it is: a string has to bring its own quotes, while an object
    // reference is the bare id.
    auto prop = [](const std::string& name, const std::string& type, const std::string& value) {
        return R"({"name": ")" + name + R"(", "type": ")" + type + R"(", "value": )" + value + "}";
    };
    // Lists travel as a string that holds a JSON array, hence the escaped quotes. They refer to
    // objects by name, whereas Gun gives its destination by id, here 3 for Target. Zone also names
    // Nobody, the one reference that cannot be found.
    const std::string objects =
        object(1, "Den", "AutoSpawner", 320, 320,
               prop("AutoSpawn.SpawnObjects", "string", R"("[\"Walker\", \"Fish\"]")")) +
        "," +
        object(2, "Zone", "MessageZone", 64, 320,
               prop("DetectPlayerAndSendMessage.Targets", "string", R"("[\"Den\", \"Nobody\"]")") + "," +
                   prop("DetectPlayerAndSendMessage.message", "string", R"("Play")")) +
        "," + object(3, "Target", "", 0, 320, "") + "," +
        object(4, "Gun", "Launcher", 320, 160, prop("PathedProjectileSpawner.Destination", "object", "3")) + "," +
        object(5, "Group", "HiddenGroup", 160, 160, prop("MonsterTriggerHelper.Monsters", "string", R"("[\"Den\"]")"));
    const std::string map = R"({"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 20,
        "height": 12, "tilewidth": 32, "tileheight": 32, "infinite": false, "tilesets": [], "layers": [{"id": 1,
        "type": "objectgroup", "name": "Objects", "visible": true, "opacity": 1, "x": 0, "y": 0, "objects": [)" +
                            objects + "]}]}";
    TempDir dir;
    World world;
    // An empty result means that the map loaded: a bad reference is logged but does not stop the
    // load.
    ASSERT_EQ(SceneManager::LoadMapNow(world, dir.Write("refs.tmj", map)), "");
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        Log::Contains("object 'Zone': DetectPlayerAndSendMessage: field 'Targets': reference to an object "
                      "that does not exist: \"Nobody\""));
    world.Step();
    auto* den = world.FindObject("Den")->Get<AutoSpawn>();
    ASSERT_EQ(den->SpawnObjects.size(), 2u);
    EXPECT_EQ(den->SpawnObjects[1].name, "Fish");
    auto* zone = world.FindObject("Zone")->Get<DetectPlayerAndSendMessage>();
    // The unknown name keeps its place in the list, so there are still two entries and the good
    // one stays at index 0.
    ASSERT_EQ(zone->Targets.size(), 2u);
    EXPECT_EQ(zone->Targets[0].Get(), world.FindObject("Den"));
    EXPECT_EQ(world.FindObject("Gun")->Get<PathedProjectileSpawner>()->Destination.Get(), world.FindObject("Target"));
    EXPECT_EQ(world.FindObject("Group")->Get<MonsterTriggerHelper>()->Monsters.size(), 1u);
    // 64 pixels at 32 to a unit give 2 x 2, in place of the size the prefab has.
    EXPECT_EQ(world.FindObject("Zone")->Get<BoxCollider>()->size, (Vec2{2, 2})) << "the rectangle is the zone";
}

}  // namespace
}  // namespace ch::test
