/*
 * Pure interfaces through which the game drives a rewarded-video SDK. Initialize, Load and Show
 * return nothing, so their outcome reaches the game through the listener handed to that call. Load
 * and show callbacks carry the placement id, which lets one listener serve several placements.
 */
#pragma once
// The second ads SDK: rewarded-video placements with initialisation, load and show listeners.
// Everything here, calls and callbacks, happens on the main thread. Listeners are held weakly: a
// listener gone before its callback is simply not called.
#include <memory>
#include <string>

namespace ch {

enum class VideoAdsInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class VideoAdsLoadError { Unknown, Initialize, NoFill, InternalError, InvalidArgument, Timeout };
enum class VideoAdsShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, AlreadyShowing, InternalError };
// Skipped is the zero value here, unlike the error enums, where zero is Unknown: a
// value-initialised completion reads as a skipped video.
enum class VideoAdsCompletion { Skipped, Completed, Unknown };

const char* VideoAdsInitErrorName(VideoAdsInitError error);

class VideoAdsInitListener {
public:
    virtual ~VideoAdsInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VideoAdsInitError error, const std::string& message) = 0;
};

class VideoAdsLoadListener {
public:
    virtual ~VideoAdsLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                                  const std::string& message) = 0;
};

class VideoAdsShowListener {
public:
    virtual ~VideoAdsShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, VideoAdsShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    // Comes for a skipped video as well as a completed one, so a handler has to look at state
    // before it pays a reward.
    virtual void OnShowComplete(const std::string& placementId, VideoAdsCompletion state) = 0;
};

class VideoAds {
public:
    virtual ~VideoAds() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool IsSupported() const = 0;
    // The caller must keep a shared_ptr to the listener until the callback; one created only for
    // this call's argument has expired by the time the call returns.
    virtual void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<VideoAdsInitListener> listener) = 0;
    virtual void Load(const std::string& placementId, std::weak_ptr<VideoAdsLoadListener> listener) = 0;
    virtual void Show(const std::string& placementId, std::weak_ptr<VideoAdsShowListener> listener) = 0;
};

}  // namespace ch
