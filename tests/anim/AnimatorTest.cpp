/*
 * Drives an Animator through small state machines, one world step at a time, and checks the state,
 * sprite frame, frame events and warnings that come out. The fixture puts a renderer, an event
 * probe and the animator on one object; a test sets parameters or triggers, steps the world, then
 * reads the result. The controller tests only parse or load machines, faulty and shipped, without
 * a world. The idle test builds worlds of its own and compares two traces frame by frame. The step
 * counts rest on a step of 1/60 s at time scale 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/Animator.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {
namespace {

// Parse gets the machine as text, so the folder in which to find its sheet, frames.json, is handed
// over separately.
const std::string kFolder = std::string(CINDER_TEST_DIR) + "/data/render/";

// frames.json: walk = frames 0..3 at 10 fps (0.4 s a loop), attack = 4, 5 once, idle = 6.
const char* kMachine = R"({
  "sheet": "frames.json",
  "parameters": {"speed": 0, "grounded": true, "attack": "trigger"},
  "states": {
    "idle": {"clip": "idle"},
    "walk": {"clip": "walk", "events": [{"frame": 2, "call": "Step"}]},
    "attack": {"clip": "attack"},
    "air": {"length": 0.5}
  },
  "transitions": [
    {"from": "*", "to": "attack", "when": "attack"},
    {"from": "idle", "to": "walk", "when": ["speed > 0.1", "grounded"]},
    {"from": "walk", "to": "idle", "when": "speed < 0.1"},
    {"from": "*", "to": "air", "when": "!grounded"},
    {"from": "air", "to": "idle", "when": "grounded"},
    {"from": "attack", "to": "idle", "exitTime": 1}
  ]
})";

class AnimEventProbe final : public Behaviour {
public:
    std::vector<int64_t> calls;  // frame counts at which Step was called
    std::vector<int> shown;      // the sprite frame shown at each call
    // Reads the renderer during the call itself, so shown tells whether the sprite already stands
    // on the event's frame when the event fires.
    void Step() {
        calls.push_back(Time::FrameCount());
        shown.push_back(Get<SpriteRenderer>()->sprite.frame);
    }
};
// The machine names its call as the text "Step"; this entry ties that name to the method.
CH_REGISTER(AnimEventProbe) { t.Op("Step", &AnimEventProbe::Step); }

// Each test gets a new fixture and so its own world, with the animator in idle, speed 0 and
// grounded true. The three pointers are borrowed: the objects belong to world and go with it.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // PlayJumpsAndUnknownNamesWarnOnce counts the warnings of the whole log, so it has to
        // start empty.
        Log::Clear();
        auto& o = world.CreateObject("hero");
        renderer = &o.AddBehaviour<SpriteRenderer>();
        probe = &o.AddBehaviour<AnimEventProbe>();
        anim = &o.AddBehaviour<Animator>();
        // Comes after the renderer is on the object: idle's frame 6 is expected there before any
        // step.
        anim->SetController(AnimatorController::Parse(kMachine, kFolder));
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    World world;
    SpriteRenderer* renderer = nullptr;
    AnimEventProbe* probe = nullptr;
    Animator* anim = nullptr;
};

// One continuous run: each block starts from the state the block before it left, and speed stays 1
// until it is set to 0 near the end.
TEST_F(AnimatorTest, FollowsParametersAndTriggers) {
    EXPECT_EQ(anim->CurrentStateName(), "idle");
    EXPECT_EQ(renderer->sprite.frame, 6);  // shown before the first step

    // Grounded is true from the start, so 1 > 0.1 completes both conditions of idle to walk.
    anim->SetFloat("speed", 1);
    Steps(1);
    EXPECT_EQ(anim->CurrentStateName(), "walk");
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0.4f);

    anim->SetTrigger("attack");
    EXPECT_TRUE(anim->IsTriggerSet("attack"));
    Steps(1);
    EXPECT_EQ(anim->CurrentStateName(), "attack");
    EXPECT_FALSE(anim->IsTriggerSet("attack")) << "the transition uses the trigger up";
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0.2f);
    EXPECT_EQ(renderer->sprite.frame, 4);

    // The one-shot plays out (0.2 s = 12 steps) and holds its last frame, then leaves by exit
    // time; one transition per step: idle first, then walk again since speed is still up.
    Steps(11);
    // 11 of the 12 steps are 0.183 s: past 0.1 s, where frame 5 takes over from 4, but short of
    // the exit at 0.2 s.
    EXPECT_EQ(anim->CurrentStateName(), "attack");
    EXPECT_EQ(renderer->sprite.frame, 5);
    Steps(1);
    EXPECT_EQ(anim->CurrentStateName(), "idle");
    Steps(1);
    EXPECT_EQ(anim->CurrentStateName(), "walk");

    // Walk has no transition to air of its own; the entry from "*" takes it there.
    anim->SetBool("grounded", false);
    Steps(1);
    EXPECT_EQ(anim->CurrentStateName(), "air");
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0.5f) << "a state without a clip has its own length";
    Steps(5);
    EXPECT_EQ(anim->CurrentStateName(), "air") << "an any-state transition does not restart its own state";
    anim->SetBool("grounded", true);
    // Set together with grounded: the first step takes air to idle, and with speed still at 1 the
    // second would go on to walk.
    anim->SetFloat("speed", 0);
    Steps(2);
    EXPECT_EQ(anim->CurrentStateName(), "idle");
}

TEST_F(AnimatorTest, FrameEventFiresOncePerLoop) {
    anim->SetFloat("speed", 1);
    Steps(1);  // enters walk: frame 2 shows 0.2 s in, then every 0.4 s
    // 53 steps after entry are 0.883 s: past the starts of frame 2 at steps 12 and 36, short of
    // the next at step 60.
    Steps(53);
    ASSERT_EQ(probe->calls.size(), 2u) << "at 0.2 s and 0.6 s; the frame stays up for six steps each time";
    EXPECT_EQ(probe->shown, (std::vector<int>{2, 2}));
    EXPECT_EQ(probe->calls[1] - probe->calls[0], 24) << "one loop apart";

    // Paused: nothing moves and nothing fires, unless the animator runs in real time.
    Time::SetTimeScale(0);
    int frame = renderer->sprite.frame;
    // If paused steps counted, these 60 would bring frame 2 up again, so an unchanged count shows
    // that the pause holds.
    Steps(60);
    EXPECT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(renderer->sprite.frame, frame);
    anim->unscaled = true;
    // 53 + 24 = 77 steps of animation time: past step 60 and short of step 84, so exactly one more
    // call.
    Steps(24);
    EXPECT_EQ(probe->calls.size(), 3u) << "at 1.0 s of animation time";
}

TEST_F(AnimatorTest, PlayJumpsAndUnknownNamesWarnOnce) {
    // Play takes effect at once: the state and its first frame are checked without a step in
    // between.
    EXPECT_TRUE(anim->Play("attack"));
    EXPECT_EQ(anim->CurrentStateName(), "attack");
    EXPECT_EQ(renderer->sprite.frame, 4);
    EXPECT_FALSE(anim->Play("nope"));

    anim->SetBool("missing", true);
    anim->SetBool("missing", false);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 2u) << "one for the state, one for the parameter";
    EXPECT_TRUE(Log::Contains("Animator of 'hero' has no parameter 'missing'"));
}

// Each machine is parsed alone and its message need only contain the expected text. For the event
// case, attack has two frames, counted from 0, so frame 2 is the first one past the end.
TEST(AnimatorControllerTest, BadDataNamesTheEntry) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"states": {}})", "states:"},
        {R"({"states": {"a": {"clip": "fly"}}, "sheet": "frames.json"})", "states.a.clip: the sheet has no clip 'fly'"},
        {R"({"states": {"a": {}}, "transitions": [{"from": "a", "to": "b", "when": "x"}]})", "transitions[0].to"},
        {R"({"parameters": {"s": 0}, "states": {"a": {}}, "transitions": [{"from": "a", "to": "a", "when": "s"}]})",
         "transitions[0].when: 's': 's' is a number"},
        {R"({"parameters": {"b": true}, "states": {"a": {}}, "transitions": [{"from": "a", "to": "a", "when": "b > 1"}]})",
         "only numbers compare"},
        {R"({"states": {"a": {}}, "transitions": [{"from": "*", "to": "a", "when": ["ghost"]}]})",
         "transitions[0].when[0]: 'ghost': no parameter 'ghost'"},
        {R"({"states": {"a": {}}, "transitions": [{"from": "*", "to": "a"}]})", "needs a condition"},
        {R"({"sheet": "frames.json", "states": {"a": {"clip": "attack", "events": [{"frame": 2, "call": "X"}]}}})",
         "frame 2 is past the end of clip 'attack'"},
        {R"({"states": {"a": {"lenght": 1}}})", "states.a.lenght: unknown entry"},
        {R"({"states": )", "malformed JSON"},
    };
    for (auto& c : cases) {
        try {
            // Returning at all is the failure; an exception other than DataError passes the catch
            // and fails the test too.
            AnimatorController::Parse(c.json, kFolder);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(AnimatorControllerTest, ShippedStateMachinesLoad) {
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::string(CINDER_DATA_DIR) + "/sprites")) {
        std::string name = entry.path().filename().string();
        // The length is tested first because size() - 10 is unsigned and would wrap round for a
        // shorter name. "hero.anim.json" has 14 characters, so its last 10 start at 4.
        if (name.size() < 10 || name.substr(name.size() - 10) != ".anim.json") continue;
        std::string error;
        EXPECT_TRUE(AnimatorController::Load("sprites/" + name, error)) << error;
        ++count;
    }
    if (count == 0) GTEST_SKIP() << "no .anim.json under data/sprites yet";
}

// An animator waiting in a looping state leaves the update pass; what it shows and reports, and the
// frame in which a trigger takes it on, match an animator kept in the pass by a parameter that
// changes every frame: set by a behaviour before it in the pass and by one after it, across a
// change of time scale.
TEST(AnimatorIdleTest, IdleAnimatorMatchesOneThatKeepsUpdating) {
    const char* machine = R"({
      "sheet": "frames.json",
      "parameters": {"go": "trigger", "noise": 0},
      "default": "walk",
      "states": {"walk": {"clip": "walk"}, "attack": {"clip": "attack"}},
      "transitions": [
        {"from": "*", "to": "attack", "when": "go"},
        {"from": "attack", "to": "walk", "exitTime": 1}
      ]
    })";
    // Acts on the animator from another object's update, so its place in the pass decides whether
    // the animator sees a trigger in the same frame or the next.
    class Poker final : public Behaviour {
    public:
        Animator* anim = nullptr;
        std::vector<int64_t> at;  // frames at which to set the trigger
        bool noise = false;
        void OnUpdate() override {
            int64_t f = Time::FrameCount();
            // The frame number differs every frame, so the parameter really changes each time. No
            // transition reads noise, so it cannot alter the course of states.
            if (noise) anim->SetFloat("noise", static_cast<float>(f));
            if (std::find(at.begin(), at.end(), f) != at.end()) anim->SetTrigger("go");
        }
    };
    struct Sample {
        std::string state;
        int frame;
        float time;
        // Compares the time exactly, without a tolerance: an idle animator must report the very
        // value an updated one reaches.
        bool operator==(const Sample&) const = default;
    };
    auto run = [&](bool keepAwake, int& idleFrames) {
        World world;
        auto& before = world.CreateObject("before").AddBehaviour<Poker>();
        auto& hero = world.CreateObject("hero");
        auto& renderer = hero.AddBehaviour<SpriteRenderer>();
        auto& anim = hero.AddBehaviour<Animator>();
        anim.SetController(AnimatorController::Parse(machine, kFolder));
        auto& after = world.CreateObject("after").AddBehaviour<Poker>();
        // Creation order is the update order the test relies on: before, hero, after. The pointers
        // are filled in here because the animator does not exist yet when before is made.
        before.anim = after.anim = &anim;
        before.at = {150, 420};
        after.at = {300};
        after.noise = keepAwake;
        std::vector<Sample> out;
        for (int i = 0; i < 600; ++i) {
            // The attack begun at frame 301 is long over by now, so the scale changes while the
            // lazy animator idles, and its reported time must still follow.
            if (i == 380) Time::SetTimeScale(0.5f);
            world.Step();
            if (anim.Idle()) ++idleFrames;
            out.push_back({std::string(anim.CurrentStateName()), anim.CurrentFrame(), anim.NormalizedTime()});
            // The sprite is compared only while the animator is in the pass; for idle frames the
            // samples compare what it reports.
            if (!anim.Idle()) {
                EXPECT_EQ(renderer.sprite.frame, anim.CurrentFrame()) << "frame " << i;
            }
        }
        return out;
    };
    int awakeIdle = 0, idle = 0;
    auto reference = run(true, awakeIdle);
    auto lazy = run(false, idle);
    EXPECT_EQ(awakeIdle, 0);
    // Three attacks take about 12 + 12 + 24 frames, the last at half speed, so some 550 of the 600
    // are left for walk; 400 leaves ample room.
    EXPECT_GT(idle, 400) << "idle in walk between the attacks";
    ASSERT_EQ(lazy.size(), reference.size());
    for (size_t i = 0; i < lazy.size(); ++i)
        ASSERT_EQ(lazy[i], reference[i]) << "frame " << i << ": " << lazy[i].state << " " << lazy[i].frame << " "
                                         << lazy[i].time << " against " << reference[i].state << " "
                                         << reference[i].frame << " " << reference[i].time;
    EXPECT_EQ(reference[150].state, "attack") << "set before its turn: taken in the same frame";
    EXPECT_EQ(reference[300].state, "walk");
    EXPECT_EQ(reference[301].state, "attack") << "set after its turn: taken in the next frame";
}

}  // namespace
}  // namespace ch
