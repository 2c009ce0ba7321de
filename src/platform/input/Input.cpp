/*
 * Turns SDL events and script calls into key, controller and pointer state that stays fixed during
 * a step. Incoming calls only queue: Refresh appends key changes and QueuePointer appends pointer
 * changes, while pad buttons and stick directions are noted at once and turned into keys through
 * Refresh. BeginFrame then moves at most one change per key and per pointer from its queue into
 * the state that the Get calls and Pointers read. Keys and pointers belong to the current World,
 * whereas pads, the pointer transform, the recorder and touch emulation belong to the session and
 * are shared by all runs. St joins both halves into one view, which nearly all the code here goes
 * through.
 */
#include "platform/input/Input.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {

// Key::Count comes last in the enum, so it doubles as the array size. Index 0 is Key::Unknown,
// which is why loops over real keys start at 1.
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
// Beyond this many changes waiting (a stuck step, a flood of events) the newest change cancels
// the one before it instead of queueing: the state stays right, only the oldest taps are seen.
constexpr size_t kMaxPending = 16;
// Left stick, as a fraction of full travel: a direction engages past kStickPress and lets go
// below kStickRelease, so a stick resting near the threshold does not flicker.
constexpr int kStickPress = 16384;   // 0.5
constexpr int kStickRelease = 9830;  // 0.3
constexpr const char* kMappingsFile = "gamecontrollerdb.txt";

// Runs of keys are filled by offset, so the order of A to Z, Digit0 to Digit9 and F1 to F12 in Key
// must stay consecutive. A key added to the enum also needs an entry here: without one it keeps
// SDL_SCANCODE_UNKNOWN, and no keyboard event can reach it.
std::array<SDL_Scancode, kKeys> MakeScancodes() {
    std::array<SDL_Scancode, kKeys> s{};
    auto at = [&s](Key k) -> SDL_Scancode& { return s[static_cast<size_t>(k)]; };
    for (int i = 0; i < 26; ++i) at(Key(int(Key::A) + i)) = SDL_Scancode(SDL_SCANCODE_A + i);
    at(Key::Digit0) = SDL_SCANCODE_0;
    // SDL orders its digit scancodes 1 to 9 and then 0, so 0 is set apart. For i = 3, Digit3 gets
    // SDL_SCANCODE_1 + 2, which is SDL_SCANCODE_3.
    for (int i = 1; i < 10; ++i) at(Key(int(Key::Digit0) + i)) = SDL_Scancode(SDL_SCANCODE_1 + i - 1);
    for (int i = 0; i < 12; ++i) at(Key(int(Key::F1) + i)) = SDL_Scancode(SDL_SCANCODE_F1 + i);
    at(Key::Left) = SDL_SCANCODE_LEFT;
    at(Key::Right) = SDL_SCANCODE_RIGHT;
    at(Key::Up) = SDL_SCANCODE_UP;
    at(Key::Down) = SDL_SCANCODE_DOWN;
    at(Key::Space) = SDL_SCANCODE_SPACE;
    at(Key::Return) = SDL_SCANCODE_RETURN;
    at(Key::Escape) = SDL_SCANCODE_ESCAPE;
    at(Key::Backspace) = SDL_SCANCODE_BACKSPACE;
    at(Key::Tab) = SDL_SCANCODE_TAB;
    at(Key::Delete) = SDL_SCANCODE_DELETE;
    at(Key::Insert) = SDL_SCANCODE_INSERT;
    at(Key::Home) = SDL_SCANCODE_HOME;
    at(Key::End) = SDL_SCANCODE_END;
    at(Key::PageUp) = SDL_SCANCODE_PAGEUP;
    at(Key::PageDown) = SDL_SCANCODE_PAGEDOWN;
    at(Key::LeftShift) = SDL_SCANCODE_LSHIFT;
    at(Key::RightShift) = SDL_SCANCODE_RSHIFT;
    at(Key::LeftControl) = SDL_SCANCODE_LCTRL;
    at(Key::RightControl) = SDL_SCANCODE_RCTRL;
    at(Key::LeftAlt) = SDL_SCANCODE_LALT;
    at(Key::RightAlt) = SDL_SCANCODE_RALT;
    at(Key::Back) = SDL_SCANCODE_AC_BACK;
    return s;
}
const std::array<SDL_Scancode, kKeys> kScancodes = MakeScancodes();

// The inverse of kScancodes, built once on the first call. Slots no key claims stay zero, which is
// Key::Unknown, so an SDL key without a counterpart here is ignored by the callers. The range
// check comes first because the scancode indexes the table directly.
Key FromScancode(SDL_Scancode sc) {
    static const auto table = [] {
        std::array<Key, SDL_NUM_SCANCODES> t{};
        for (size_t k = 1; k < kKeys; ++k) t[kScancodes[k]] = Key(k);
        return t;
    }();
    return sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES ? table[sc] : Key::Unknown;
}

// Keys (what a step reads, and the changes waiting for the next steps).
struct KeyState {
    bool held = false, down = false, up = false;
    bool keyboard = false;  // held by the keyboard or the script
    bool target = false;    // the state after every waiting change
    std::deque<bool> pending;
};

struct Pad {
    SDL_GameController* controller = nullptr;  // null for pads known only from their events
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    // The key each held button presses, fixed when it went down (menu or play controls).
    std::array<Key, SDL_CONTROLLER_BUTTON_MAX> buttonKeys{};
    // Kept between events because StickDirection needs the previous direction to apply the lower
    // release threshold.
    int stickX = 0, stickY = 0;  // -1, 0, +1 after hysteresis; y is +1 down
    Key stickXKey = Key::Unknown, stickYKey = Key::Unknown;
};

// Keys a controller can press.
constexpr Key kPadKeys[] = {Key::Left,   Key::Right, Key::Up, Key::Down, Key::S,     Key::Space,
                            Key::Return, Key::F,     Key::X,  Key::P,    Key::Escape};

// What a button presses: in play the game's keys, on a menu the arrows, Return and the back key.
Key PadButtonKey(int button, bool menu) {
    // Each key returned here or by StickKey must also be listed in kPadKeys, or RefreshPadKeys
    // would not look at it and the press would have no effect. Buttons that give Key::Unknown
    // still count as controller use.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return menu ? Key::Down : Key::S;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return menu ? Key::Up : Key::Unknown;
        case SDL_CONTROLLER_BUTTON_A:
            return menu ? Key::Return : Key::Space;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::F;
        case SDL_CONTROLLER_BUTTON_B:
            return menu ? Key::Escape : Key::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::X;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::P;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::Escape;
        default:
            return Key::Unknown;
    }
}

// Direction is +1 for right or down. Pushing up in play gives Key::Unknown, so it presses nothing.
Key StickKey(bool vertical, int direction, bool menu) {
    if (direction == 0) return Key::Unknown;
    if (!vertical) return direction < 0 ? Key::Left : Key::Right;
    if (direction > 0) return menu ? Key::Down : Key::S;
    return menu ? Key::Up : Key::Unknown;
}

// Compares with the key stored at press time instead of mapping the button again, so switching the
// menu controls does not change what a held button or stick is pressing.
bool PadHolds(const Pad& p, Key k) {
    for (size_t b = 0; b < p.buttons.size(); ++b)
        if (p.buttons[b] && p.buttonKeys[b] == k) return true;
    return (p.stickX != 0 && p.stickXKey == k) || (p.stickY != 0 && p.stickYKey == k);
}

// Engaging takes 16384, while staying engaged only takes more than 9830. A value of 12000
// therefore gives 0 when the stick was at rest, but 1 when it was already at 1. The full
// thresholds are tested first, so a flick from 20000 to -20000 goes straight from 1 to -1.
int StickDirection(int current, int value) {
    if (value >= kStickPress) return 1;
    if (value <= -kStickPress) return -1;
    if (current > 0 && value > kStickRelease) return 1;
    if (current < 0 && value < -kStickRelease) return -1;
    return 0;
}

struct PointerEvent {
    enum Kind { Move, Down, Up } kind;
    Vec2 at;
};
// p is the pointer as of the last step; pending holds what happened to it since, oldest first.
struct PointerState {
    Pointer p;
    std::deque<PointerEvent> pending;
};

// What the application sets up once for every run: the pads opened, the window's mapping of
// pointers, a recorder, touch emulation.
struct Session {
    // Keyed by SDL's instance id, which stays with a pad while it is connected, unlike its device
    // index.
    std::map<SDL_JoystickID, Pad> pads;
    std::function<Vec2(Vec2)> toUi;
    std::function<void(Key, bool)> keyRecorder;
    bool emulateTouch = false;
};
Session& TheSession() {
    static Session s;
    return s;
}

// The input of a run, in its World.
struct RunInput final : WorldModule {
    RunInput() = default;
    explicit RunInput(World& /*world*/) {}
    std::array<KeyState, kKeys> keys;
    std::map<int64_t, PointerState> pointers;
    std::vector<Pointer> frame;  // Pointers() of this step
    bool fingerSeen = false;
    bool touchBegan = false;      // this step
    bool padUsedPending = false;  // since the last step
    bool padUsed = false;         // this step
    bool menuControls = false;    // buttons pressed from now on press the menu keys
};

// Both, as one view. With no World current, input goes nowhere and reads as none.
struct State {
    // These are references, so writing through a copy of State changes the real input.
    std::array<KeyState, kKeys>& keys;
    std::map<SDL_JoystickID, Pad>& pads;
    std::map<int64_t, PointerState>& pointers;
    std::vector<Pointer>& frame;
    std::function<Vec2(Vec2)>& toUi;
    std::function<void(Key, bool)>& keyRecorder;
    bool& emulateTouch;
    bool& fingerSeen;
    bool& touchBegan;
    bool& padUsedPending;
    bool& padUsed;
    bool& menuControls;
};
// Builds the view afresh on each call, so it follows whichever World is current. A State should
// not be kept past the World it was taken from, because its references point into that World's
// module.
State St() {
    RunInput* r;
    if (World::HasCurrent()) {
        r = &World::Current().Module<RunInput>();
    } else {
        static RunInput nowhere;  // never a run's: emptied at every use
        // With no World current, anything written through one St() is gone at the next one. The
        // session half is still the real one, so pads can be opened and tracked before a run
        // exists.
        nowhere = RunInput();
        r = &nowhere;
    }
    Session& s = TheSession();
    return {r->keys,        s.pads,        r->pointers,   r->frame,          s.toUi,     s.keyRecorder,
            s.emulateTouch, r->fingerSeen, r->touchBegan, r->padUsedPending, r->padUsed, r->menuControls};
}

// Indexes without a range check, so callers must rule out values outside the enum's real keys
// first.
KeyState& K(Key k) { return St().keys[static_cast<size_t>(k)]; }

// Queues a change when the key's wanted state differs from where the waiting changes lead.
void Refresh(Key k) {
    // The wanted state is the keyboard's or any pad's. If S is held by both the keyboard and a
    // d-pad, letting go of one leaves it wanted, equal to target, and nothing is queued; only
    // letting go of the second queues the release.
    auto s = St();
    KeyState& ks = K(k);
    bool want = ks.keyboard;
    for (auto& [id, pad] : s.pads) want = want || PadHolds(pad, k);
    if (want == ks.target) return;
    ks.target = want;
    // Waiting changes alternate, so dropping the last one leaves the queue ending in the wanted
    // state. From a released key, 16 waiting changes run down, up, and so on to up; a 17th, down,
    // removes that final up and the queue ends in down.
    if (ks.pending.size() >= kMaxPending)
        ks.pending.pop_back();
    else
        ks.pending.push_back(want);
}

// Recomputes every key a pad can press, not just the one that changed, so callers must update the
// pad's buttons or stick, or erase the pad, before calling this.
void RefreshPadKeys() {
    for (Key k : kPadKeys) Refresh(k);
}

// A module of the current World, so that its steps read fresh input.
class InputFrame final : public WorldModule {
public:
    explicit InputFrame(World& world) : world_(world) {}
    void BeginFrame() override {
        // Input::BeginFrame works on the current World. Without this test, stepping some other
        // World would use up changes queued for the current one.
        if (World::HasCurrent() && &World::Current() == &world_) Input::BeginFrame();
    }

private:
    World& world_;
};

// A script's pointers are placed in the UI's space already.
Vec2 UiPosition(const Pointer& p) { return St().toUi && p.id >= 0 ? St().toUi(p.windowPosition) : p.windowPosition; }

void EnsureModule() {
    // Asking for the module is what adds it to the World. Until then nothing calls BeginFrame, and
    // queued changes would wait without reaching a step.
    if (World::HasCurrent()) World::Current().Module<InputFrame>();
}

// Adds a change to the pointer's queue, creating the pointer on its first event. Only neighbouring
// moves are merged: a move after a press stays behind it, so the press keeps the position where it
// happened.
void QueuePointer(int64_t id, PointerEvent::Kind kind, Vec2 at) {
    auto& ps = St().pointers[id];
    ps.p.id = id;
    auto& q = ps.pending;
    if (kind == PointerEvent::Move && !q.empty() && q.back().kind == PointerEvent::Move) {
        q.back().at = at;  // a step needs only the latest position between two changes
        return;
    }
    q.push_back({kind, at});
    if (q.size() <= kMaxPending) return;
    // Flooded: keep only where the pointer ends up.
    bool held = ps.p.held;
    // Finds whether the pointer ends up held by replaying the queue. The single event left is a
    // press or release only if that differs from the last step's state; otherwise it is a move. A
    // released pointer whose flood ends in a release gets just the move, so its taps are dropped.
    for (auto& ev : q)
        if (ev.kind != PointerEvent::Move) held = ev.kind == PointerEvent::Down;
    q.clear();
    q.push_back({held == ps.p.held ? PointerEvent::Move : held ? PointerEvent::Down : PointerEvent::Up, at});
}

// Touches come normalised to the window (or to the renderer's logical area); scale them to the
// space of mouse events.
Vec2 TouchPosition(const SDL_TouchFingerEvent& e) {
    // With no window for the event the size stays 1 by 1, and the normalised position passes
    // through unchanged.
    int w = 1, h = 1;
    if (SDL_Window* win = SDL_GetWindowFromID(e.windowID)) {
        SDL_GetWindowSize(win, &w, &h);
        if (SDL_Renderer* r = SDL_GetRenderer(win)) {
            int lw = 0, lh = 0;
            SDL_RenderGetLogicalSize(r, &lw, &lh);
            // A logical size of 0 means none is set, so the window's size stands. A touch at x =
            // 0.5 gives 640 in a window 1280 wide, but 320 if the renderer's logical width is 640.
            if (lw > 0 && lh > 0) w = lw, h = lh;
        }
    }
    return {e.x * static_cast<float>(w), e.y * static_cast<float>(h)};
}

// Lets go of keys held by the keyboard or the script. A key that a controller also holds stays
// down, since Refresh still finds it wanted.
void ReleaseKeyboard() {
    for (size_t k = 1; k < kKeys; ++k) {
        if (!St().keys[k].keyboard) continue;
        St().keys[k].keyboard = false;
        Refresh(Key(k));
    }
    // The mouse button too, if it is (or is about to be) down.
    auto it = St().pointers.find(0);
    if (it == St().pointers.end()) return;
    // Replays the waiting events without consuming them, to learn whether the button will end up
    // down and where. The release is then queued at that last position, so it does not move the
    // pointer.
    bool held = it->second.p.held;
    Vec2 at = it->second.p.windowPosition;
    for (auto& ev : it->second.pending) {
        if (ev.kind != PointerEvent::Move) held = ev.kind == PointerEvent::Down;
        at = ev.at;
    }
    if (held) QueuePointer(0, PointerEvent::Up, at);
}

void PadAdded(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning("A game controller could not be opened: {}", SDL_GetError());
        return;
    }
    // The added event carries a device index, but all later events name the pad by instance id, so
    // the map needs the id taken from the opened pad.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    auto& pad = St().pads[id];
    // SDL counts opens of the same controller, so closing here gives back only the second open and
    // the stored handle stays valid. An entry that earlier events made without a handle is filled
    // in below and keeps its buttons.
    if (pad.controller) {
        SDL_GameControllerClose(gc);  // SDL reports a pad twice when it was there at start
        return;
    }
    pad.controller = gc;
    const char* name = SDL_GameControllerName(gc);
    Log::Info("Game controller connected: {}", name ? name : "unnamed");
}

void PadRemoved(SDL_JoystickID id) {
    auto it = St().pads.find(id);
    if (it == St().pads.end()) return;
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    // The pad must be gone before RefreshPadKeys runs. Keys only it was holding then count as
    // unwanted and get a release, instead of staying down after the pad is unplugged.
    St().pads.erase(it);
    Log::Info("Game controller disconnected");
    RefreshPadKeys();
}

}  // namespace

bool Input::GetKey(Key key) {
    EnsureModule();
    // The range test must come before K, which uses the key as an array index.
    return key > Key::Unknown && key < Key::Count && K(key).held;
}
bool Input::GetKeyDown(Key key) {
    EnsureModule();
    return key > Key::Unknown && key < Key::Count && K(key).down;
}
bool Input::GetKeyUp(Key key) {
    EnsureModule();
    return key > Key::Unknown && key < Key::Count && K(key).up;
}
bool Input::GetBackKeyDown() { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

bool Input::AnyKeyDown() {
    EnsureModule();
    for (const KeyState& k : St().keys)
        if (k.down) return true;
    return false;
}

// The flag belongs to the current World's input, so each run starts with the play controls.
void Input::SetMenuControls(bool on) { St().menuControls = on; }
bool Input::MenuControls() { return St().menuControls; }
bool Input::GetBackKeyUp() { return GetKeyUp(Key::Escape) || GetKeyUp(Key::Back); }

Key Input::KeyFromName(std::string_view name) {
    // SDL needs a terminated string, which a string_view need not be, hence the copy; the length
    // limit bounds it. A name SDL does not know gives SDL_SCANCODE_UNKNOWN, which FromScancode
    // turns into Key::Unknown.
    if (name.empty() || name.size() > 64) return Key::Unknown;
    return FromScancode(SDL_GetScancodeFromName(std::string(name).c_str()));
}

std::string Input::KeyName(Key key) {
    if (key <= Key::Unknown || key >= Key::Count) return {};
    return SDL_GetScancodeName(kScancodes[static_cast<size_t>(key)]);
}

void Input::SetKey(Key key, bool down) {
    EnsureModule();
    if (key <= Key::Unknown || key >= Key::Count) return;
    // Window key events arrive here too, so the script and the real keyboard share one flag and
    // the latest call wins. Repeating the same state queues nothing.
    K(key).keyboard = down;
    Refresh(key);
}

void Input::SetScriptPointer(int64_t id, bool down, Vec2 at) {
    EnsureModule();
    // Ids from 0 up belong to the mouse and touches. There is no separate move for a script:
    // another down while the pointer is held is not a change to BeginFrame, which just takes over
    // the new position.
    if (id >= 0) return;
    QueuePointer(id, down ? PointerEvent::Down : PointerEvent::Up, at);
}

void Input::HandleSdlEvent(const void* sdlEvent) {
    EnsureModule();
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto s = St();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-down events while a key is held; they are not new
            // presses.
            if (e.key.repeat) break;
            if (Key k = FromScancode(e.key.keysym.scancode); k != Key::Unknown) SetKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseKeyboard();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            PadAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            PadRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The button number indexes the pad's arrays, so one outside them is ignored.
            if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                Pad& pad = s.pads[e.cbutton.which];
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                // Compares with the stored state before it is overwritten below, so only a real
                // press picks a key. A repeated down event keeps the key chosen at first.
                if (down && !pad.buttons[e.cbutton.button])
                    pad.buttonKeys[e.cbutton.button] = PadButtonKey(e.cbutton.button, s.menuControls);
                pad.buttons[e.cbutton.button] = down;
                s.padUsedPending |= e.type == SDL_CONTROLLERBUTTONDOWN;
                RefreshPadKeys();
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            Pad& pad = s.pads[e.caxis.which];
            bool vertical = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            int& direction = vertical ? pad.stickY : pad.stickX;
            int now = StickDirection(direction, e.caxis.value);
            // The key is picked only when the direction changes, and both this line and the next
            // need the old direction, so it is stored after them and before the refresh.
            if (now != direction) (vertical ? pad.stickYKey : pad.stickXKey) = StickKey(vertical, now, s.menuControls);
            s.padUsedPending |= now != 0 && now != direction;  // pushed, not a stick at rest drifting
            direction = now;
            RefreshPadKeys();
            break;
        }
        // SDL also reports touches as mouse events and the mouse as touches; take each once.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                QueuePointer(0, PointerEvent::Move, Vec2(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                QueuePointer(0, e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up,
                             Vec2(float(e.button.x), float(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // Skips touches SDL made up from the mouse, which would otherwise count as a finger
            // and make HasTouchScreen true.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            s.fingerSeen = true;
            QueuePointer(e.tfinger.fingerId + 1,
                         e.type == SDL_FINGERDOWN ? PointerEvent::Down
                         : e.type == SDL_FINGERUP ? PointerEvent::Up
                                                  : PointerEvent::Move,
                         TouchPosition(e.tfinger));
            break;
        default:
            break;
    }
}

// The list is rebuilt by each BeginFrame, so copy a Pointer to remember it beyond the current
// step.
const std::vector<Pointer>& Input::Pointers() {
    EnsureModule();
    return St().frame;
}

void Input::SetPointerTransform(std::function<Vec2(Vec2)> toUi) {
    St().toUi = std::move(toUi);
    // Positions already handed to this step are mapped again, so a new transform, for example
    // after a resize, applies at once and not one step late.
    for (auto& p : St().frame) p.position = UiPosition(p);
}

bool Input::LoadControllerMappings(std::string_view dataDir) {
    std::filesystem::path file =
        std::filesystem::path(dataDir.empty() ? std::string_view(CINDER_DATA_DIR) : dataDir) / kMappingsFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    int n = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    // The result is the number of mappings added, with -1 for failure, so a readable file that
    // adds none still succeeds.
    if (n < 0) {
        Log::Error("Controller mappings '{}' could not be read: {}", file.string(), SDL_GetError());
        return false;
    }
    return true;
}

bool Input::HasTouchScreen() {
    const auto& s = St();
    // Devices are only asked for once SDL's video is up; the two flags answer without SDL, so
    // emulation also works headless.
    return s.emulateTouch || s.fingerSeen || (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0);
}

void Input::EmulateTouchScreen(bool on) { St().emulateTouch = on; }

bool Input::TouchBegan() {
    EnsureModule();
    return St().touchBegan;
}

bool Input::ControllerUsed() {
    EnsureModule();
    return St().padUsed;
}

int Input::ControllerCount() {
    int n = 0;
    // Leaves out pads known only from their events, which have no open handle.
    for (auto& [id, pad] : St().pads) n += pad.controller != nullptr;
    return n;
}

void Input::SetKeyRecorder(std::function<void(Key, bool)> fn) { St().keyRecorder = std::move(fn); }

// Must run once at the start of a step, before the game reads input: a second run would clear this
// step's down and up flags and take the next waiting change.
void Input::BeginFrame() {
    auto s = St();
    for (auto& ks : s.keys) {
        ks.down = ks.up = false;
        if (ks.pending.empty()) continue;
        bool now = ks.pending.front();
        ks.pending.pop_front();
        ks.held = now;
        (now ? ks.down : ks.up) = true;
        // The key is the entry's position in the array. Changes in one step are therefore recorded
        // in enum order, not in the order they arrived.
        if (s.keyRecorder) s.keyRecorder(static_cast<Key>(&ks - s.keys.data()), now);
    }

    // Takes the flag and clears it in one go, so each use of a controller shows in exactly one
    // step.
    s.padUsed = std::exchange(s.padUsedPending, false);

    s.frame.clear();
    bool touchBegan = false;
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        Pointer& p = it->second.p;
        auto& pending = it->second.pending;
        p.down = p.up = false;
        // With down, move and up waiting, the first step takes the down and the move and stops at
        // the up; the second step takes the up. Events that change nothing, such as moves, are all
        // taken in passing.
        while (!pending.empty()) {
            PointerEvent ev = pending.front();
            bool change = (ev.kind == PointerEvent::Down && !p.held) || (ev.kind == PointerEvent::Up && p.held);
            if (change && (p.down || p.up)) break;  // one change a step; the rest waits
            pending.pop_front();
            p.windowPosition = ev.at;
            if (!change) continue;
            p.held = ev.kind == PointerEvent::Down;
            (p.held ? p.down : p.up) = true;
        }
        // A touch stays listed through the step in which it is released and is erased in the next,
        // unless it was pressed again. The mouse stays once it has an entry, so its position can
        // be read with no button held.
        bool present = p.id == 0 || p.held || p.up;
        if (!present && pending.empty()) {
            it = s.pointers.erase(it);
            continue;
        }
        if (present) {
            p.position = UiPosition(p);
            s.frame.push_back(p);
        }
        // Any id other than 0 counts as a finger, so a script's pointers do too; the mouse counts
        // only while touch is emulated.
        touchBegan |= p.down && (p.id != 0 || s.emulateTouch);
        ++it;
    }
    s.touchBegan = touchBegan;
}

void Input::Reset() {
    auto s = St();
    // Handles are closed before the map is cleared, since the map holds the only pointers to them.
    // The key recorder is left in place; to stop recording, set an empty one.
    for (auto& [id, pad] : s.pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    s.pads.clear();
    s.keys = {};
    s.pointers.clear();
    s.frame.clear();
    s.toUi = nullptr;
    s.emulateTouch = s.fingerSeen = s.touchBegan = s.padUsedPending = s.padUsed = s.menuControls = false;
}

}  // namespace ch
