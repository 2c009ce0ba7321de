/*
 * Checks how rigid bodies move: gravity, landing, kinematic motion, forces, drag and spring
 * joints, plus fields and settings read from JSON. A test builds objects through the fixture's
 * helpers, advances the world by a fixed number of steps and compares transforms and velocities
 * with values worked out by hand. The expected numbers rest on a step of 1/60 s, so 60 steps are
 * one second.
 */
#include <cmath>

#include "physics/PhysicsFixture.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/PhysicsSettings.hpp"

namespace ch::test {
namespace {

class BodyTest : public PhysicsTest {
protected:
    // The collider is built first and the body is then added to the collider's owner, so callers
    // can reach the object through Owner() of the returned body.
    RigidBody& Ball(const std::string& name, Vec2 pos, BodyType type = BodyType::Dynamic) {
        auto& c = Circle(name, pos, 0.25f);
        return Body(c.Owner(), type);
    }
    // One tile from x = -20 to 20 whose top lies at y = 0, so the lowest edge of something at rest
    // on it reads about 0.
    void Ground() { Level({Tile({-20, -1}, {40, 1})}); }
};

// With scale 1, 60 steps end at a speed of -9.81 and at y = -9.81 / 3600 * 1830, about -4.99.
// Exact free fall would give -4.905, further off than the tolerance of 1e-3, so the test also pins
// the order of integration.
TEST_F(BodyTest, GravityTimesScale) {
    struct Case {
        float scale;
        RigidBody* rb;
    } cases[] = {{1, nullptr}, {0.5f, nullptr}, {0, nullptr}};
    for (auto& c : cases) {
        c.rb = &Ball("ball", {c.scale * 10, 0});
        c.rb->gravityScale = c.scale;
    }
    Step(60);
    // Velocity first, then position: after n steps y = -g dt^2 n (n + 1) / 2.
    const float dt = Time::kFixedStep;
    for (auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_NEAR(c.rb->Velocity().y, -9.81f * c.scale, 1e-3f);
        EXPECT_NEAR(c.rb->GetTransform().Position().y, -9.81f * c.scale * dt * dt * 60 * 61 / 2, 1e-3f);
    }
    Physics2D::SetGravity({0, -20});
    // Only the change over one step is compared, about -0.333, because the speed gathered under
    // the old gravity stays.
    float before = cases[0].rb->Velocity().y;
    Step();
    EXPECT_NEAR(cases[0].rb->Velocity().y - before, -20 * dt, 1e-4f);
}

TEST_F(BodyTest, SettingsFromData) {
    world.BeginBuild();
    auto* s = Object("rig", {0, 0}).AddBehaviourByName("PhysicsSettings");
    ASSERT_NE(s, nullptr);
    LoadContext ctx;
    EXPECT_TRUE(SetFields(*s,
                          Json::parse(R"({"gravity": [0, -30], "queriesHitTriggers": false, "isolatedLayers": ["UI"],
        "ignoredLayerPairs": [["Enemies", "Ground"], "Pickups"]})"),
                          ctx)
                    .empty());
    world.EndBuild();
    EXPECT_EQ(Physics2D::Gravity(), Vec2(0, -30));
    EXPECT_FALSE(Physics2D::QueriesHitTriggers());
    // An isolated layer ignores a layer that the data never pairs with it, here Player.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::NameToLayer("UI"), kPlayer));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kGround, kPlayer));
    // A pair of layers, and a layer with itself; nothing else.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kGround, kEnemies));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kPickups, kPickups));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kEnemies, kEnemies));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kPickups, kPlayer));
}

TEST_F(BodyTest, LandsOnLevelGeometryOnItsMask) {
    Ground();
    auto& lands = Box("lands", {0, 3}, {1, 1}, kPlayer);
    Listen(lands.Owner());
    auto& rb = Body(lands.Owner(), BodyType::Dynamic);
    auto& falls = Ball("falls", {5, 3});
    // Inverting the one-layer mask leaves all layers but Ground, so this ball drops through the
    // tile: after 150 steps it is near y = 3 - 30.9 = -27.9.
    falls.collidesWith = LayerMask{~LayerMask::Of(kGround).bits};
    Step(150);
    EXPECT_NEAR(lands.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb.Velocity().y, 0, 1e-3f);
    EXPECT_FALSE(rb.IsAwake()) << "resting bodies sleep";
    // One landing gives one line although the contact lasts, since the log has no stay line for
    // collisions. rfind with position 0 can match only at the start, which makes it a prefix test
    // and leaves the rest of the other object's name open.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("lands hit Level geometry", 0), 0u) << events[0];
    EXPECT_LT(falls.GetTransform().Position().y, -10);

    // Moving the transform moves the body: it falls again from there.
    lands.GetTransform().SetPosition({0, 10, 0});
    Step();
    // One step from rest: the speed becomes -9.81 / 60 and moves the box by that times 1/60. A
    // match this close shows that no earlier speed was carried along.
    EXPECT_NEAR(lands.GetTransform().Position().y, 10 - 9.81f / 3600, 1e-4f);
    EXPECT_TRUE(rb.IsAwake());
}

TEST_F(BodyTest, ChildCollidersRideTheParentBody) {
    Ground();
    auto& crate = Object("crate", {0, 4});
    auto& rb = Body(crate, BodyType::Dynamic);
    // The offset is local to the crate, so the part starts at world (1, 4). The crate has no
    // collider of its own.
    auto& part = Object("part", {1, 0}, kDefault, &crate);
    auto& box = part.AddBehaviour<BoxCollider>();
    EXPECT_EQ(box.AttachedBody(), &rb);
    Step(150);
    // The child's box, one unit right of the crate's origin, rests on the ground.
    EXPECT_NEAR(box.GetBounds().min.y, 0, 0.03f);
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.03f);
    // Without the body the collider stays where it is, static.
    rb.SetEnabled(false);
    EXPECT_EQ(box.AttachedBody(), nullptr);
    EXPECT_TRUE(Physics2D::Raycast({1, 3}, {0, -1}, 5, LayerMask::All()));
}

TEST_F(BodyTest, KinematicMovesByVelocityAndMovePosition) {
    auto& k = Ball("k", {0, 0}, BodyType::Kinematic);
    k.SetVelocity({3, 0});
    k.AddForce({0, 1000});  // ignored: not dynamic
    Step(60);
    EXPECT_NEAR(k.GetTransform().Position().x, 3, 1e-3f);
    EXPECT_NEAR(k.GetTransform().Position().y, 0, 1e-6f);
    k.MovePosition({10, 5});
    Step();
    // The body lands on the target itself, not at 10.05: its own velocity of 3 adds nothing in the
    // step that carries out MovePosition.
    EXPECT_NEAR(k.Position().x, 10, 1e-5f);
    EXPECT_NEAR(k.GetTransform().Position().y, 5, 1e-5f);
    EXPECT_NEAR(k.Velocity().x, 3, 1e-5f) << "its own velocity is kept";
    // Made dynamic, gravity takes it.
    k.SetBodyType(BodyType::Dynamic);
    k.SetVelocity({0, 0});
    Step();
    EXPECT_LT(k.Velocity().y, 0);
}

TEST_F(BodyTest, ForcesImpulsesAndRotation) {
    Physics2D::SetGravity({0, 0});
    auto& a = Ball("a", {0, 0});
    a.mass = 2;
    Step();
    // The mass of 2 divides both pushes: the impulse gives 4 / 2 = 2, and the force gives 120 / 2
    // / 60 = 1 more in one step.
    a.AddForce({4, 0}, ForceMode::Impulse);
    EXPECT_NEAR(a.Velocity().x, 2, 1e-5f) << "an impulse acts at once";
    a.AddForce({120, 0});
    Step();
    EXPECT_NEAR(a.Velocity().x, 2 + 120 / 2.f * Time::kFixedStep, 1e-4f);
    Step();
    EXPECT_NEAR(a.Velocity().x, 3, 1e-4f) << "a force lasts one step";

    auto& b = Ball("b", {5, 0});
    // Turned by 90 degrees, the body's own x axis points up, so a relative impulse along x must
    // show up as world y speed.
    b.GetTransform().SetLocalRotation(90);
    Step();
    b.AddRelativeForce({1, 0}, ForceMode::Impulse);
    EXPECT_NEAR(b.Velocity().x, 0, 1e-5f);
    EXPECT_NEAR(b.Velocity().y, 1, 1e-5f);

    b.AddTorque(0.5f, ForceMode::Impulse);
    EXPECT_GT(b.AngularVelocity(), 0);
    Step();
    EXPECT_GT(b.GetTransform().Rotation(), 90) << "counter-clockwise";
    b.freezeRotation = true;
    Step();
    // The angle is taken one step after the flag is set and must then stay exactly the same over
    // five steps, though the body was turning before.
    float r = b.GetTransform().Rotation();
    Step(5);
    EXPECT_EQ(b.GetTransform().Rotation(), r);

    // Drag slows a body down, and the more the stronger.
    auto& slow = Ball("slow", {10, 0});
    auto& slower = Ball("slower", {15, 0});
    slow.linearDrag = 1;
    slower.linearDrag = 4;
    slow.SetVelocity({10, 0});
    slower.SetVelocity({10, 0});
    Step(60);
    EXPECT_LT(slow.Velocity().x, 5);
    EXPECT_GT(slow.Velocity().x, slower.Velocity().x);
    EXPECT_GT(slower.Velocity().x, 0);
}

TEST_F(BodyTest, SpringJointSettlesAtItsRestLength) {
    // Without gravity at the rest length; hanging, stretched by g / (2 pi f)^2.
    const float f = 2;
    // A stiffness of m * (2 pi f)^2 balances the weight m * g, so the mass cancels. For f = 2 the
    // sag is 9.81 / 157.9, about 0.062, and the hanging balls settle at 1.062.
    const float sag = 9.81f / ((2 * 3.14159265f * f) * (2 * 3.14159265f * f));
    struct Case {
        const char* what;
        float gravityScale;
        Vec2 start;
        float expected;
        bool toBody;  // held by a static body at the anchor rather than by the world point
    } cases[] = {{"floating", 0, {3, 0}, 1, false},
                 {"hanging", 1, {0, -0.5f}, 1 + sag, false},
                 {"hanging from a body", 1, {0, -0.5f}, 1 + sag, true}};
    std::vector<RigidBody*> bodies;
    for (auto& c : cases) {
        // Anchors lie at x = 0, 20 and 40, by the number of bodies made so far. The checking loop
        // computes them again from its index, so both places must change together.
        Vec2 anchor{static_cast<float>(bodies.size()) * 20, 0};
        auto& rb = Ball(c.what, c.start + anchor);
        rb.gravityScale = c.gravityScale;
        auto& j = rb.Owner().AddBehaviour<SpringJoint>();
        if (c.toBody)
            j.connectedBody = &Ball("hook", anchor, BodyType::Static);
        else
            j.connectedAnchor = anchor;
        // Turned off so that the distance of 1 stands; left on, the joint measures its own, as the
        // next test shows.
        j.autoConfigureDistance = false;
        j.distance = 1;
        j.frequency = f;
        j.dampingRatio = 1;
        bodies.push_back(&rb);
    }
    Step(300);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Vec2 anchor{static_cast<float>(i) * 20, 0};
        EXPECT_NEAR(Vec2::Distance(bodies[i]->GetTransform().Position().xy(), anchor), cases[i].expected, 0.01f);
    }
    // Cut, the hanging one falls.
    bodies[1]->Get<SpringJoint>()->SetEnabled(false);
    // Free fall over 30 steps covers 9.81 / 3600 * 465, about 1.27, which takes the ball from
    // -1.06 to about -2.33.
    Step(30);
    EXPECT_LT(bodies[1]->GetTransform().Position().y, -2);
}

TEST_F(BodyTest, JointMeasuresItsDistanceAndComesBackWhenEnabled) {
    // Kinematic at first, so gravity can't move the ball off y = -2 before the joint has measured
    // its distance in the first step.
    auto& rb = Ball("hanging", {0, -2}, BodyType::Kinematic);
    auto& j = rb.Owner().AddBehaviour<SpringJoint>();
    Step();
    EXPECT_NEAR(j.distance, 2, 1e-5f);
    rb.SetBodyType(BodyType::Dynamic);  // dropped: it swings on the rope
    Step(240);
    // The formula is the sag for a frequency of 1, about 0.25; the test leaves the frequency at
    // its default.
    EXPECT_NEAR(rb.GetTransform().Position().y, -2 - 9.81f / ((2 * 3.14159265f) * (2 * 3.14159265f)), 0.15f);
    j.SetEnabled(false);
    Step(20);
    j.SetEnabled(true);
    rb.GetTransform().SetPosition({0, -2, 0});
    rb.SetVelocity({0, 0});
    Step(240);
    EXPECT_NEAR(j.distance, 2, 1e-5f) << "measured once";
    EXPECT_GT(rb.GetTransform().Position().y, -3);
}

TEST_F(BodyTest, FieldsFromData) {
    world.BeginBuild();
    auto& o = Object("from data", {0, 0});
    auto* c = o.AddBehaviourByName("CircleCollider");
    auto* rb = o.AddBehaviourByName("RigidBody");
    auto* j = o.AddBehaviourByName("SpringJoint");
    ASSERT_TRUE(c && rb && j);
    LoadContext ctx;
    EXPECT_TRUE(SetFields(*c, Json::parse(R"({"radius": 0.75, "offset": [0, 1], "isTrigger": false})"), ctx).empty());
    EXPECT_TRUE(SetFields(*rb, Json::parse(R"({"bodyType": "Kinematic", "mass": 3, "linearDrag": 0.5, "angularDrag": 1,
                                          "gravityScale": 2, "freezeRotation": true, "collidesWith": ["Ground", "Player"]})"),
                          ctx)
                    .empty());
    EXPECT_TRUE(SetFields(*j,
                          Json::parse(R"({"anchor": [0, 1], "connectedAnchor": [0, 5], "autoConfigureDistance": false,
                                          "distance": 2, "frequency": 3, "dampingRatio": 0.5})"),
                          ctx)
                    .empty());
    // An unknown enum name is reported and must leave the earlier value alone: the body is still
    // Kinematic below.
    EXPECT_FALSE(SetFields(*rb, Json::parse(R"({"bodyType": "Floating"})"), ctx).empty());
    world.EndBuild();
    auto& body = static_cast<RigidBody&>(*rb);
    EXPECT_EQ(body.bodyType, BodyType::Kinematic);
    EXPECT_EQ(body.collidesWith, LayerMask::FromNames({"Ground", "Player"}));
    EXPECT_EQ(static_cast<SpringJoint&>(*j).frequency, 3);
    EXPECT_NEAR(c->Owner().Get<CircleCollider>()->GetBounds().Size().x, 1.5f, 1e-5f);
    Step(10);
    EXPECT_EQ(o.transform.Position().y, 0) << "kinematic: no gravity";
    for (const char* type : {"BoxCollider", "CircleCollider", "PolygonCollider", "EdgeCollider", "LevelCollider"})
        EXPECT_NE(TypeRegistry::Find(type), nullptr) << type;
    EXPECT_NE(TypeRegistry::Find("BoxCollider")->FindField("isTrigger"), nullptr);
}

}  // namespace
}  // namespace ch::test
