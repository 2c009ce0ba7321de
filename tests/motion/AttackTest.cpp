// The strike, the shot and the shots themselves, in small scenes built in code: the level's game
// and sound managers, a floor, targets that record what hurt them.
#include <cmath>
#include <string>
#include <vector>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/MeleeAttack.hpp"
#include "motion/MotionWorld.hpp"
#include "motion/Player.hpp"
#include "motion/RangeAttack.hpp"
#include "motion/SimpleProjectile.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch::test {
namespace {

// Builds a small scene in code for each case, steps it a counted number of frames, and reads what
// the attacks left behind: the hits kept by Target, the hooks noted by Recorder, the sounds in the
// play log, and the game's Bullet and Point. The fixture's constructor prepares layers, sound and
// an in-memory save before it builds the managers, and the tests then add strikers, shooters,
// shots and targets through its helpers. Tests that run a table call Fresh for each case, which
// replaces world and managers, so objects of an earlier case must not be used afterwards. Times
// are checked in frames of 1/60 s, often on both sides of the limit.
struct Hit {
    float damage;
    Vec2 force;
    SceneObject* instigator;  // may be gone by the time the test looks
    std::string prefab;       // the instigator's
};

// Stands in for anything that can be hurt. It never dies or goes away, so every further hit shows
// up as another entry.
class Target final : public Behaviour, public ICanTakeDamage {
public:
    std::vector<Hit> hits;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override {
        // The prefab's name is copied now because a shot vanishes after its hit. The stored
        // pointer is good only for comparing addresses later.
        hits.push_back({damage, force, &instigator, instigator.prefab});
    }
};

// A shot that only tells which of the contact hooks ran.
class Recorder final : public Projectile {
public:
    // One entry per hook, in the order they ran. The overrides do not call the base or remove the
    // shot, so an unwanted second hook would show up here.
    std::vector<std::string> calls;

protected:
    void OnNotCollideWith(Collider&) override { calls.push_back("not"); }
    void OnCollideOwner() override { calls.push_back("owner"); }
    void OnCollideTakeDamage(Collider&, ICanTakeDamage&) override { calls.push_back("damage"); }
    void OnCollideOther(Collider&) override { calls.push_back("other"); }
};

class AttackTest : public MotionWorld {
protected:
    // The scene list comes first, because the helpers look layers up by name. The managers come
    // last, when sound and save are ready for them. The save is kept in memory and emptied, so
    // tests leave nothing on disk.
    AttackTest() {
        Log::SetEcho(false);
        Log::Clear();
        SceneManager::LoadList(Paths::Data("scenes.json"));  // the shot layers
        Audio::UseSilentBackend();
        Audio::ClearPlayLog();
        Prefs::Open(":memory:");
        Prefs::DeleteAll();
        Managers();
    }
    ~AttackTest() override { Prefs::Close(); }

    // Game and sound managers, as the level rig has them; the game is being played.
    void Managers() {
        SceneObject& o = W().CreateObject("Managers");
        W().BeginBuild();
        game = &o.AddBehaviour<GameManager>();
        o.AddBehaviour<SoundManager>();
        W().EndBuild();
        // The managers get their first frame before the state is set, so nothing they do in that
        // frame can overwrite Playing.
        Step();
        game->State = GameState::Playing;
    }
    // A fresh world with its managers, for the next case of a table.
    void Fresh() {
        // The old world is destroyed before the new one is built. Assigning alone would build the
        // new one first and have the two exist side by side for a moment.
        fresh_.reset();
        fresh_ = std::make_unique<World>();
        // The play log belongs to no world, so it has to be emptied by hand. Bullets and points
        // start anew with the new GameManager.
        Audio::ClearPlayLog();
        Managers();
    }

    // The default layer is the one Striker's mask accepts; pass another to put a target out of the
    // mask. The collider is a trigger, so it can be met without being solid.
    Target& MakeTarget(Vec2 at, const char* layer = "Enemies", float radius = 0.3f) {
        SceneObject& o = W().CreateObject("Target");
        o.layer = Layer(layer);
        o.transform.SetLocalPosition({at.x, at.y, 0});
        auto& c = o.AddBehaviour<CircleCollider>();
        c.radius = radius;
        c.isTrigger = true;
        return o.AddBehaviour<Target>();
    }
    // The strike point is a child 0.5 ahead, so it moves with the striker. The delay and the
    // cool-down keep the component's own values, which the first test counts out in frames.
    MeleeAttack& Striker(Vec2 at) {
        SceneObject& o = W().CreateObject("Striker");
        o.layer = Layer("Player");
        o.transform.SetLocalPosition({at.x, at.y, 0});
        SceneObject& point = W().CreateObject("MeleePoint", &o);
        point.transform.SetLocalPosition({0.5f, 0, 0});
        W().BeginBuild();
        auto& m = o.AddBehaviour<MeleeAttack>();
        m.MeleePoint = &point;
        m.areaSize = 0.6f;
        m.CollisionMask = LayerMask::FromNames({"Enemies"});
        m.damageToGive = 1;
        m.pushObject = {3, 4};
        W().EndBuild();
        return m;
    }
    // The fire point is a child as well, so flipping the shooter's x scale also moves the muzzle
    // to the other side. With the default delay and rate of 0, a shot leaves at once and no
    // cool-down holds back the next.
    RangeAttack& Shooter(Vec2 at, float fireDelay = 0, float fireRate = 0) {
        SceneObject& o = W().CreateObject("Shooter");
        o.layer = Layer("Player");
        o.transform.SetLocalPosition({at.x, at.y, 0});
        SceneObject& point = W().CreateObject("FirePoint", &o);
        point.transform.SetLocalPosition({0.7f, 0.8f, 0});
        W().BeginBuild();
        auto& r = o.AddBehaviour<RangeAttack>();
        r.FirePoint = &point;
        r.Projectile = Template("PlayerBullet");
        r.fireDelay = fireDelay;
        r.fireRate = fireRate;
        W().EndBuild();
        return r;
    }
    // A copy of a shipped shot, fired by owner.
    SimpleProjectile& Shot(const char* prefab, Vec2 at, Vec2 direction, SceneObject& owner) {
        SceneObject* o = Template(prefab).Spawn(W(), {at.x, at.y, 0});
        EXPECT_NE(o, nullptr);
        auto* s = o->Get<SimpleProjectile>();
        s->Initialize(owner, direction, {0, 0});
        return *s;
    }
    // Finds only SimpleProjectile, so a Recorder, which is another kind of Projectile, is not
    // counted.
    static std::vector<SimpleProjectile*> Shots() { return W().FindAll<SimpleProjectile>(); }
    // Counts plays since the log was last cleared. The name is matched whole, without folder or
    // extension: sounds/melee.wav is logged as "melee".
    static int Played(const std::string& clip) {
        int n = 0;
        for (auto& p : Audio::PlayLog()) n += p.clip == clip;
        return n;
    }

    // Empty until the first call of Fresh; tests without a table run in the world of the base
    // fixture.
    std::unique_ptr<World> fresh_;
    // Borrowed from the current world and set again by Managers, so each case has to read it after
    // Fresh.
    GameManager* game = nullptr;
};

TEST_F(AttackTest, StrikeHitsAfterItsDelayAndCoolsDownForExactlyTheRate) {
    MeleeAttack& m = Striker({0, 0});
    Target& t = MakeTarget({0.9f, 0});
    Step();

    ASSERT_TRUE(m.Attack());
    EXPECT_FALSE(m.Attack()) << "twice in one frame";
    // The delay of 0.15 s is 9 frames. After 8 nothing has been hurt, and the ninth brings the
    // hit.
    Step(8);
    EXPECT_TRUE(t.hits.empty()) << "not before attackAfterTime";
    Step();
    ASSERT_EQ(t.hits.size(), 1u) << "0.15 s later";
    EXPECT_FLOAT_EQ(t.hits[0].damage, 1);
    EXPECT_EQ(t.hits[0].force, Vec2(3, 4));
    EXPECT_EQ(t.hits[0].instigator, &m.Owner());

    // 9 + 3 = 12 frames are 0.2 s. At exactly the rate the strike is still refused, and it is
    // allowed one frame later.
    Step(3);  // 12 frames since the strike: exactly attackRate
    EXPECT_FALSE(m.Attack());
    Step();
    EXPECT_TRUE(m.Attack());
    // The circle is where the strike point is when the hit comes, not where it was at the press.
    m.GetTransform().SetLocalPosition({-5, m.GetTransform().LocalPosition().y, 0});
    // Longer than the 9 frames of the delay, so the second strike has come and gone. It finds
    // nothing at the new place, and the count stays at 1.
    Step(10);
    EXPECT_EQ(t.hits.size(), 1u);
}

TEST_F(AttackTest, StrikeHurtsTheFirstDamageableOrEveryColliderWithMultiDamage) {
    // Without multiDamage the strike passes over the crate, hurts the first target once and stops.
    // With it, each collider counts: the target with two is hurt twice and the other once.
    for (bool multi : {false, true}) {
        Fresh();
        MeleeAttack& m = Striker({0, 0});
        m.multiDamage = multi;
        // Reported in creation order: something that cannot be hurt, a target with two
        // colliders, another target; and one out of reach.
        SceneObject& wall = W().CreateObject("Crate");
        wall.layer = Layer("Enemies");
        wall.transform.SetLocalPosition({0.5f, 0, 0});
        wall.AddBehaviour<BoxCollider>().size = {0.4f, 0.4f};
        Target& twice = MakeTarget({0.6f, 0});
        twice.Owner().AddBehaviour<BoxCollider>().size = {0.2f, 0.2f};
        Target& other = MakeTarget({0.3f, 0.2f});
        Target& far = MakeTarget({3, 0});
        // Lies right on the strike point, so only its layer can keep it from being hurt.
        Target& shielded = MakeTarget({0.5f, 0}, "Pickups");
        Step();
        ASSERT_TRUE(m.Attack());
        Step(10);
        EXPECT_EQ(twice.hits.size(), multi ? 2u : 1u) << "multiDamage " << multi;
        EXPECT_EQ(other.hits.size(), multi ? 1u : 0u) << "multiDamage " << multi;
        EXPECT_TRUE(far.hits.empty());
        EXPECT_TRUE(shielded.hits.empty()) << "a layer outside the mask";
    }
}

TEST_F(AttackTest, ShotSpendsItsBulletAtTheTriggerAndFliesTheWayFacedWhenItLeaves) {
    game->Bullet = 1;
    // A delay of 0.1 s is 6 frames, which leaves time to turn round between the trigger and the
    // shot. The rate stays 0, so the second Fire can only be refused for want of a bullet.
    RangeAttack& r = Shooter({0, 0}, 0.1f);
    Step();
    ASSERT_TRUE(r.Fire());
    EXPECT_EQ(game->Bullet, 0) << "spent at the trigger";
    EXPECT_TRUE(Shots().empty()) << "the shot waits for fireDelay";
    r.GetTransform().SetLocalScale({-1, 1, 1});  // turns before the shot leaves
    EXPECT_FALSE(r.Fire()) << "no bullet left";
    EXPECT_EQ(game->Bullet, 0);
    Step(6);
    ASSERT_EQ(Shots().size(), 1u);
    SimpleProjectile& s = *Shots()[0];
    // The scale was flipped after the trigger was pulled, so the direction must have been read
    // when the shot left.
    EXPECT_EQ(s.Direction(), Vec2(-1, 0));
    EXPECT_EQ(s.Shooter(), &r.Owner());
    // A half turn may be given as 180 or as -180, and both mean the same.
    EXPECT_NEAR(std::fabs(s.GetTransform().Rotation()), 180, 1e-3f) << "its x axis along the flight";
    EXPECT_NEAR(s.GetTransform().Position().x, -0.7f, 1e-5f) << "the fire point turns with the shooter";
    EXPECT_NEAR(s.GetTransform().Position().y, 0.8f, 1e-5f);
    Step();
    // The shot stood at the fire point on the frame it appeared and moves from the next one on: 12
    // units a second are 0.2 a frame, so x goes from -0.7 to -0.9.
    EXPECT_NEAR(s.GetTransform().Position().x, -0.7f - 12 * kDt, 1e-4f);

    // Facing and inverseDirection; fireRate holds for exactly its time and spends nothing.
    struct Case {
        float scaleX;
        bool inverse;
        float dirX;
    };
    // The direction is the sign of the scale, turned round by inverseDirection: a shooter facing
    // left with the flag set fires to the right.
    for (Case c : {Case{1, false, 1}, Case{-1, false, -1}, Case{1, true, -1}, Case{-1, true, 1}}) {
        Fresh();
        game->Bullet = 5;
        RangeAttack& rr = Shooter({0, 0}, 0, 0.5f);
        rr.inverseDirection = c.inverse;
        rr.GetTransform().SetLocalScale({c.scaleX, 1, 1});
        Step();
        ASSERT_TRUE(rr.Fire());
        ASSERT_EQ(Shots().size(), 1u) << "no delay: at once";
        EXPECT_EQ(Shots()[0]->Direction(), Vec2(c.dirX, 0)) << c.scaleX << " " << c.inverse;
        // 30 frames are exactly 0.5 s, and the shot is still refused; frame 31 allows it. The
        // bullets go 5, 4, 4, 3, so the refusal costs none.
        Step(30);
        EXPECT_FALSE(rr.Fire());
        EXPECT_EQ(game->Bullet, 4);
        Step();
        EXPECT_TRUE(rr.Fire());
        EXPECT_EQ(game->Bullet, 3);
    }
}

// The contact rules, first match wins: layer, shooter, nothing to hurt, another shot, a target.
TEST_F(AttackTest, ContactRulesApplyInOrder) {
    struct Case {
        const char* what;
        const char* layer;
        bool owner, damageable, shot;
        const char* expected;
    };
    // Several rows satisfy more than one rule, and that is what proves the order. The shooter
    // outside the mask gives "not", so the layer comes before the shooter. The shooter can be hurt
    // but gives "owner", and the other shot can be hurt but gives "other".
    const Case cases[] = {
        {"a target outside the mask", "Pickups", false, true, false, "not"},
        {"the shooter outside the mask", "Pickups", true, true, false, "not"},
        {"the shooter", "Enemies", true, true, false, "owner"},
        {"ground", "Ground", false, false, false, "other"},
        {"another shot", "EnemyShots", false, true, true, "other"},
        {"a target", "Enemies", false, true, false, "damage"},
    };
    for (const Case& c : cases) {
        Fresh();
        SceneObject& other = W().CreateObject("Other");
        other.layer = Layer(c.layer);
        other.AddBehaviour<BoxCollider>().size = {1, 1};
        if (c.damageable) other.AddBehaviour<Target>();
        if (c.shot) other.AddBehaviour<Recorder>();
        // For the owner rows the object that is touched is itself the shooter; otherwise the
        // shooter is a bare object without a collider, which cannot be met.
        SceneObject& shooter = c.owner ? other : W().CreateObject("Shooter");
        SceneObject& o = W().CreateObject("Shot");
        o.layer = Layer("PlayerShots");
        auto& trigger = o.AddBehaviour<CircleCollider>();
        trigger.radius = 0.2f;
        trigger.isTrigger = true;
        auto& r = o.AddBehaviour<Recorder>();
        r.LayerCollision = LayerMask::FromNames({"Ground", "Enemies", "EnemyShots"});
        r.Initialize(shooter, {1, 0}, {0, 0});
        // The shot and the other object both lie at the origin, so they overlap from the start and
        // one frame is enough.
        Step();
        // Compares the whole list, so exactly one hook must have run, and run once.
        EXPECT_EQ(r.calls, std::vector<std::string>{c.expected}) << c.what;
        if (auto* t = other.Get<Target>()) {
            EXPECT_TRUE(t->hits.empty()) << "the base class hurts nothing";
        }
    }
}

TEST_F(AttackTest, ShotFliesStraightHurtsWhatItMeetsAndVanishes) {
    SceneObject& owner = W().CreateObject("Owner");
    Target& t = MakeTarget({3, 1});
    Solid({-6, 0}, {-5, 3});
    SimpleProjectile& right = Shot("PlayerBullet", {0, 1}, {1, 0}, owner);
    // A second Initialize replaces the first one made in Shot.
    right.Initialize(owner, {1, 0}, {0.5f, 3});    // only the x of the initial velocity counts
    Shot("PlayerBullet", {0, 1}, {-1, 0}, owner);  // toward the wall
    Step();
    // A velocity of 0.5 along the flight makes the speed 1.5 times 12, or 0.3 a frame. The upward
    // 3 has no effect, as the next line shows.
    EXPECT_NEAR(right.GetTransform().Position().x, 1.5f * 12 * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(right.GetTransform().Position().y, 1);

    // Enough for both: the right shot covers the 2.7 to the target's edge in about 9 frames, and
    // the left one, at 0.2 a frame, needs about 25 for the 5 to the wall.
    Step(30);
    ASSERT_EQ(t.hits.size(), 1u);
    EXPECT_FLOAT_EQ(t.hits[0].damage, 1);
    EXPECT_EQ(t.hits[0].force, Vec2(0, 0)) << "shots push nothing";
    // Read from the copied name, since the shot no longer exists. The instigator is the shot and
    // not the object that fired it.
    EXPECT_EQ(t.hits[0].prefab, "PlayerBullet") << "the shot itself";
    EXPECT_EQ(Played("hit"), 1);
    EXPECT_EQ(Played("miss"), 1) << "the left one met the wall";
    EXPECT_TRUE(Shots().empty());
}

TEST_F(AttackTest, TimeToLiveRunsOutWithoutASound) {
    struct Case {
        float ttl;
        int framesAlive;
    };
    // 0.09 s are 5.4 frames, so the shot is still there after 5 and gone on the sixth. Zero and
    // negative times both end on the first frame; for those the first check looks at the shot
    // before any frame has run.
    for (Case c : {Case{0, 0}, Case{-1, 0}, Case{0.09f, 5}}) {
        Fresh();
        SimpleProjectile& s = Shot("PlayerBullet", {0, 5}, {1, 0}, W().CreateObject("Owner"));
        s.timeToLive = c.ttl;
        Step(c.framesAlive);
        EXPECT_EQ(Shots().size(), 1u) << "ttl " << c.ttl;
        Step();
        EXPECT_TRUE(Shots().empty()) << "ttl " << c.ttl << ": gone on frame " << c.framesAlive + 1;
        // Silence tells running out of time from meeting something, which plays "hit" or "miss".
        EXPECT_TRUE(Audio::PlayLog().empty());
        auto effects = W().FindAll<SpriteRenderer>();
        // Exactly one sprite is left in the world: the shot's own is gone and only the effect
        // remains.
        ASSERT_EQ(effects.size(), 1u) << "its effect where it vanished";
        EXPECT_EQ(effects[0]->Owner().prefab, "ShotImpact");
    }
}

TEST_F(AttackTest, ShotsMeetingEachOtherBothVanishAndNeitherHurts) {
    SceneObject& player = W().CreateObject("Player");
    // Makes the shooter count as the player, so that points would be given if this meeting were
    // worth any.
    player.AddBehaviour<Player>();
    SceneObject& enemy = W().CreateObject("Enemy");
    SimpleProjectile& mine = Shot("PlayerBullet", {0, 5}, {1, 0}, player);
    SimpleProjectile& theirs = Shot("EnemyBullet", {4, 5}, {-1, 0}, enemy);
    // Both shots are given a worth, so a Point of 0 below cannot come from there being nothing to
    // give.
    mine.pointToGivePlayer = theirs.pointToGivePlayer = 50;
    Step(30);
    EXPECT_TRUE(Shots().empty());
    // One sound for each shot: both see the other as something met, not as something hurt.
    EXPECT_EQ(Played("miss"), 2);
    EXPECT_EQ(Played("hit"), 0);
    EXPECT_EQ(game->Point, 0);
}

// Points for a shot brought down only when a projectile of the player's hit it.
TEST_F(AttackTest, ShotDownGivesPointsOnlyToThePlayersShot) {
    struct Case {
        const char* what;
        bool instigatorIsShot, shooterIsPlayer;
        int points, expected;
    };
    const Case cases[] = {
        {"the player's shot", true, true, 50, 50},
        {"an enemy's shot", true, false, 50, 0},
        {"the player's strike", false, true, 50, 0},
        {"a shot worth nothing", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        SceneObject& shooter = W().CreateObject("Shooter");
        if (c.shooterIsPlayer) shooter.AddBehaviour<Player>();
        SceneObject* instigator = &shooter;
        // Placed far below the enemy's shot, so that the two never touch and only the calls of
        // TakeDamage below do anything.
        if (c.instigatorIsShot) instigator = &Shot("PlayerBullet", {0, -20}, {1, 0}, shooter).Owner();
        SimpleProjectile& s = Shot("EnemyBullet", {10, 5}, {-1, 0}, W().CreateObject("Enemy"));
        s.pointToGivePlayer = c.points;
        s.TakeDamage(1, {0, 0}, *instigator);
        // Hit again before any frame has run. The shot must give its points and play its sound
        // once only: 50 and not 100.
        s.TakeDamage(1, {0, 0}, *instigator);
        Step();
        EXPECT_EQ(game->Point, c.expected) << c.what;
        EXPECT_EQ(Played("miss"), 1) << c.what << ": destroyed once";
        // Other shots may still be flying, such as the instigator, so the list need not be empty.
        // Only the address of s is compared, as the object itself may be gone.
        for (auto* left : Shots()) EXPECT_NE(left, &s) << c.what;
    }
}

// The player's attack operations: trigger, sound, and nothing at all when the attack does not start.
TEST_F(AttackTest, PlayerStrikesAndShootsOnlyWhenTheAttackStarts) {
    // Builds a complete player on a floor, with both attacks allowed, for the current world. It is
    // called again after each Fresh, because the floor and the player belong to the world they
    // were built in.
    auto makePlayer = [this]() -> Player& {
        Solid({-50, -1}, {50, 0});
        SceneObject& o = W().CreateObject("Player");
        o.layer = Layer("Player");
        W().BeginBuild();
        o.AddBehaviour<BoxCollider>().size = {0.7f, 1.3f};
        o.AddBehaviour<Controller2D>().collisionMask = LayerMask::Of(Layer("Ground"));
        std::string error;
        o.AddBehaviour<Animator>().SetController(AnimatorController::Load("sprites/player_cinder.anim.json", error));
        auto& p = o.AddBehaviour<Player>();
        p.maxHealth = 3;
        p.allowMeleeAttack = p.allowRangeAttack = true;
        auto& melee = o.AddBehaviour<MeleeAttack>();
        melee.CollisionMask = LayerMask::FromNames({"Enemies"});
        auto& range = o.AddBehaviour<RangeAttack>();
        range.Projectile = Template("PlayerBullet");
        for (auto* clip : {&p.meleeAttackSound, &p.rangeAttackSound}) {
            clip->path = clip == &p.meleeAttackSound ? "sounds/melee.wav" : "sounds/shoot.wav";
            clip->ptr = AudioClip::Load(clip->path, error);
        }
        W().EndBuild();
        Step();
        return p;
    };
    Player& p = makePlayer();
    p.MeleeAttack();
    // The sound stands for the strike: a second one here would mean that a refused attack was
    // treated as started.
    p.MeleeAttack();  // within attackRate
    EXPECT_EQ(Played("melee"), 1);
    // The trigger set by the strike needs a frame before the animator is in the new state.
    Step();
    EXPECT_TRUE(p.Get<Animator>()->IsInState("melee"));

    game->Bullet = 0;
    p.RangeAttack();
    EXPECT_EQ(Played("shoot"), 0) << "no bullet: no sound";
    game->Bullet = 1;
    // Follows the refused shot in the same frame and still goes off, so a refusal for want of
    // bullets does not hold back the next shot.
    p.RangeAttack();
    EXPECT_EQ(Played("shoot"), 1);
    EXPECT_EQ(game->Bullet, 0);

    struct Case {
        const char* what;
        bool allow, dead;
    };
    // Each row has one cause only: the first player is alive but not allowed to attack, the second
    // is allowed but dead.
    for (Case c : {Case{"not allowed", false, false}, Case{"dead", true, true}}) {
        Fresh();
        Player& q = makePlayer();
        game->Bullet = 3;
        q.allowMeleeAttack = q.allowRangeAttack = c.allow;
        if (c.dead) q.Kill();
        // Emptied after the kill, so that only the two attempts below can be in the log.
        Audio::ClearPlayLog();
        q.MeleeAttack();
        q.RangeAttack();
        EXPECT_EQ(Played("melee") + Played("shoot"), 0) << c.what;
        // Bullets were there to spend, so an unchanged 3 shows that the shot was refused before
        // anything was taken.
        EXPECT_EQ(game->Bullet, 3) << c.what;
    }
}

}  // namespace
}  // namespace ch::test
