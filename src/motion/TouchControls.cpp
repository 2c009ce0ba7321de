#include "motion/TouchControls.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"

namespace ch {

CH_REGISTER(TouchControls) { t.Field("controls", &TouchControls::controls); }

void TouchControls::OnStart() {
    if (!controls) Log::Error("TouchControls '{}' has no controls object to show", Owner().Path());
    Show(Input::HasTouchScreen());
}

void TouchControls::OnUpdate() {
    // A touch in the same step as a controller's press wins: the finger is on the screen now.
    if (Input::TouchBegan())
        Show(true);
    else if (Input::ControllerUsed())
        Show(false);
}

void TouchControls::Show(bool shown) {
    shown_ = shown;
    if (SceneObject* c = controls.Get(); c && c->ActiveSelf() != shown) c->SetActive(shown);
}

}  // namespace ch
