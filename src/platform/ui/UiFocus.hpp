#pragma once
// Moving between the shown buttons without a pointer: the keyboard's arrows (a controller's d-pad
// and stick) move the focus to the nearest button in that direction on screen, Tab and Shift+Tab
// to the next and previous in reading order, Return and Space (a controller's A) click the focused
// button. Escape (a controller's B) stays the back key, read by the screens themselves.
//
// Only buttons that a press could reach are candidates (UIButton::Focusable, and not under a
// full-screen graphic that takes presses, such as a popup's shade or the loading overlay). When
// buttons that were not shown appear (a panel or a popup opens), the first of them in drawing
// order takes the focus; the focus leaves a button that goes. While there are candidates the
// controller presses the menu keys (Input::SetMenuControls). The focused button shows its
// highlighted look and a frame; a button under the mouse shows its highlighted look too, without
// moving the focus, so a recording of keys replays to the same focus.
//
// The focus is per World (a module); the interface's pointer step runs Step once a frame.
namespace ch {

class Painter;
class UIButton;
class UIGraphic;
class World;
struct Bounds;

class UiFocus final {
public:
    static UIButton* Focused(World& world);
    // Moves the focus (null clears it); a button that is not focusable is refused.
    static bool Focus(World& world, UIButton* button);

    // Engine only: the frame's focus step, after this step's pointers.
    static void Step(World& world);
    // Engine only: the canvas draws the focus frame right after the focused button's graphic, so
    // whatever is drawn above the button covers its frame too.
    static void DrawAfter(World& world, Painter& painter, const UIGraphic& graphic, const Bounds& screenRect);
};

}  // namespace ch
