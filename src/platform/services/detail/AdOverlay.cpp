/*
 * Builds one hidden overlay and reuses it for each ad. Show stores the end handler and stops the
 * game's time; OnUpdate then counts frames, not seconds, so the countdown runs on at time scale 0.
 * The countdown, the keys and the Close button all leave through End, which restores the time
 * scale and calls the handler once.
 */
#include "platform/services/detail/AdOverlay.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/PhoneServices.hpp"
#include "platform/services/detail/ServiceUi.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UIText.hpp"

namespace ch::detail {

// The button built in Make refers to this operation by the string "Close", so the two names must
// stay the same.
CH_REGISTER(AdOverlay) { t.Op("Close", &AdOverlay::Close); }

namespace {
constexpr float kBarWidth = 640;
}

AdOverlay& AdOverlay::Make(PhoneServices& services) {
    SceneObject& root = ScreenRoot(services.GetWorld(), "AdOverlay", 1000, {0.03f, 0.03f, 0.07f, 0.97f});
    auto& self = root.AddBehaviour<AdOverlay>();
    self.services_ = &services;
    Label(root, "Advertisement", "Advertisement", {900, 80}, {0, 130}, 60, {1, 0.85f, 0.3f, 1});
    self.title_ = &Label(root, "Format", "", {900, 60}, {0, 50}, 36);
    SceneObject& bar = Box(root, "Bar", {0.5f, 0.5f}, {kBarWidth, 22}, {0, -50});
    Fill(bar, {0.2f, 0.2f, 0.26f, 1});
    // Anchor and pivot sit at the bar's left middle, so cutting size.x shrinks the fill towards
    // the left edge.
    SceneObject& fill = Box(bar, "Fill", {0, 0.5f}, {kBarWidth, 22}, {}, {0, 0.5f});
    Fill(fill, {0.35f, 0.8f, 0.45f, 1});
    self.bar_ = &bar;
    self.fill_ = fill.Get<UIRect>();
    Button(root, "Close", "Close", {170, 64}, {-110, -56}, root, "Close", {1, 1});
    root.SetActive(false);
    return self;
}

// A refused call changes nothing: the ad that is up keeps its handler, and the new onEnd is not
// called.
bool AdOverlay::Show(const std::string& title, int frames, std::function<void(bool)> onEnd) {
    if (up_) return false;
    up_ = true;
    frames_ = left_ = frames;
    onEnd_ = std::move(onEnd);
    if (UIText* t = title_.Get()) t->SetText(title);
    if (SceneObject* b = bar_.Get()) b->SetActive(frames > 0);
    ShowLeft();
    savedScale_ = Time::TimeScale();
    Time::SetTimeScale(0);
    Owner().SetActive(true);
    return true;
}

void AdOverlay::Close() {
    if (up_) End(false);
}

void AdOverlay::OnUpdate() {
    if (!up_) return;
    // The game's own change of the time scale (a way out of a level) is what returns after.
    if (Time::TimeScale() != 0) {
        savedScale_ = Time::TimeScale();
        Time::SetTimeScale(0);
    }
    if (Input::GetBackKeyDown() || Input::GetKeyDown(Key::Return)) {
        End(false);
        return;
    }
    // With frames_ 0 the test stops before the decrement and only the player can end the ad. With
    // 180, the 180th update ends it.
    if (frames_ > 0 && --left_ <= 0) {
        End(true);
        return;
    }
    ShowLeft();
}

void AdOverlay::ShowLeft() {
    // 90 frames left of 180 give 640 * 90 / 180 = 320. The test also keeps a show without a length
    // from dividing by zero.
    if (UIRect* f = fill_.Get()) f->size.x = frames_ > 0 ? kBarWidth * static_cast<float>(left_) / frames_ : 0;
}

void AdOverlay::End(bool ranToEnd) {
    up_ = false;
    Owner().SetActive(false);
    Time::SetTimeScale(savedScale_);
    services_->NoteScreenClosed();
    // The handler may call Show for the next ad: up_ is already false, the time scale is back, and
    // the member is emptied before the call, so a new handler is not wiped out.
    auto onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd) onEnd(ranToEnd);
}

}  // namespace ch::detail
