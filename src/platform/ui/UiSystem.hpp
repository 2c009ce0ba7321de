#pragma once
// The canvas's per-world work: drawing every interface graphic after the world, and handing the
// pointers of each step to the buttons under them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/ui/UiList.hpp"

namespace ch {

class World;
class UIButton;
class UIGraphic;

class UiSystem final {
public:
    // Makes sure the world hands pointers to its buttons (buttons call it when created).
    static void Attach(World& world);
    // Active graphics in drawing order.
    static std::vector<UIGraphic*> DrawOrder(World& world);
    // The button a press at this screen point would go to, if any.
    static UIButton* ButtonAt(World& world, Vec2 screen);

    // A click at the moment a pointer's would land in this world's next step (input scripts).
    static void ClickInStep(World& world, UIButton& button);

    // Told what a player's pointer (not a script's) did to a button in each step, as an input
    // script would say it: "click" a button, "press" and "release" a control that is held.
    using Recorder = std::function<void(const char* verb, const UIButton& button)>;
    static void SetRecorder(Recorder fn);
};

}  // namespace ch
