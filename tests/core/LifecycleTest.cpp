/*
 * Pins down when a World calls the hooks of its behaviours and how objects are activated, found,
 * moved, kept and destroyed. Recorder behaviours append "label.hook" to one global list; a test
 * builds objects, steps the World and compares the list with the exact order expected. Tests clear
 * the list before the part they check, so events from the setup do not count. Many of them change
 * the World from inside a running hook, since that is where the order of the lists and deferred
 * removal matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {

// Shared by the behaviours in this file and outlives a test, so the fixture empties it first.
std::vector<std::string> gEvents;

// Logs each hook as it is called. The onCreate and onUpdate functions, where set, run after their
// event is logged, so what they cause stands behind it in the list.
class Recorder final : public Behaviour {
public:
    std::string label = "r";
    void OnCreate() override {
        gEvents.push_back(label + ".create");
        if (onCreate) onCreate(*this);
    }
    void OnEnable() override { gEvents.push_back(label + ".enable"); }
    void OnStart() override { gEvents.push_back(label + ".start"); }
    void OnUpdate() override {
        gEvents.push_back(label + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void OnLateUpdate() override { gEvents.push_back(label + ".late"); }
    void OnDisable() override { gEvents.push_back(label + ".disable"); }
    void OnDestroy() override { gEvents.push_back(label + ".destroy"); }
    void Ping() { gEvents.push_back(label + ".ping"); }
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onCreate;
};

// A recorder whose late update runs in another group.
class LateRecorder final : public Behaviour {
public:
    // Built with its label and group as constructor arguments, passed on by AddBehaviour; it has
    // no update hook, so it shows up in the late pass alone.
    LateRecorder(std::string label, LateOrder order) : label(std::move(label)), order(order) {}
    void OnLateUpdate() override { gEvents.push_back(label + ".late"); }
    LateOrder LateUpdateOrder() const override { return order; }
    std::string label;
    LateOrder order;
};

// Makes the label settable by name, which lets SetFields fill it from JSON.
CH_REGISTER(Recorder) {
    t.Field("label", &Recorder::label);
    t.Op("Ping", &Recorder::Ping);
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    // The label is set inside the build, before OnCreate runs; otherwise the first event would
    // carry the default "r". Under an inactive parent the creation waits further, until the parent
    // is switched on.
    Recorder& Make(const std::string& label, SceneObject* parent = nullptr) {
        world.BeginBuild();
        auto& o = world.CreateObject(label, parent);
        auto& r = o.AddBehaviour<Recorder>();
        r.label = label;
        world.EndBuild();
        return r;
    }
    World world;
};

TEST_F(LifecycleTest, HooksRunInOrder) {
    // Make opens and closes a build of its own inside this one, so builds have to nest.
    world.BeginBuild();
    auto& a = Make("a");
    world.EndBuild();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.create", "a.enable"}));
    gEvents.clear();
    world.Step();
    world.Step();
    // OnStart comes once, ahead of the first update, and not again in the second step.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.start", "a.update", "a.late", "a.update", "a.late"}));
    gEvents.clear();
    world.Destroy(a.Owner());
    EXPECT_TRUE(gEvents.empty()) << "removal waits for the end of the frame";
    world.Step();
    // No update or late update stands before these: an object marked for removal gets no more
    // frame hooks, only the two that end it.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.disable", "a.destroy"}));
    EXPECT_TRUE(world.Objects().empty());
}

TEST_F(LifecycleTest, FieldsFromDataAreSetBeforeCreate) {
    world.BeginBuild();
    auto& o = world.CreateObject("x");
    auto& r = o.AddBehaviour<Recorder>();
    LoadContext ctx;
    // Runs between AddBehaviour and EndBuild, so the label must be there when OnCreate logs it.
    EXPECT_TRUE(SetFields(r, Json{{"label", "fromData"}}, ctx).empty());
    world.EndBuild();
    EXPECT_EQ(gEvents.front(), "fromData.create");
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
    auto& a = Make("a");
    a.onUpdate = [this](Recorder& self) {
        if (Time::FrameCount() == 0) Make("b");
        self.onUpdate = nullptr;
    };
    world.Step();
    // b is created and enabled on the spot but takes no part in the rest of this frame, not even
    // the late pass, because it has not started.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.create", "a.enable", "a.start", "a.update", "b.create", "b.enable",
                                                 "a.late"}));
    gEvents.clear();
    world.Step();
    // b's start comes before the whole update pass, hence ahead of a.update although a is older.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"b.start", "a.update", "b.update", "a.late", "b.late"}));
}

// Late updates run by group, whatever the creation order: what moves, then the camera, then what
// follows the camera; within a group in creation order.
TEST_F(LifecycleTest, LateUpdatesRunByGroup) {
    // Created in mixed order, so that a pass in plain creation order would give a different list.
    const std::pair<const char*, LateOrder> made[] = {{"follower", LateOrder::AfterCamera},
                                                      {"camera", LateOrder::Camera},
                                                      {"walker", LateOrder::Move},
                                                      {"follower2", LateOrder::AfterCamera},
                                                      {"walker2", LateOrder::Move}};
    for (auto& [label, order] : made) world.CreateObject(label).AddBehaviour<LateRecorder>(label, order);
    world.Step();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"walker.late", "walker2.late", "camera.late", "follower.late",
                                                 "follower2.late"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    auto& parent = world.CreateObject("p");
    // Hidden before the child is made, so the child is never active in the hierarchy and even its
    // OnCreate is held back.
    parent.SetActive(false);
    auto& c = Make("c", &parent);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_FALSE(c.Owner().ActiveInHierarchy());
    world.Step();
    EXPECT_TRUE(gEvents.empty());
    parent.SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c.create", "c.enable"}));
    world.Step();
    parent.SetActive(false);
    EXPECT_EQ(gEvents.back(), "c.disable");
    // A plain find passes over inactive objects; the argument true includes them.
    EXPECT_EQ(world.FindFirst<Recorder>(), nullptr);
    EXPECT_EQ(world.FindFirst<Recorder>(true), &c);
}

TEST_F(LifecycleTest, AnObjectHidingItselfWhenWokenKeepsItsChildrenHidden) {
    auto& panel = world.CreateObject("panel");
    panel.SetActive(false);
    auto& self = Make("self", &panel);
    auto& child = Make("child", &self.Owner());
    // Can be set after Make because the hidden panel still holds OnCreate back.
    self.onCreate = [](Recorder& r) { r.Owner().SetActive(false); };
    panel.SetActive(true);
    // self hides itself in OnCreate, so its own enable must not follow, and the walk down the tree
    // must not go on to wake child.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"self.create"}));
    EXPECT_FALSE(self.Owner().ActiveInHierarchy());
    EXPECT_FALSE(child.Owner().ActiveInHierarchy());
    // OnCreate must not run a second time here, or self would hide again and child would stay
    // inactive.
    self.Owner().SetActive(true);
    EXPECT_TRUE(child.Owner().ActiveInHierarchy());
    EXPECT_EQ(gEvents.back(), "child.enable");
}

TEST_F(LifecycleTest, DestroyDuringIterationIsSafe) {
    std::vector<Recorder*> rs;
    for (int i = 0; i < 5; ++i) rs.push_back(&Make("r" + std::to_string(i)));
    // Unlike the plain pointers in rs, a Ref notices that its target is gone and then tests false.
    Ref<Recorder> victim = rs[3];
    // Removes one object whose turn is still to come and the one now running, the two cases that
    // could upset the loop over the update list. Both pointers are dead after this step and are
    // not used again.
    rs[1]->onUpdate = [&](Recorder&) {
        world.Destroy(rs[3]->Owner());
        world.Destroy(rs[1]->Owner());
    };
    world.Step();
    gEvents.clear();
    EXPECT_FALSE(victim);
    world.Step();
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"r0.update", "r2.update", "r4.update", "r0.late", "r2.late", "r4.late"}));
}

// Behaviours with no per-frame step of their own leave the frame's lists; the others keep their
// creation order, one that only follows up (OnLateUpdate) included.
TEST_F(LifecycleTest, BehavioursWithoutAStepAreLeftOutOfTheFrame) {
    class Quiet final : public Behaviour {};
    class LateOnly final : public Behaviour {
    public:
        void OnLateUpdate() override { gEvents.push_back("l.late"); }
    };
    Make("a");
    auto& quiet = world.CreateObject("q").AddBehaviour<Quiet>();
    world.CreateObject("l").AddBehaviour<LateOnly>();
    Make("b");
    world.Step();
    gEvents.clear();
    world.Step();
    // l has no update, yet keeps its place between a and b in the late pass.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.update", "b.update", "a.late", "l.late", "b.late"}));
    // A removal and an addition before the same step: the rebuilt order must keep a, l and b and
    // put c last.
    world.Destroy(quiet.Owner());
    Make("c");
    world.Step();
    gEvents.clear();
    world.Step();
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "l.late", "b.late", "c.late"}));
}

// The update lists hold only behaviours that are active, enabled and have the hook: a hidden
// panel costs nothing per frame. One switched on during the pass ahead of the running behaviour
// runs in that frame in its creation-order place; one switched off ahead of it does not.
TEST_F(LifecycleTest, UpdateListsHoldOnlyWhatRuns) {
    class Quiet final : public Behaviour {};
    auto& panel = world.CreateObject("panel");
    panel.SetActive(false);
    auto& a = Make("a");
    auto& hidden = Make("h", &panel);
    panel.AddBehaviour<Quiet>();
    auto& b = Make("b");
    world.CreateObject("q").AddBehaviour<Quiet>();
    world.Step();
    // a and b only: h sits under the hidden panel, and the two Quiet behaviours have no hook to
    // run.
    EXPECT_EQ(world.UpdateListSize(), 2u);
    EXPECT_EQ(world.LateUpdateListSize(), 2u);

    b.SetEnabled(false);
    // Switching off takes effect on the list at once, without a step.
    EXPECT_EQ(world.UpdateListSize(), 1u);
    // Runs in a's update, with h and b both later in creation order and so still ahead in the
    // pass.
    a.onUpdate = [&](Recorder&) {
        panel.SetActive(true);
        b.SetEnabled(true);
    };
    gEvents.clear();
    world.Step();
    // b had started in the first step, so it updates in this frame. h is new: it is created and
    // enabled now, but its start and first update wait for the next frame.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.update", "h.create", "h.enable", "b.enable", "b.update", "a.late",
                                                 "b.late"}));
    EXPECT_EQ(world.UpdateListSize(), 3u);
    a.onUpdate = [&](Recorder&) { hidden.SetEnabled(false); };
    gEvents.clear();
    world.Step();
    // h has started, but a switches it off before its turn, so neither its update nor its late
    // update follows.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h.start", "a.update", "h.disable", "b.update", "a.late", "b.late"}));
    EXPECT_EQ(world.UpdateListSize(), 2u);
    EXPECT_EQ(world.LateUpdateListSize(), 2u);
}

TEST_F(LifecycleTest, DestroyingParentTakesChildrenAndDelayedDestroyWaits) {
    auto& p = Make("p");
    Make("c", &p.Owner());
    world.Destroy(p.Owner(), 0.5f);
    // At 60 steps a second the delay of 0.5 s is 30 steps: after 29 both objects are still there,
    // and the 30th takes parent and child together.
    for (int i = 0; i < 29; ++i) world.Step();
    EXPECT_EQ(world.Objects().size(), 2u);
    world.Step();
    EXPECT_TRUE(world.Objects().empty());
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    auto& p = world.CreateObject("p");
    p.transform.SetLocalPosition({10, 0, 0});
    // The negative scale mirrors the child: x is 10 + (-2 * 1) = 8, while y stays 1.
    p.transform.SetLocalScale({-2, 1, 1});
    auto& c = world.CreateObject("c", &p);
    c.transform.SetLocalPosition({1, 1, 0});
    EXPECT_FLOAT_EQ(c.transform.Position().x, 8);
    EXPECT_FLOAT_EQ(c.transform.Position().y, 1);
    EXPECT_FLOAT_EQ(c.transform.LossyScale().x, -2);
    // The way back through the parent: (0 - 10) / -2 = 5 in local x.
    c.transform.SetPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(c.transform.LocalPosition().x, 5);
    // Degrees, counter-clockwise: the child's local (1, 0) turns to (0, 1), which puts it at (10,
    // 1).
    p.transform.SetLocalRotation(90);
    p.transform.SetLocalScale({1, 1, 1});
    c.transform.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(c.transform.Position().x, 10, 1e-5);
    EXPECT_NEAR(c.transform.Position().y, 1, 1e-5);
    EXPECT_EQ(c.Path(), "p/c");
    EXPECT_EQ(p.FindChild("c"), &c);
    EXPECT_EQ(world.FindObject("p/c"), &c);
}

// A watched object's next move through the setters (not a plain write) is listed once.
TEST_F(LifecycleTest, WatchedMovesListTheNextMoveThroughASetter) {
    auto& o = world.CreateObject("o");
    auto& other = world.CreateObject("other");
    const std::function<void()> moves[] = {
        [&] {
            o.transform.SetPosition({1, 0, 0});
        },
        [&] {
            o.transform.Translate({1, 0, 0});
        },
        [&] { o.transform.SetRotation(30); },
        [&] {
            o.transform.SetLocalPosition({2, 0, 0});
        },
        [&] { o.transform.SetLocalRotation(10); },
        [&] {
            o.transform.SetLocalScale({2, 2, 1});
        },
        [&] { o.SetParent(&other); },
        [&] { o.SetParent(nullptr); },
    };
    for (size_t k = 0; k < std::size(moves); ++k) {
        SCOPED_TRACE(k);
        // Move 7 takes the parent away and so needs one to begin with; the others start without a
        // parent.
        o.SetParent(k == 7 ? &other : nullptr);
        other.transform.SetPosition({0, 1, 0});
        EXPECT_TRUE(world.WatchedMoves().empty()) << "not watched";
        o.WatchNextMove();
        // Done twice on purpose: the first move uses up the watch, so the second must not add an
        // entry.
        moves[k]();
        moves[k]();
        ASSERT_EQ(world.WatchedMoves().size(), 1u) << "once, until watched again";
        EXPECT_EQ(world.WatchedMoves()[0], o.GetHandle());
        // The reader empties the list; left alone, the entry would fail the next round's check
        // that nothing is listed.
        world.WatchedMoves().clear();
    }
}

// Scripts name objects by the end of their path, so that a tree can move under another parent.
TEST_F(LifecycleTest, ObjectsAreFoundByNameWholePathOrPathEnd) {
    auto& rig = world.CreateObject("Rig");
    auto& controls = world.CreateObject("Controls", &rig);
    auto& jump = world.CreateObject("Jump", &controls);
    auto& topControls = world.CreateObject("Controls");
    auto& topJump = world.CreateObject("Jump", &topControls);
    // Both names merely end in the names searched for, which catches a match by letters instead of
    // by whole path parts.
    auto& myJump = world.CreateObject("MyJump", &world.CreateObject("MyControls", &rig));
    // Rig/Controls/Jump is older and ends the same way, but an object whose whole path matches
    // comes first.
    EXPECT_EQ(world.FindObject("Controls/Jump"), &topJump) << "a whole path first";
    EXPECT_EQ(world.FindObject("Rig/Controls/Jump"), &jump);
    EXPECT_EQ(world.FindObject("Jump"), &jump) << "a bare name: the first of that name";
    EXPECT_EQ(world.FindObject("Controls/MyJump"), nullptr) << "ends only at a whole part";
    EXPECT_EQ(world.FindObject("yControls/MyJump"), nullptr);
    EXPECT_EQ(world.FindObject("MyControls/MyJump"), &myJump);
    topControls.SetActive(false);
    // With the top-level one hidden, the search falls back to the path that ends in these parts.
    EXPECT_EQ(world.FindObject("Controls/Jump"), &jump) << "inactive objects are not found";
}

TEST_F(LifecycleTest, KeptObjectsSurviveClearScene) {
    auto& keep = Make("keep");
    keep.Owner().KeepAcrossLoads();
    Make("gone");
    world.ClearScene();
    // No step in between: ClearScene removes the objects at once, unlike Destroy.
    ASSERT_EQ(world.Objects().size(), 1u);
    EXPECT_EQ(world.Objects()[0]->name, "keep");
}

// Finds keep creation order and follow behaviours added and removed after the first find, also
// through a base class; so does the object list when objects go from its middle.
TEST_F(LifecycleTest, FindsFollowBehavioursThatComeAndGo) {
    // Asks the World afresh on each call, so stale results kept from an earlier find would show.
    auto labels = [&](bool includeInactive = false) {
        std::vector<std::string> out;
        for (auto* r : world.FindAll<Recorder>(includeInactive)) out.push_back(r->label);
        return out;
    };
    std::vector<Recorder*> rs;
    for (int i = 0; i < 4; ++i) rs.push_back(&Make("r" + std::to_string(i)));
    EXPECT_EQ(labels(), (std::vector<std::string>{"r0", "r1", "r2", "r3"}));
    world.Destroy(rs[1]->Owner());
    rs[2]->Owner().SetActive(false);
    Make("r4");
    // Completes the removal of r1; r2 is only hidden and must come back when inactive objects are
    // asked for.
    world.Step();
    EXPECT_EQ(labels(), (std::vector<std::string>{"r0", "r3", "r4"}));
    EXPECT_EQ(labels(true), (std::vector<std::string>{"r0", "r2", "r3", "r4"}));
    EXPECT_EQ(world.FindFirst<Behaviour>(), rs[0]);
    world.Destroy(rs[0]->Owner());
    world.Destroy(rs[3]->Owner());
    world.Step();
    // r2 is older than r4 but still inactive, so the find skips it, while the object list below
    // has both.
    EXPECT_EQ(world.FindFirst<Recorder>()->label, "r4");
    std::vector<std::string> names;
    for (auto* o : world.Objects()) names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"r2", "r4"}));
}

// A behaviour that leaves the update pass comes back in its creation-order place: woken by one
// that runs before it, it still runs in that frame; woken by one after it, from the next frame on;
// the others run once each either way.
TEST_F(LifecycleTest, SuspendedBehaviourResumesInItsPlace) {
    // While sleep is set, an update ends by taking the behaviour out of the pass, so a wake-up
    // buys exactly one more update.
    class Sleeper final : public Behaviour {
    public:
        bool sleep = false;
        void OnUpdate() override {
            gEvents.push_back("s.update");
            if (sleep) SuspendUpdates();
        }
        // The result tells whether the behaviour still gets its turn in the running frame.
        bool Wake() { return ResumeUpdates(); }
    };
    auto& a = Make("a");
    auto& s = world.CreateObject("s").AddBehaviour<Sleeper>();
    auto& b = Make("b");
    // Steps once and returns the updates alone, leaving out starts and late updates.
    auto frame = [&] {
        gEvents.clear();
        world.Step();
        std::vector<std::string> updates;
        for (auto& e : gEvents)
            if (e.ends_with(".update")) updates.push_back(e);
        return updates;
    };
    const std::vector<std::string> all{"a.update", "s.update", "b.update"}, without{"a.update", "b.update"};
    frame();
    s.sleep = true;
    // The frame in which s suspends itself still counts its update; it is missing from the next
    // one.
    EXPECT_EQ(frame(), all);
    EXPECT_EQ(frame(), without);
    bool ahead = false;
    a.onUpdate = [&](Recorder&) { ahead = s.Wake(); };
    EXPECT_EQ(frame(), all);
    EXPECT_TRUE(ahead);
    a.onUpdate = nullptr;
    // Nobody wakes s now, and it went back to sleep at the end of its last update.
    EXPECT_EQ(frame(), without);
    b.onUpdate = [&](Recorder&) { ahead = s.Wake(); };
    // s's place had already passed when b woke it, so it must not run late in this frame.
    EXPECT_EQ(frame(), without);
    EXPECT_FALSE(ahead);
    b.onUpdate = nullptr;
    // Cleared before s gets its turn, so it updates next frame from b's wake-up and then stays in
    // the pass.
    s.sleep = false;
    EXPECT_EQ(frame(), all);
    EXPECT_EQ(frame(), all);
}

// A World replaced by a newer one and destroyed first must not come back as current when the
// newer one goes (tests and tools replace their World this way).
TEST(WorldCurrent, OutOfOrderDestructionLeavesNoDanglingCurrent) {
    // Another World may already be current in this process, so the end state is compared with this
    // one, not with null.
    World* before = World::HasCurrent() ? &World::Current() : nullptr;
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    // The older World goes while the newer is current, which must leave the newer in place.
    first.reset();
    EXPECT_EQ(&World::Current(), second.get());
    second.reset();
    // Falling back to first here would give a pointer to a destroyed World.
    EXPECT_EQ(World::HasCurrent() ? &World::Current() : nullptr, before);
    Time::SetTimeScale(1);  // not a write into a freed World
}

}  // namespace
}  // namespace ch
