#pragma once
// The mobile ads SDK of a phone, as the game uses it: banner, interstitial, rewarded and rewarded
// interstitial formats, their loads and events, and a way to run an action on the main thread.
//
// Threads: calls go from the main thread. Load callbacks and the events of loaded ads may come
// on a thread of the SDK, never the main one; a handler that touches game state hands its work
// over with RunOnMainThread, which runs it at the start of the next frame, before any behaviour
// updates (actions in the order their events happened).
#include <functional>
#include <memory>
#include <string>

namespace ch {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial };
// "banner", "interstitial", "rewarded", "rewardedInterstitial".
const char* AdFormatName(AdFormat format);

struct AdRequest {};  // empty: no keywords, no targeting

struct AdError {
    std::string message;
};

// A paid event: the currency code and the amount in micros of that currency.
struct AdValue {
    std::string currencyCode;
    long long value = 0;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Handlers of one ad's events; any may be empty. Set them before Show (or Load, for a banner).
struct AdEvents {
    std::function<void()> opened, closed, impression, clicked;
    std::function<void(const AdError&)> failed;  // to show (full screen) or to load (banner)
    std::function<void(const AdValue&)> paid;
    std::function<void()> loaded;  // banner only
};

// A loaded interstitial, rewarded or rewarded-interstitial ad. Main thread.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    virtual bool CanShowAd() const = 0;
    // Puts the ad on screen; the rewarded formats call earned (on the SDK's thread) when the
    // player has earned the reward, before the close. Events go to `events`.
    virtual void Show(std::function<void(const AdReward&)> earned = {}) = 0;
    virtual void Destroy() = 0;
    AdEvents events;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
struct AdSize {
    int width = 320, height = 50;  // the standard banner
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    AdEvents events;
};

class MobileAds {
public:
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;

    virtual ~MobileAds() = default;
    // done comes once, on the SDK's thread.
    virtual void Initialize(std::function<void()> done) = 0;
    // Interstitial, Rewarded or RewardedInterstitial: done comes once, on the SDK's thread, with
    // the ad, or with an error, or (rarely) with neither.
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback done) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    // Runs action on the main thread in the next frame; callable from any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
};

}  // namespace ch
