// The on-screen controls (the shipped TouchControls prefab) steering a player through fingers on
// the screen, the game manager's state, the bullet count and the devices in use.
#include <SDL.h>

#include <string>

#include "flow/GameManager.hpp"
#include "motion/ControllerInput.hpp"
#include "motion/MotionWorld.hpp"
#include "motion/Player.hpp"
#include "motion/RangeAttack.hpp"
#include "motion/TouchControls.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/Screen.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UIRect.hpp"

namespace ch::test {
namespace {

// The constructor sets up shared static state (log, scene list, prefs, screen, input), and the
// destructor resets the input and closes the prefs. A test calls Level first to build its scene,
// then acts through Finger, Input or the controls, and usually calls Step before checking the
// result.
class ControllerInputTest : public MotionWorld {
protected:
    ControllerInputTest() {
        Log::SetEcho(false);
        // Messages left by an earlier test must not satisfy a later Log::Contains.
        Log::Clear();
        SceneManager::LoadList(Paths::Data("scenes.json"));
        Prefs::Open(":memory:");
        Prefs::DeleteAll();
        // The same 1280 by 720 is written into the pointer transform and into Finger, so the three
        // must change together.
        Screen::SetSize(1280, 720);
        // Without a window touches arrive as fractions; make them screen pixels, y up.
        Input::SetPointerTransform([](Vec2 p) { return Vec2{p.x * 1280, (1 - p.y) * 720}; });
    }
    ~ControllerInputTest() override {
        // The transform and the input state outlive the fixture, so they are reset here for the
        // next test.
        Input::SetPointerTransform({});
        Input::Reset();
        Prefs::Close();
    }

    // A level: managers (the game being played), a player on a floor, the controls.
    void Level(bool touchScreen, bool withPlayer = true) {
        // Set before the controls spawn, because whether they start out shown depends on it.
        Input::EmulateTouchScreen(touchScreen);
        SceneObject& m = W().CreateObject("Managers");
        game = &m.AddBehaviour<GameManager>();
        if (withPlayer) {
            Solid({-50, -1}, {50, 0});
            SceneObject& o = W().CreateObject("Player");
            o.layer = Layer("Player");
            o.transform.SetLocalPosition({0, 0.01f, 0});
            W().BeginBuild();
            auto& box = o.AddBehaviour<BoxCollider>();
            box.size = {0.7f, 1.3f};
            // Half the height of 1.3 is 0.65, so the box's bottom lies at the object's origin and
            // starts 0.01 above the floor's top at y 0.
            box.offset = {0, 0.65f};
            o.AddBehaviour<Controller2D>().collisionMask = LayerMask::Of(Layer("Ground"));
            player = &o.AddBehaviour<Player>();
            player->maxHealth = 3;
            player->allowRangeAttack = true;
            o.AddBehaviour<RangeAttack>().Projectile = Template("PlayerBullet");
            W().EndBuild();
        }
        controls = Template("TouchControls").Spawn(W(), {});
        // A fatal assertion needs a function returning void, so Level has to stay one.
        ASSERT_NE(controls, nullptr);
        Step(10);  // the player settles on the floor
        game->State = GameState::Playing;
    }
    SceneObject* Control(const std::string& name) const { return controls->FindChild("TouchControls/" + name); }
    // A name that is not found also counts as not shown, so a misspelt name would pass an
    // EXPECT_FALSE.
    bool Shown(const std::string& name) const { return Control(name) && Control(name)->ActiveInHierarchy(); }
    // A finger going down or up on the middle of a control.
    void Finger(Uint32 type, SDL_FingerID finger, const std::string& control) const {
        Vec2 at = Control(control)->Get<UIRect>()->ScreenRect().Center();
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        // SDL reports touches as fractions with y down, so this is the inverse of the fixture's
        // pointer transform. A centre at (1152, 180) is sent as (0.9, 0.75) and comes back as
        // (1152, 180).
        e.tfinger.x = at.x / 1280;
        e.tfinger.y = 1 - at.y / 720;
        Input::HandleSdlEvent(&e);
    }

    // All three are null until Level runs, and player stays null when Level is called without one.
    GameManager* game = nullptr;
    Player* player = nullptr;
    SceneObject* controls = nullptr;
};

TEST_F(ControllerInputTest, FingersRunAndJumpTogetherWhilePlaying) {
    Level(true);
    ASSERT_TRUE(player->controller->collisions.below);
    Finger(SDL_FINGERDOWN, 1, "MoveRight");
    Finger(SDL_FINGERDOWN, 2, "Jump");
    Step();
    EXPECT_EQ(player->input, Vec2(1, 0));
    EXPECT_GT(player->velocity.y, player->MinJumpVelocity()) << "jumped in the same step";
    EXPECT_TRUE(Control("MoveRight")->Get<UIButton>()->Pressed());
    // Only finger 2 lifts; finger 1 keeps holding MoveRight, so the ids have to match those of the
    // presses.
    Finger(SDL_FINGERUP, 2, "Jump");
    Step();
    EXPECT_LE(player->velocity.y, player->MinJumpVelocity()) << "letting go cuts the jump short";
    Finger(SDL_FINGERUP, 1, "MoveRight");
    Step();
    EXPECT_EQ(player->input, Vec2(0, 0));
}

TEST_F(ControllerInputTest, ControlsActOnlyInThePlayingStateWhileTheKeyboardAlwaysDoes) {
    Level(true);
    auto& input = *controls->Get<ControllerInput>();
    for (GameState state : {GameState::Menu, GameState::Playing, GameState::Dead, GameState::Finish}) {
        game->State = state;
        player->StopMove();
        input.MoveRight();
        EXPECT_EQ(player->input.x, state == GameState::Playing ? 1 : 0) << FieldCodec<GameState>::Write(state);
        // Without this, the direction set by MoveRight in the Playing state could pass for the
        // keyboard's.
        player->StopMove();
        Input::SetKey(Key::D, true);
        Step();
        EXPECT_EQ(player->input.x, 1) << "keyboard in " << FieldCodec<GameState>::Write(state);
        Input::SetKey(Key::D, false);
        Step();
    }
}

TEST_F(ControllerInputTest, ShootControlShowsOnlyWhileBulletsRemainFromTheSameFrame) {
    Level(true);
    game->Bullet = 1;
    Step();
    EXPECT_TRUE(Shown("RangeAttack"));
    Input::SetKey(Key::F, true);
    Step();
    EXPECT_EQ(game->Bullet, 0);
    EXPECT_FALSE(Shown("RangeAttack")) << "hidden in the frame the last bullet went";
    // F is still held here, so the control showing again also means that a held key does not spend
    // the new bullet.
    game->AddBullet(1);
    Step();
    EXPECT_TRUE(Shown("RangeAttack"));
}

TEST_F(ControllerInputTest, ShootControlIsRightWhenTheControlsAreShownBetweenFrames) {
    // The display comes up from a routine or a click, after the frame's late update: the first
    // drawn frame must already hide the shoot control of a game with no bullets.
    Level(true);
    controls->SetActive(false);
    game->Bullet = 0;
    // Switched on by hand to leave a stale state. No Step follows, so activating the parent must
    // itself hide the control.
    Control("RangeAttack")->SetActive(true);
    controls->SetActive(true);
    EXPECT_FALSE(Shown("RangeAttack"));
}

TEST_F(ControllerInputTest, ControlsShowOnTouchScreensAndHideForAController) {
    Level(false);
    EXPECT_FALSE(Shown("Jump")) << "no touch screen: hidden at the start";
    Finger(SDL_FINGERDOWN, 1, "Jump");
    Step();
    EXPECT_TRUE(Shown("Jump")) << "the first touch brings them";
    EXPECT_EQ(player->velocity.y, 0) << "and presses nothing: they were not there yet";
    Finger(SDL_FINGERUP, 1, "Jump");
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Input::HandleSdlEvent(&pad);
    Step();
    EXPECT_FALSE(Shown("Jump")) << "a controller in use hides them";
    pad.type = SDL_CONTROLLERBUTTONUP;
    Input::HandleSdlEvent(&pad);
    // Letting go of the controller is not enough to bring the controls back; that takes a new
    // touch.
    Step(3);
    EXPECT_FALSE(Shown("Jump"));
    Finger(SDL_FINGERDOWN, 1, "Jump");
    Step();
    EXPECT_TRUE(Shown("Jump"));
}

TEST_F(ControllerInputTest, ASceneWithoutPlayerIsReported) {
    Level(true, false);
    EXPECT_TRUE(Log::Contains("There are no Player character on scene"));
    // There is no expectation after this call: the test passes if Jump returns normally without a
    // player.
    controls->Get<ControllerInput>()->Jump();  // and steers nothing
}

}  // namespace
}  // namespace ch::test
