/*
 * Plays a video ads SDK from the services profile: loads wait in a queue that Frame() counts down,
 * filled placements go into a set, and Show() opens the overlay for a placement in that set.
 * Show() works only after the answer to Initialize() has run, while Load() does not check for it.
 * Listeners are held weakly and looked up when their message runs, so one that has gone hears
 * nothing, yet the state still changes. Posted messages and the overlay's end callback use this
 * object, which must outlive them.
 */
#include "platform/services/detail/StandInVideoAds.hpp"

#include "platform/services/PhoneServices.hpp"
#include "platform/services/detail/EventThread.hpp"

namespace ch {

const char* VideoAdsInitErrorName(VideoAdsInitError error) {
    switch (error) {
        case VideoAdsInitError::InternalError:
            return "INTERNAL_ERROR";
        case VideoAdsInitError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case VideoAdsInitError::AdBlockerDetected:
            return "AD_BLOCKER_DETECTED";
        default:
            return "UNKNOWN";
    }
}

namespace detail {

bool StandInVideoAds::IsSupported() const { return services_.Profile().videoSdkSupported; }

void StandInVideoAds::Later(std::function<void()> callback) { services_.Thread().Post(std::move(callback)); }

void StandInVideoAds::Initialize(const std::string&, bool, std::weak_ptr<VideoAdsInitListener> listener) {
    if (!IsSupported()) {
        Later([listener] {
            if (auto l = listener.lock())
                l->OnInitializationFailed(VideoAdsInitError::InternalError, "Ads are not supported on this device.");
        });
        return;
    }
    Later([this, listener] {
        // Set inside the posted message, so a Show() straight after Initialize() still fails as
        // not initialized. It comes before the listener's call, so the listener can already rely
        // on it.
        initialized_ = true;
        if (auto l = listener.lock()) l->OnInitializationComplete();
    });
}

void StandInVideoAds::Load(const std::string& placementId, std::weak_ptr<VideoAdsLoadListener> listener) {
    if (!IsSupported()) {
        Later([placementId, listener] {
            if (auto l = listener.lock())
                l->OnAdFailedToLoad(placementId, VideoAdsLoadError::Initialize,
                                    "Ads are not supported on this device.");
        });
        return;
    }
    const AdFormatProfile& p = services_.Profile().videoSdk;
    // Whether the load fills is settled here, the first one being number 0. Loads refused above as
    // unsupported are not counted.
    loads_.push_back({placementId, p.loadFrames, p.Fills(loadsMade_++), std::move(listener)});
}

void StandInVideoAds::Frame() {
    std::vector<PendingLoad> due;
    // A load with 0 frames drops to -1 and is due on the next call; one with 2 frames is due on
    // the third.
    for (auto& l : loads_)
        if (--l.framesLeft < 0) due.push_back(l);
    std::erase_if(loads_, [](const PendingLoad& l) { return l.framesLeft < 0; });
    for (auto& l : due) {
        // Added before the message is posted, so a listener may call Show() from OnAdLoaded.
        // Loading a placement twice still gives one entry.
        if (l.fills) loaded_.insert(l.placement);
        Later([l] {
            auto listener = l.listener.lock();
            if (!listener) return;
            if (l.fills)
                listener->OnAdLoaded(l.placement);
            else
                listener->OnAdFailedToLoad(l.placement, VideoAdsLoadError::NoFill, "No fill.");
        });
    }
}

void StandInVideoAds::Show(const std::string& placementId, std::weak_ptr<VideoAdsShowListener> listener) {
    auto fail = [this, placementId, listener](VideoAdsShowError error, std::string message) {
        Later([placementId, listener, error, message] {
            if (auto l = listener.lock()) l->OnShowFailure(placementId, error, message);
        });
    };
    // The checks run in this order and the first that fails names the error. None of these
    // failures removes the placement from the loaded set.
    if (!IsSupported() || !initialized_) return fail(VideoAdsShowError::NotInitialized, "The SDK is not initialized.");
    if (!loaded_.count(placementId))
        return fail(VideoAdsShowError::NotReady, "Placement " + placementId + " is not ready.");
    AdShowOutcome outcome = services_.Profile().videoSdk.show;
    if (outcome == AdShowOutcome::Failed) return fail(VideoAdsShowError::VideoPlayerError, "The video failed to play.");
    auto onEnd = [this, placementId, listener, outcome](bool ranToEnd) {
        // Closing early gives Skipped whatever the profile says. After a full run, Earned gives
        // Completed, Skipped stays Skipped, and another outcome gives Unknown.
        VideoAdsCompletion state = !ranToEnd || outcome == AdShowOutcome::Skipped ? VideoAdsCompletion::Skipped
                                   : outcome == AdShowOutcome::Earned             ? VideoAdsCompletion::Completed
                                                                                  : VideoAdsCompletion::Unknown;
        // Removed at once rather than in the message, so by the time OnShowComplete runs the
        // placement already needs a new load.
        if (state == VideoAdsCompletion::Completed) loaded_.erase(placementId);
        Later([placementId, listener, state] {
            if (auto l = listener.lock()) l->OnShowComplete(placementId, state);
        });
    };
    if (!services_.ShowOverlay("videoSdk", "Rewarded video", PhoneServices::kVideoFrames, onEnd))
        return fail(VideoAdsShowError::AlreadyShowing, "Another ad is showing.");
    Later([placementId, listener] {
        if (auto l = listener.lock()) l->OnShowStart(placementId);
    });
}

}  // namespace detail
}  // namespace ch
