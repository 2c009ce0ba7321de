/*
 * Checks how raw input, SDL events or direct SetKey calls, becomes the view that game code reads
 * once per step: keys, pointers, touches and controller use. A test sends events, calls Step to
 * advance the world once, and compares what the Probe behaviour read from inside that step,
 * written as short strings. Pointers and the touch and controller flags are read from Input after
 * the step. Input is static and shared by the whole process, so the fixture resets it before and
 * after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

namespace ch {
namespace {

// "d" went down, "h" held, "u" released this step; "-" none.
std::string Reading(Key k) {
    // A key that goes down is held in the same step, so a fresh press reads "dh", the following
    // steps "h", and the release "u" alone.
    std::string s;
    if (Input::GetKeyDown(k)) s += 'd';
    if (Input::GetKey(k)) s += 'h';
    if (Input::GetKeyUp(k)) s += 'u';
    return s.empty() ? "-" : s;
}

// Reads keys in its per-frame step, as the game does.
class Probe final : public Behaviour {
public:
    std::vector<Key> keys{Key::A};
    std::string last;
    void OnUpdate() override {
        last.clear();
        // One reading per key in the order of `keys`, parted by spaces: Left just pressed with
        // Right and S idle gives "dh - -".
        for (Key k : keys) last += (last.empty() ? "" : " ") + Reading(k);
    }
};

// Takes a copy, so that the result of a helper can be passed on where HandleSdlEvent wants an
// address.
void Send(SDL_Event e) { Input::HandleSdlEvent(&e); }

// Only the scancode is filled in and the keycode stays 0, so these tests hold only while Input
// goes by the key's position and not by the layout.
SDL_Event KeyEvent(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}
// The pad numbers passed here belong to no opened device. Input has to take the event on the
// strength of its id alone.
SDL_Event ButtonEvent(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// SDL stores the reading in 16 bits, so value has to lie between -32768 and 32767.
SDL_Event AxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}
SDL_Event PadRemovedEvent(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Log::SetEcho(false);
        probe = &world.CreateObject("Probe").AddBehaviour<Probe>();
    }
    void TearDown() override { Input::Reset(); }

    // Events sent before the call take effect in this step. The returned text is a copy and stays
    // valid after later steps.
    std::string Step(std::vector<Key> keys = {Key::A}) {
        probe->keys = std::move(keys);
        world.Step();
        return probe->last;
    }
    // Keys held this step, every one of them.
    static std::vector<Key> Held() {
        std::vector<Key> out;
        // Starts at 1, which leaves out the value 0, and stops before Count, which is a bound and
        // not a key.
        for (int k = 1; k < static_cast<int>(Key::Count); ++k)
            if (Input::GetKey(Key(k))) out.push_back(Key(k));
        return out;
    }

    World world;
    Probe* probe = nullptr;
};

// A key changes at most once per step and further changes wait their turn. In "two taps" down, up,
// down, up all arrive before the first step and come out as "dh", "u", "dh", "u" over four steps,
// then "-". A repeated down while the key is held is dropped, so it does not queue a second press.
TEST_F(InputTest, KeysChangeOncePerStepAndNoTapIsLost) {
    struct Case {
        const char* name;
        std::vector<std::vector<bool>> events;  // SetKey(A, ...) calls before each step
        std::vector<std::string> readings;
    } cases[] = {
        {"held", {{true}, {}, {}, {false}, {}}, {"dh", "h", "h", "u", "-"}},
        {"tap between two steps", {{true, false}, {}, {}}, {"dh", "u", "-"}},
        {"release and press between two steps", {{true}, {}, {false, true}, {}, {}}, {"dh", "h", "u", "dh", "h"}},
        {"repeated down", {{true, true}, {true}, {}}, {"dh", "h", "h"}},
        {"two taps", {{true, false, true, false}, {}, {}, {}, {}}, {"dh", "u", "dh", "u", "-"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes still waiting from the last case would otherwise show up in this one.
        Input::Reset();
        std::vector<std::string> got;
        for (auto& step : c.events) {
            for (bool down : step) Input::SetKey(Key::A, down);
            got.push_back(Step());
        }
        EXPECT_EQ(got, c.readings);
    }
}

// The spelling is SDL's, blanks included: "Left Shift" is a key and "LeftShift" is not. A name
// that fits nothing, the empty one too, gives Key::Unknown.
TEST_F(InputTest, KeyNamesAreSdlNamesInAnyCase) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {
        {"A", Key::A},           {"d", Key::D},
        {"Left", Key::Left},     {"RIGHT", Key::Right},
        {"up", Key::Up},         {"Space", Key::Space},
        {"escape", Key::Escape}, {"0", Key::Digit0},
        {"9", Key::Digit9},      {"F12", Key::F12},
        {"Return", Key::Return}, {"Left Shift", Key::LeftShift},
        {"AC Back", Key::Back},  {"Spacebar", Key::Unknown},
        {"", Key::Unknown},      {"LeftShift", Key::Unknown},
    };
    for (auto& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
    // Every key has a name of its own that reads back as it.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(Input::KeyFromName(Input::KeyName(Key(k))), Key(k)) << k << " " << Input::KeyName(Key(k));
}

TEST_F(InputTest, KeyboardEventsAndTheBackKey) {
    Send(KeyEvent(SDL_SCANCODE_A, true));
    EXPECT_EQ(Step(), "dh");
    Send(KeyEvent(SDL_SCANCODE_A, true, true));  // auto-repeat is no new press
    EXPECT_EQ(Step(), "h");
    Send(KeyEvent(SDL_SCANCODE_A, false));
    EXPECT_EQ(Step(), "u");

    // Escape and the back button of Android both count as the back key. Each is released before
    // the other is pressed, so that the second press is a new one.
    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        Send(KeyEvent(back, true));
        Step();
        EXPECT_TRUE(Input::GetBackKeyDown()) << back;
        Send(KeyEvent(back, false));
        Step();
        EXPECT_FALSE(Input::GetBackKeyDown());
        EXPECT_TRUE(Input::GetBackKeyUp()) << back;
    }

    // Releases made in another window never arrive: losing focus lets go of everything.
    Send(KeyEvent(SDL_SCANCODE_D, true));
    Send(KeyEvent(SDL_SCANCODE_LEFT, true));
    Step();
    // Neither key gets an up event here, so both releases can only come from the lost focus.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    EXPECT_EQ(Step({Key::D, Key::Left}), "u u");
}

TEST_F(InputTest, ControllerButtonsPressTheGameKeys) {
    struct Case {
        SDL_GameControllerButton button;
        Key key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::Space},
        {SDL_CONTROLLER_BUTTON_X, Key::F},
        {SDL_CONTROLLER_BUTTON_B, Key::X},
        {SDL_CONTROLLER_BUTTON_Y, Key::X},
        {SDL_CONTROLLER_BUTTON_START, Key::P},
        {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::S},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        Send(ButtonEvent(7, c.button, true));
        EXPECT_EQ(Step({c.key}), "dh");
        // Looks at the whole keyboard, so a button that pressed a second key as well would fail.
        EXPECT_EQ(Held(), std::vector<Key>{c.key});
        // B and Y share the key X. Without this release the press of Y would find X already held
        // and read "h" in place of "dh".
        Send(ButtonEvent(7, c.button, false));
        EXPECT_EQ(Step({c.key}), "u");
    }
    // Neither the pad's up direction nor the shoulder button is mapped, so no key may be held.
    Send(ButtonEvent(7, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    Send(ButtonEvent(7, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
    Step();
    EXPECT_TRUE(Held().empty());
}

// The cases form one movement, each starting from where the last left the stick. Pressing takes a
// larger push than holding: 12000 from rest does nothing, 20000 presses, 12000 on the way back
// still holds and 8000 lets go. The gap between the two limits keeps a stick that trembles around
// one of them from pressing again and again.
TEST_F(InputTest, LeftStickHasADeadZoneAndHysteresis) {
    struct Case {
        SDL_GameControllerAxis axis;
        int value;
        const char* leftRightDown;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -10000, "- - -"},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, "dh - -"},
        {SDL_CONTROLLER_AXIS_LEFTX, -12000, "h - -"},  // drifting back, still held
        {SDL_CONTROLLER_AXIS_LEFTX, -8000, "u - -"},
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, "- - -"},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "- dh -"},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "dh u -"},  // straight across
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "u - -"},
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, "- - dh"},  // y grows downward
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, "- - u"},  // up is not mapped
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, "- - -"},
    };
    for (auto& c : cases) {
        Send(AxisEvent(3, c.axis, c.value));
        EXPECT_EQ(Step({Key::Left, Key::Right, Key::S}), c.leftRightDown) << c.axis << " " << c.value;
    }
}

// A key is held as long as at least one source holds it. Here the keyboard, a button of pad 1 and
// the stick of pad 2 all hold Left: it goes down once, stays "h" while the first two let go, and
// goes up with the last.
TEST_F(InputTest, KeyboardAndControllersHoldKeysTogether) {
    Input::SetKey(Key::Left, true);
    Send(ButtonEvent(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    Send(AxisEvent(2, SDL_CONTROLLER_AXIS_LEFTX, -30000));
    EXPECT_EQ(Step({Key::Left}), "dh");
    Send(ButtonEvent(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
    EXPECT_EQ(Step({Key::Left}), "h");
    Input::SetKey(Key::Left, false);
    EXPECT_EQ(Step({Key::Left}), "h");
    Send(PadRemovedEvent(2));  // unplugged while pushed: its keys go up
    EXPECT_EQ(Step({Key::Left}), "u");
}

// A pad plugged in and out through SDL itself, as a virtual joystick.
TEST_F(InputTest, ControllersArePluggedInAndOut) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // SDL reports plugging, unplugging and button changes through its event queue, and polling is
    // also what makes it look at the virtual pad. Each change below therefore needs a pump before
    // Input can know of it.
    auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleSdlEvent(&e);
    };
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(Input::ControllerCount(), 1);

    // The test opens a handle of its own just to move the virtual button.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_EQ(Step({Key::Space}), "dh");

    SDL_JoystickClose(joystick);
    // The button is still down when the pad goes, so the "u" below has to come from the
    // unplugging.
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(Input::ControllerCount(), 0);
    EXPECT_EQ(Step({Key::Space}), "u");
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// What the on-screen controls follow: a touch screen, a touch this step, a controller used this step.
TEST_F(InputTest, TouchesAndControllerUseAreSeenForOneStep) {
    auto button = [](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        Send(e);
    };
    auto finger = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        // An ordinary touch id. Touches that SDL makes up from the mouse carry SDL_MOUSE_TOUCHID
        // instead.
        e.tfinger.touchId = 1;
        Send(e);
    };
    EXPECT_FALSE(Input::HasTouchScreen());
    button(true);
    Step();
    EXPECT_FALSE(Input::TouchBegan()) << "the mouse is no finger";
    button(false);
    Input::EmulateTouchScreen(true);
    EXPECT_TRUE(Input::HasTouchScreen());
    Step();
    button(true);
    Step();
    EXPECT_TRUE(Input::TouchBegan()) << "it stands in for one when told to";
    // With the emulation off again, only the finger event can account for the touch seen next.
    Input::EmulateTouchScreen(false);
    button(false);
    finger(SDL_FINGERDOWN);
    Step();
    EXPECT_TRUE(Input::TouchBegan());
    EXPECT_TRUE(Input::HasTouchScreen()) << "a finger shows there is a touch screen";
    Step();
    EXPECT_FALSE(Input::TouchBegan()) << "held, not begun";

    struct Case {
        const char* what;
        SDL_Event event;
        bool used;
    };
    // Use means a new push and not a state. The cases run in order on one pad, so the stick at
    // 29000 is no use, having been pushed already at 30000, and 4000 lies inside the dead zone.
    const Case cases[] = {
        {"a button pressed", ButtonEvent(0, SDL_CONTROLLER_BUTTON_X, true), true},
        {"a button released", ButtonEvent(0, SDL_CONTROLLER_BUTTON_X, false), false},
        {"the stick pushed", AxisEvent(0, SDL_CONTROLLER_AXIS_LEFTX, 30000), true},
        {"the stick held there", AxisEvent(0, SDL_CONTROLLER_AXIS_LEFTX, 29000), false},
        {"the stick let go", AxisEvent(0, SDL_CONTROLLER_AXIS_LEFTX, 0), false},
        {"the stick resting off centre", AxisEvent(0, SDL_CONTROLLER_AXIS_LEFTY, 4000), false},
    };
    for (const Case& c : cases) {
        Send(c.event);
        Step();
        EXPECT_EQ(Input::ControllerUsed(), c.used) << c.what;
        Step();
        EXPECT_FALSE(Input::ControllerUsed()) << c.what << ": one step only";
    }
}

TEST_F(InputTest, PointersForMouseAndTouch) {
    // SDL keeps motion and button data in different members of one union, so the member that fits
    // the type has to be filled.
    auto mouse = [](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Send(e);
    };
    // Returns a copy, which later steps do not change. As ASSERT cannot be used in a function with
    // a result, a wrong count is only recorded and an empty list gives a default Pointer.
    auto only = [](const char* what) -> Pointer {
        const auto& ps = Input::Pointers();
        EXPECT_EQ(ps.size(), 1u) << what;
        return ps.empty() ? Pointer{} : ps.front();
    };

    Step();
    EXPECT_TRUE(Input::Pointers().empty());
    mouse(SDL_MOUSEMOTION, 10, 20);
    Step();
    Pointer p = only("hover");
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.position, Vec2(10, 20));
    EXPECT_FALSE(p.held || p.down || p.up);

    // A click between two steps: down on one, up on the next, where it happened.
    Input::SetPointerTransform([](Vec2 v) { return v * 0.5f; });
    // All three events come before one step. The press is shown at (30, 40) although the mouse has
    // already moved on, the release waits for the next step, and only there does the pointer reach
    // (90, 90). The transform halves `position` to (15, 20) and leaves `windowPosition` alone.
    mouse(SDL_MOUSEBUTTONDOWN, 30, 40);
    mouse(SDL_MOUSEBUTTONUP, 30, 40);
    mouse(SDL_MOUSEMOTION, 90, 90);
    Step();
    p = only("click");
    EXPECT_TRUE(p.down && p.held && !p.up);
    EXPECT_EQ(p.windowPosition, Vec2(30, 40));
    EXPECT_EQ(p.position, Vec2(15, 20));
    Step();
    p = only("release");
    EXPECT_TRUE(p.up && !p.held && !p.down);
    EXPECT_EQ(p.windowPosition, Vec2(90, 90));
    Input::SetPointerTransform(nullptr);

    // Touches scale to the window; SDL's mouse copies of them are not counted twice.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Finger positions are fractions of the window, so it needs a real size: 0.5 of 640 is 320 and
    // 0.25 of 360 is 90.
    SDL_Window* window = SDL_CreateWindow("touch", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    // Finger 0 is expected as pointer 1, because id 0 belongs to the mouse.
    f.tfinger.fingerId = 0;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    f.tfinger.windowID = SDL_GetWindowID(window);
    Send(f);
    // SDL marks the mouse event it makes from a touch with this id. Counted as a mouse press, it
    // would make one tap click twice.
    mouse(SDL_MOUSEBUTTONDOWN, 320, 90, SDL_TOUCH_MOUSEID);
    Step();
    ASSERT_EQ(Input::Pointers().size(), 2u);
    Pointer touch = Input::Pointers()[1];
    EXPECT_EQ(touch.id, 1);
    EXPECT_EQ(touch.windowPosition, Vec2(320, 90));
    EXPECT_TRUE(touch.down);
    EXPECT_FALSE(Input::Pointers()[0].held);  // the mouse stayed up
    // The same event with its ids unchanged, so that it ends the touch begun above.
    f.type = SDL_FINGERUP;
    Send(f);
    // A lifted touch stays in the list for one step with `up` set, so that game code can see the
    // release, and is dropped in the next.
    Step();
    EXPECT_TRUE(Input::Pointers()[1].up);
    Step();
    EXPECT_EQ(Input::Pointers().size(), 1u);  // the touch is gone, the mouse stays
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace ch
