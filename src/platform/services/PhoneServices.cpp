#include "platform/services/PhoneServices.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/StateReport.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/detail/AdOverlay.hpp"
#include "platform/services/detail/EventThread.hpp"
#include "platform/services/detail/StandInGameServices.hpp"
#include "platform/services/detail/StandInMobileAds.hpp"
#include "platform/services/detail/StandInVideoAds.hpp"

namespace ch {

namespace {
// Left out of the state object while nothing was shown or paid.
[[maybe_unused]] const bool kReported = StateReport::AddSection("ads", [](World& world) -> nlohmann::json {
    auto* services = world.FindModule<PhoneServices>();
    if (!services || (services->Shown().empty() && services->Paid().empty())) return nullptr;
    return {{"shown", services->Shown()}, {"paid", services->Paid()}};
});
}  // namespace

PhoneServices::PhoneServices(World& world) : world_(world) {}

// The SDK thread goes first: what it still holds may point into the stand-ins.
PhoneServices::~PhoneServices() { thread_.reset(); }

void PhoneServices::Configure(const ServicesProfile& profile, const std::string& recordsPath) {
    profile_ = profile;
    recordsPath_ = recordsPath;
    if (games_) games_ = std::make_unique<detail::StandInGameServices>(*this, recordsPath_);
}

void PhoneServices::Make() {
    if (thread_) return;
    thread_ = std::make_unique<detail::EventThread>();
    ads_ = std::make_unique<detail::StandInMobileAds>(*this);
    videos_ = std::make_unique<detail::StandInVideoAds>(*this);
}

MobileAds& PhoneServices::Ads() {
    Make();
    return *ads_;
}

VideoAds& PhoneServices::Videos() {
    Make();
    return *videos_;
}

GameServices& PhoneServices::Games() {
    if (!games_) games_ = std::make_unique<detail::StandInGameServices>(*this, recordsPath_);
    return *games_;
}

detail::StandInGameServices& PhoneServices::StandInGames() {
    Games();
    return *games_;
}

detail::EventThread& PhoneServices::Thread() {
    Make();
    return *thread_;
}

bool PhoneServices::AdUp() const {
    detail::AdOverlay* o = overlay_.Get();
    return o && o->Up();
}

bool PhoneServices::ScreenUp() const {
    return AdUp() || (games_ && games_->ScreenUp()) || closedFrame_ == Time::FrameCount();
}

void PhoneServices::NoteScreenClosed() { closedFrame_ = Time::FrameCount(); }

bool PhoneServices::ShowOverlay(const std::string& format, const std::string& title, int frames,
                                std::function<void(bool)> onEnd) {
    if (!overlay_) overlay_ = &detail::AdOverlay::Make(*this);
    detail::AdOverlay* o = overlay_.Get();
    if (!o->Show(title, frames, std::move(onEnd))) return false;
    shown_.push_back(format);
    return true;
}

void PhoneServices::BeginFrame() {
    if (thread_) {
        thread_->Drain();
        ads_->Frame();
        videos_->Frame();
    }
}

// What the SDK thread was given in this frame is done before the frame ends, so its log lines
// and hand-overs belong to this frame whatever the threads' timing.
void PhoneServices::EndFrame() {
    if (thread_) thread_->WaitIdle();
}

}  // namespace ch
