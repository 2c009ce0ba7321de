#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "physics/PhysicsFixture.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace ch::test {
namespace {

// Moves its object by its transform after all updates, as a character's controller does.
class LateMover final : public Behaviour {
public:
    Vec2 velocity;
    void OnLateUpdate() override { GetTransform().Translate(velocity * Time::DeltaTime()); }
};

class TriggerTest : public PhysicsTest {
protected:
    // Steps frames and keeps, for each line, the frames (1-based) it was written in.
    std::map<std::string, std::vector<int>> Run(int frames) {
        std::map<std::string, std::vector<int>> at;
        for (int f = 1; f <= frames; ++f)
            for (auto& line : StepEvents()) at[line].push_back(f);
        return at;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> r;
        for (int i = from; i <= to; ++i) r.push_back(i);
        return r;
    }
};

struct Crossing {
    const char* name;
    bool kinematic;   // else moved by its transform after the updates
    int enter, exit;  // frames
};

class TriggerCrossing : public TriggerTest, public ::testing::WithParamInterface<Crossing> {};

// A pickup trigger at x = 3 and a unit box crossing it at 0.1 units a frame from x = 0.05: they
// overlap while the box is within 2 <= x <= 4.
TEST_P(TriggerCrossing, EnterStayExit) {
    const Crossing& c = GetParam();
    auto& coin = Box("coin", {3, 0}, {1, 1}, kPickups, true);
    Listen(coin.Owner());
    auto& mover = Box("mover", {0.05f, 0}, {1, 1}, kPlayer);
    Listen(mover.Owner());
    if (c.kinematic)
        Body(mover.Owner(), BodyType::Kinematic).SetVelocity({6, 0});
    else
        mover.Owner().AddBehaviour<LateMover>().velocity = {6, 0};
    auto at = Run(60);
    EXPECT_EQ(at["coin enter mover"], std::vector<int>{c.enter});
    EXPECT_EQ(at["mover enter coin"], std::vector<int>{c.enter});
    EXPECT_EQ(at["coin stay mover"], Range(c.enter, c.exit - 1));
    EXPECT_EQ(at["mover stay coin"], Range(c.enter, c.exit - 1));
    EXPECT_EQ(at["coin exit mover"], std::vector<int>{c.exit});
    EXPECT_EQ(at["mover exit coin"], std::vector<int>{c.exit});
    EXPECT_EQ(at.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Crossing{"KinematicBody", true, 20, 40},
                                           Crossing{"Transform", false, 21, 41}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, DynamicBodyFallsThroughATriggerOntoTheGround) {
    auto& zone = Box("zone", {0, 2}, {2, 1}, kDefault, true);
    Listen(zone.Owner());
    auto& floor = Box("floor", {0, -0.5f}, {10, 1}, kGround);
    Listen(floor.Owner());
    auto& ball = Circle("ball", {0, 5}, 0.25f);
    Listen(ball.Owner());
    auto& rb = Body(ball.Owner(), BodyType::Dynamic);
    auto at = Run(120);
    ASSERT_EQ(at["ball enter zone"].size(), 1u);
    ASSERT_EQ(at["zone enter ball"], at["ball enter zone"]);
    ASSERT_EQ(at["ball exit zone"].size(), 1u);
    EXPECT_LT(at["ball enter zone"][0], at["ball exit zone"][0]);
    ASSERT_EQ(at["ball hit floor"].size(), 1u);
    EXPECT_EQ(at["floor hit ball"], at["ball hit floor"]);
    EXPECT_LT(at["ball exit zone"][0], at["ball hit floor"][0]);
    EXPECT_TRUE(at["ball part floor"].empty());
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.03f);

    // Thrown up, it leaves the floor and passes the zone again.
    rb.SetVelocity({0, 8});
    at = Run(30);
    EXPECT_EQ(at["ball part floor"].size(), 1u);
    EXPECT_EQ(at["floor part ball"].size(), 1u);
    EXPECT_EQ(at["ball enter zone"].size(), 1u);
}

TEST_F(TriggerTest, HandlersMayDeactivateOrDisable) {
    auto& coin = Box("coin", {0, 0}, {1, 1}, kPickups, true);
    int collected = 0;
    Listen(coin.Owner()).onEnter = [&](ContactLog& self, Collider&) {
        if (collected++ == 0) self.Owner().SetActive(false);
    };
    auto& player = Box("player", {0.5f, 0}, {1, 1}, kPlayer);
    Listen(player.Owner());

    EXPECT_EQ(StepEvents(), (std::vector<std::string>{"coin enter player", "player enter coin", "player exit coin"}));
    EXPECT_TRUE(StepEvents(3).empty());

    // Back while the player still stands in it: a new enter, and stays from then on.
    coin.Owner().SetActive(true);
    EXPECT_EQ(StepEvents(), (std::vector<std::string>{"coin enter player", "player enter coin", "coin stay player",
                                                      "player stay coin"}));
    // A disabled collider ends its pairs at once, for the behaviours of both objects that still listen.
    events.clear();
    player.SetEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"coin exit player", "player exit coin"}));
    EXPECT_TRUE(StepEvents(2).empty());
    player.SetEnabled(true);
    EXPECT_EQ(StepEvents().size(), 4u);
}

TEST_F(TriggerTest, AShotDestroyedByItsFirstHitReachesNothingElse) {
    auto& a = Box("enemyA", {0, 0}, {1, 1}, kEnemies);
    Listen(a.Owner());
    auto& b = Box("enemyB", {0.6f, 0}, {1, 1}, kEnemies);
    Listen(b.Owner());
    auto& shot = Circle("shot", {0.3f, 0}, 0.2f, kDefault, true);
    Listen(shot.Owner()).onEnter = [&](ContactLog& self, Collider&) { world.Destroy(self.Owner()); };
    EXPECT_EQ(StepEvents(), (std::vector<std::string>{"enemyA enter shot", "shot enter enemyA", "enemyA exit shot"}));
    EXPECT_TRUE(StepEvents(2).empty());
}

TEST_F(TriggerTest, TheBodyObjectHearsOfItsChildrenButNotOfItself) {
    auto& enemy = Object("enemy", {0, 0}, kEnemies);
    Listen(enemy);
    Body(enemy, BodyType::Kinematic);
    enemy.AddBehaviour<BoxCollider>();
    auto& feet = Object("feet", {0, -0.5f}, kEnemies, &enemy);
    Listen(feet);
    feet.AddBehaviour<BoxCollider>().isTrigger = true;
    Box("floor", {0, -1}, {4, 1}, kGround);
    // A crate without a body: a solid box and a trigger on one object.
    auto& crate = Box("crate", {10, 0}, {1, 1});
    crate.Owner().AddBehaviour<CircleCollider>().isTrigger = true;
    Listen(crate.Owner());
    EXPECT_EQ(feet.Get<BoxCollider>()->AttachedBody(), enemy.Get<RigidBody>());
    EXPECT_EQ(StepEvents(), (std::vector<std::string>{"feet enter floor", "enemy enter floor", "feet stay floor",
                                                      "enemy stay floor"}));
}

// A trigger and a solid box without bodies that rested long enough to be put away still meet
// when one of them is moved through its transform.
TEST_F(TriggerTest, RestingCollidersMovedThroughTheirTransformsStillMeet) {
    auto& coin = Box("coin", {10, 0}, {1, 1}, kPickups, true);
    Listen(coin.Owner());
    auto& crate = Box("crate", {0, 0}, {1, 1});
    Listen(crate.Owner());
    EXPECT_TRUE(StepEvents(60).empty());
    coin.GetTransform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(StepEvents(),
              (std::vector<std::string>{"coin enter crate", "crate enter coin", "coin stay crate", "crate stay coin"}));
    // Resting together, the pair goes on; moved apart, it ends.
    EXPECT_EQ(StepEvents(60).size(), 120u);
    crate.GetTransform().SetPosition({-5, 0, 0});
    EXPECT_EQ(StepEvents(), (std::vector<std::string>{"coin exit crate", "crate exit coin"}));
}

// Classes that do not override the stay handler get no stays; a behaviour added later that
// handles them does.
TEST_F(TriggerTest, StaysGoWhereABehaviourHandlesThem) {
    struct Quiet final : Behaviour {};
    auto& coin = Box("coin", {0, 0}, {1, 1}, kPickups, true);
    auto& quiet = coin.Owner().AddBehaviour<Quiet>();
    Box("player", {0.5f, 0}, {1, 1}, kPlayer).Owner().AddBehaviour<Quiet>();
    EXPECT_FALSE(quiet.HearsTriggerStay());
    Step(3);
    Listen(coin.Owner());
    EXPECT_EQ(StepEvents(2), (std::vector<std::string>{"coin stay player", "coin stay player"}));
}

// Sixty coins over each other, as a pile of pickups: each overlapping pair is kept once, however
// the pairs that end are spread through the pair index, and a coin that comes back meets its
// neighbours again.
TEST_F(TriggerTest, APileOfTriggersKeepsEachOverlappingPairOnce) {
    std::vector<CircleCollider*> coins;
    for (int i = 0; i < 60; ++i)
        coins.push_back(&Circle("coin" + std::to_string(i), {0.2f * (i % 10), 0.2f * (i / 10)}, 0.35f, kPickups, true));
    auto near = [](Vec2 d, float reach) { return d.x * d.x + d.y * d.y < reach * reach; };
    const Vec2 box{0.9f, 0.5f}, half{0.25f, 0.25f};
    // Pairs of enabled coins, and of the player's box with them.
    auto overlapping = [&](bool withPlayer) {
        int n = 0;
        for (size_t a = 0; a < coins.size(); ++a) {
            if (!coins[a]->IsActiveAndEnabled()) continue;
            const Vec2 pa = coins[a]->GetTransform().Position().xy();
            for (size_t b = a + 1; b < coins.size(); ++b)
                n += coins[b]->IsActiveAndEnabled() && near(pa - coins[b]->GetTransform().Position().xy(), 0.7f);
            const Vec2 nearest{std::clamp(pa.x, box.x - half.x, box.x + half.x),
                               std::clamp(pa.y, box.y - half.y, box.y + half.y)};
            n += withPlayer && near(pa - nearest, 0.35f);
        }
        return n;
    };
    Step();
    EXPECT_EQ(PhysicsWorld::Current().TriggerPairCount(), overlapping(false));
    auto& player = Box("player", box, half * 2.f, kPlayer);
    Listen(player.Owner());
    Step();
    for (int i = 0; i < 60; i += 7) coins[i]->Owner().SetActive(false);
    for (int i = 3; i < 60; i += 11) coins[i]->GetTransform().Translate({5, 0, 0});
    Step(2);
    EXPECT_EQ(PhysicsWorld::Current().TriggerPairCount(), overlapping(true));
    for (int i = 0; i < 60; i += 7) coins[i]->Owner().SetActive(true);
    auto events = StepEvents();
    EXPECT_EQ(PhysicsWorld::Current().TriggerPairCount(), overlapping(true));
    EXPECT_EQ(std::count(events.begin(), events.end(), "player enter coin35"), 1) << "under the player";
    EXPECT_EQ(std::count(events.begin(), events.end(), "player enter coin14"), 0) << "moved out of its reach";
}

TEST_F(TriggerTest, NoEventsWhilePausedAndNoneBetweenIgnoredLayers) {
    Box("zone", {0, 0}, {4, 4}, kDefault, true);
    auto& ghost = Box("ghost", {0, 0}, {1, 1}, kEnemies);
    Listen(ghost.Owner());
    Time::SetTimeScale(0);
    EXPECT_TRUE(StepEvents(3).empty());
    Time::SetTimeScale(1);
    EXPECT_EQ(StepEvents().size(), 2u);  // enter and stay
    Physics2D::IgnoreLayerCollision(kDefault, kEnemies);
    EXPECT_EQ(StepEvents(), std::vector<std::string>{"ghost exit zone"});
    EXPECT_TRUE(StepEvents(2).empty());
}

}  // namespace
}  // namespace ch::test
