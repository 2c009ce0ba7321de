#pragma once
// The game's advertising: drives the phone's mobile ads SDK (banner, interstitial, rewarded,
// rewarded interstitial) and the second ads SDK (one rewarded-video placement). It loads the
// full-screen formats at start and each again after it closed, shows whichever full-screen ad is
// ready at the game's ad moments (adsCall), and shows a rewarded video that pays a reward when it
// closes (showVideoOnPurchase). Reward kinds (isCoinAdd): 0 nothing, 1 coins, 2 a life, 3 the
// finished level's coins once more, 4 coins and the main menu's coin popup.
//
// One for the run, made by the game at start and kept across scene loads; the screens reach it
// through the flow's ServiceHooks, which it fills when it starts. The mobile SDK's events come on
// the SDK's thread: they log there and hand every effect over to the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/services/MobileAds.hpp"

namespace ch {

class VideoAds;

class VelmoraSdk final : public Behaviour {
public:
    std::string rewardedVideoPlacementId = "Rewarded_Android";
    std::string bannerAdUnitId, interstitialAdUnitId, rewardedAdUnitId, rewardedInterstitialAdUnitId;
    std::string videoSdkGameId;
    int coinReward = 100;
    Asset<AudioClip> soundReward;
    Asset<AudioClip> boughtSound;
    float boughtSoundVolume = 0.5f;

    // The run's: the component itself stands for the statics, as there is one for the run.
    bool isCoinDouble = false;  // a double-coins reward was paid; the finished panel clears it
    int isCoinAdd = 0;          // the reward kind of the next paying video
    bool isRewardedVideoLoaded = false;
    bool isVideoOver = false;  // not used
    int video = 0;             // the last ShowVelmoraVideoAdsToContinue's argument; not read
    std::unique_ptr<BannerView> bannerView;
    std::shared_ptr<FullScreenAd> interstitialAd, rewardedAd, rewardedInterstitialAd;

    // The component that started last, or null.
    static VelmoraSdk* instance(World& world);
    // Makes the run's component on an object of its own, kept across scene loads.
    static VelmoraSdk& Create(World& world);

    VelmoraSdk();
    ~VelmoraSdk() override;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void adsCall();
    void showVideoOnPurchase(int coin);
    void ShowVideoAds();
    void ShowVelmoraVideoAdsToContinue(int a);
    bool isVideoAdsAvailable() const;
    bool isInterstitalAvailable() const;

    void RequestBannerAd();
    void ShowBannerAds();
    void HideBannerAds();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void ShowRewardedVideoAd();

    // Pays the reward of isCoinAdd (main thread).
    void PayReward();

private:
    class VideoListener;
    bool isRewardedAdAvailable() const;
    AdRequest CreateAdRequest() const { return {}; }
    void PrintStatus(const std::string& message);
    // The mobile SDK's load callback and the six event handlers of each full-screen format.
    MobileAds::LoadCallback Loaded(AdFormat format);
    void Attach(FullScreenAd& ad);
    // Runs fn with this component on the main thread in the next frame, unless it is gone.
    void OnMainThread(std::function<void(VelmoraSdk&)> fn);
    bool Showing() const { return showing_; }
    void ShowOf(FullScreenAd& ad, bool withReward);

    MobileAds* ads_ = nullptr;
    VideoAds* videos_ = nullptr;
    std::shared_ptr<VideoListener> listener_;
    bool showing_ = false;  // an ad of ours is on screen: further shows wait for its end
};

}  // namespace ch
