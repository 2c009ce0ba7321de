#pragma once
// Keys, the back key, game controllers and pointers, read by the game once per fixed step.
//
// Events arrive between steps: from the window (HandleSdlEvent) or from a headless input script
// (SetKey). At the start of each step they become this step's state. A key changes state at most
// once per step, and a change waits for the next step when this one already had one, so a press
// and release between two steps still reads as pressed on one step and released on the next:
// no tap is lost. Pressed and released hold for exactly one step.
//
// A mapped game controller presses the same keys as the keyboard: d-pad and left stick to Left,
// Right and S (down), south button to Space, west to F, east and north to X, Start to P (pause),
// Back to Escape. With the menu controls on (a screen of buttons is up, see SetMenuControls) it
// presses the menu's keys instead: d-pad and stick to the four arrows, south (A) to Return and
// east (B) to Escape, the back key. Which key a button presses is fixed when it goes down, so a
// button held while a menu opens or closes lets go of the key it pressed. A key is held while any
// keyboard or controller input holds it; so a recording of keys replays a controller's play too.
//
// The state is global and lives on the main thread; the current World steps it (a module added
// to it on first use of any call here).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {

// clang-format off
enum class Key : uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Left, Right, Up, Down,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Back,  // the phone's back key (SDL's "AC Back")
    Count
};
// clang-format on

// A mouse or a touch. Positions are in the space of SDL's mouse events (window coordinates, or
// the renderer's logical coordinates when the drawing layer sets a logical size, since SDL then
// maps mouse and touch there), passed through the pointer transform to give the UI's coordinates.
struct Pointer {
    int64_t id = 0;       // 0: the mouse; a touch: its finger id + 1, so it never meets the mouse;
                          // < 0: an input script's
    Vec2 windowPosition;  // as SDL reports it
    Vec2 position;        // through the pointer transform
    bool held = false;
    bool down = false;  // went down this step
    bool up = false;    // released this step
};

class Input final {
public:
    static bool GetKey(Key key);      // held this step
    static bool GetKeyDown(Key key);  // went down this step
    static bool GetKeyUp(Key key);    // released this step
    static bool AnyKeyDown();         // some key (or a controller's button) went down this step
    // The back key: Escape on the desktop, the phone's back key.
    static bool GetBackKeyDown();
    static bool GetBackKeyUp();
    // Whether controller buttons pressed from now on press the menu keys (the interface's focus
    // navigation turns this on while it has buttons to move between).
    static void SetMenuControls(bool on);
    static bool MenuControls();

    // SDL's key names ("A", "Left", "Space", "Escape", "Left Shift", "F1", "AC Back"), any case;
    // Key::Unknown when unknown.
    static Key KeyFromName(std::string_view name);
    static std::string KeyName(Key key);

    // Window events: an SDL_Event*. Keys, controllers (added, removed, buttons, axes), mouse,
    // touch, and focus loss (which releases the keyboard's keys, since their release goes elsewhere).
    static void HandleSdlEvent(const void* sdlEvent);
    // The headless script's keyboard.
    static void SetKey(Key key, bool down);
    // The headless script's fingers: a pointer of its own (id < 0) going down or up at a point of
    // the UI's screen space. Like any pointer it changes at most once a step.
    static void SetScriptPointer(int64_t id, bool down, Vec2 at);

    // The pointers of this step: every touch held or released in it, and the mouse once it moved.
    static const std::vector<Pointer>& Pointers();
    // Maps positions from SDL's mouse space to the UI's; identity until set (by the UI layer).
    static void SetPointerTransform(std::function<Vec2(Vec2)> toUi);

    // Whether the player can touch the screen: SDL knows a touch device, a finger has touched, or
    // the app asked to act as if there were one (the mouse then stands in for a finger).
    static bool HasTouchScreen();
    static void EmulateTouchScreen(bool on);
    // A finger (or the mouse standing in for one) went down this step.
    static bool TouchBegan();
    // A game controller's button went down or its stick was pushed this step.
    static bool ControllerUsed();

    // Loads "gamecontrollerdb.txt" from dataDir (CINDER_DATA_DIR when empty) if it is there;
    // call before SDL_Init so that pads plugged at start are recognised. False when absent or bad.
    static bool LoadControllerMappings(std::string_view dataDir = {});
    static int ControllerCount();

    // Called in each step for every key that went down or up in it (a recording of the run).
    static void SetKeyRecorder(std::function<void(Key key, bool down)> fn);

    // Turns the events since the last step into this step's state. The World's module calls it.
    static void BeginFrame();
    // Forgets every key, pointer and controller (tests, a new session).
    static void Reset();
};

}  // namespace ch
