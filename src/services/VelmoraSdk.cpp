/*
 * Loads and shows the ads of two SDKs and pays the player for rewarded ones. OnStart connects both
 * SDKs, fills the ServiceHooks and requests the first ads; until then ads_ is null and the show
 * and request calls do nothing. A show sets showing_, which holds back adsCall,
 * showVideoOnPurchase and ShowVideoAds until a close or failure clears it. The reward kind waits
 * in isCoinAdd from the request until PayReward reads it when the ad has ended. Callbacks of the
 * mobile SDK log on its thread and change the component only through jobs on the main thread,
 * holding it by a Ref that may have gone empty.
 */
#include "services/VelmoraSdk.hpp"

#include <climits>

#include "flow/GlobalValue.hpp"
#include "flow/ServiceHooks.hpp"
#include "flow/SoundManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/services/PhoneServices.hpp"
#include "platform/services/VideoAds.hpp"
#include "services/RewardHooks.hpp"

namespace ch {

// Only settings and calls are registered. Run state such as isCoinAdd, isCoinDouble and showing_
// is left out, and so is showVideoOnPurchase, which is reached through its hook.
CH_REGISTER(VelmoraSdk) {
    t.Field("rewardedVideoPlacementId", &VelmoraSdk::rewardedVideoPlacementId);
    t.Field("bannerAdUnitId", &VelmoraSdk::bannerAdUnitId);
    t.Field("interstitialAdUnitId", &VelmoraSdk::interstitialAdUnitId);
    t.Field("rewardedAdUnitId", &VelmoraSdk::rewardedAdUnitId);
    t.Field("rewardedInterstitialAdUnitId", &VelmoraSdk::rewardedInterstitialAdUnitId);
    t.Field("videoSdkGameId", &VelmoraSdk::videoSdkGameId);
    t.Field("coinReward", &VelmoraSdk::coinReward);
    t.Field("soundReward", &VelmoraSdk::soundReward);
    t.Field("boughtSound", &VelmoraSdk::boughtSound);
    t.Field("boughtSoundVolume", &VelmoraSdk::boughtSoundVolume);
    t.Op("adsCall", &VelmoraSdk::adsCall);
    t.Op("ShowVideoAds", &VelmoraSdk::ShowVideoAds);
    t.Op("RequestBannerAd", &VelmoraSdk::RequestBannerAd);
    t.Op("ShowBannerAds", &VelmoraSdk::ShowBannerAds);
    t.Op("HideBannerAds", &VelmoraSdk::HideBannerAds);
    t.Op("DestroyBannerAd", &VelmoraSdk::DestroyBannerAd);
    t.Op("RequestAndLoadInterstitialAd", &VelmoraSdk::RequestAndLoadInterstitialAd);
    t.Op("ShowInterstitialAd", &VelmoraSdk::ShowInterstitialAd);
    t.Op("DestroyInterstitialAd", &VelmoraSdk::DestroyInterstitialAd);
    t.Op("RequestAndLoadRewardedAd", &VelmoraSdk::RequestAndLoadRewardedAd);
    t.Op("ShowRewardedAd", &VelmoraSdk::ShowRewardedAd);
    t.Op("RequestAndLoadRewardedInterstitialAd", &VelmoraSdk::RequestAndLoadRewardedInterstitialAd);
    t.Op("ShowRewardedInterstitialAd", &VelmoraSdk::ShowRewardedInterstitialAd);
    t.Op("ShowRewardedVideoAd", &VelmoraSdk::ShowRewardedVideoAd);
}

namespace {

// The run's ads component, for the World it runs in.
class AdsInstance final : public WorldModule {
public:
    explicit AdsInstance(World& /*world*/) {}
    Ref<VelmoraSdk> current;
};

// Adds in a wider type and clamps, so a full purse stays full instead of wrapping to a negative
// number: 2147483600 + 100 gives 2147483647.
int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// A status line now, on whatever thread, and once more on the main thread in the next frame.
void Status(MobileAds* ads, const std::string& message) {
    Log::Info(message);
    // The message is captured by value because the job runs after this call has returned.
    ads->RunOnMainThread([message] { Log::Info(message); });
}

std::string PaidLine(const std::string& event, const AdValue& value) {
    return fmt::format("{0} (currency: {1}, value: {2}", event, value.currencyCode, value.value);
}

const char* Subject(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial ad";
        case AdFormat::Rewarded:
            return "Rewarded ad";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial ad";
        default:
            return "Banner ad";
    }
}

}  // namespace

// The second SDK's listener roles. Held by the component; the SDK keeps it weakly, so callbacks
// after the component has gone reach nothing.
class VelmoraSdk::VideoListener final : public VideoAdsInitListener,
                                        public VideoAdsLoadListener,
                                        public VideoAdsShowListener {
public:
    explicit VideoListener(VelmoraSdk& sdk) : sdk_(&sdk) {}

    void OnInitializationComplete() override { Log::Info("Video ads SDK initialization complete."); }
    void OnInitializationFailed(VideoAdsInitError error, const std::string& message) override {
        Log::Info("Video ads SDK initialization failed: {} - {}", VideoAdsInitErrorName(error), message);
    }
    void OnAdLoaded(const std::string& placementId) override {
        VelmoraSdk* s = sdk_.Get();
        // Loads of other placements are ignored, as only this one is ever shown.
        if (s && placementId == s->rewardedVideoPlacementId) s->isRewardedVideoLoaded = true;
    }
    void OnAdFailedToLoad(const std::string&, VideoAdsLoadError, const std::string&) override {}
    void OnShowFailure(const std::string&, VideoAdsShowError, const std::string&) override {
        // Without this, one failed show would leave showing_ set and block every later adsCall,
        // showVideoOnPurchase and ShowVideoAds.
        if (VelmoraSdk* s = sdk_.Get()) s->showing_ = false;
    }
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& placementId, VideoAdsCompletion state) override {
        VelmoraSdk* s = sdk_.Get();
        if (!s) return;
        // Cleared for any ending, before the checks below, so that a video which pays nothing
        // still frees the next show.
        s->showing_ = false;
        if (placementId != s->rewardedVideoPlacementId || state != VideoAdsCompletion::Completed) return;
        s->PayReward();
        // Dropped before the new load is requested, so that OnAdLoaded for that load is what
        // raises it again.
        s->isRewardedVideoLoaded = false;
        s->videos_->Load(s->rewardedVideoPlacementId, s->listener_);
    }

private:
    Ref<VelmoraSdk> sdk_;
};

VelmoraSdk::VelmoraSdk() = default;
VelmoraSdk::~VelmoraSdk() = default;

// Looks the module up without creating it, so the answer is null before the first OnStart and
// after the component has gone.
VelmoraSdk* VelmoraSdk::instance(World& world) {
    auto* m = world.FindModule<AdsInstance>();
    return m ? m->current.Get() : nullptr;
}

VelmoraSdk& VelmoraSdk::Create(World& world) {
    SceneObject& o = world.CreateObject("VelmoraSdk");
    auto& sdk = o.AddBehaviour<VelmoraSdk>();
    // The identifiers the ad networks gave the game are settings, not code.
    const ServicesProfile& profile = PhoneServices::Of(world).Profile();
    // Each identifier is overwritten with whatever the profile gives, even an empty string. They
    // must be in place before OnStart, which passes them to the load calls. The rewarded video's
    // placement is not in the list and keeps its default.
    for (auto [name, field] : {std::pair{"bannerAdUnitId", &sdk.bannerAdUnitId},
                               {"interstitialAdUnitId", &sdk.interstitialAdUnitId},
                               {"rewardedAdUnitId", &sdk.rewardedAdUnitId},
                               {"rewardedInterstitialAdUnitId", &sdk.rewardedInterstitialAdUnitId},
                               {"videoSdkGameId", &sdk.videoSdkGameId}})
        *field = profile.Id(name);
    return sdk;
}

void VelmoraSdk::OnCreate() {
    Log::Info("===== VelmoraSdk Awake");
    // The object has to survive scene loads because the loaded ads, the pending reward kind and
    // the showing_ flag live in it.
    Owner().KeepAcrossLoads();
}

void VelmoraSdk::OnStart() {
    Log::Info("===== VelmoraSdk Start");
    World& world = GetWorld();
    // A component that starts later takes over this entry and the hooks below; OnDestroy relies on
    // that to tell whose hooks they are.
    world.Module<AdsInstance>().current = this;
    PhoneServices& phone = PhoneServices::Of(world);
    // These three are set before any request below: the request methods return at once while ads_
    // is null, and the video calls hand over listener_.
    ads_ = &phone.Ads();
    videos_ = &phone.Videos();
    listener_ = std::make_shared<VideoListener>(*this);

    ServiceHooks& hooks = ServiceHooks::Of(world);
    // The hooks hold a Ref rather than this, so a call that comes after the component is gone does
    // nothing.
    Ref<VelmoraSdk> self = this;
    hooks.adsCall = [self] {
        if (VelmoraSdk* s = self.Get()) s->adsCall();
    };
    hooks.showVideoOnPurchase = [self](int kind) {
        if (VelmoraSdk* s = self.Get()) s->showVideoOnPurchase(kind);
    };
    // Hands the doubled coins out once: the first call after a kind 3 reward returns true and
    // clears the flag, the next one returns false.
    hooks.takeCoinDouble = [self] {
        VelmoraSdk* s = self.Get();
        if (!s || !s->isCoinDouble) return false;
        s->isCoinDouble = false;
        return true;
    };

    // The callback gets its own copy of the pointer, so it does not touch the component from
    // another thread.
    MobileAds* ads = ads_;
    ads_->Initialize([ads] {
        Log::Info("Initialization complete.");
        ads->RunOnMainThread([] { Log::Info("Initialization complete."); });
    });
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestAndLoadRewardedInterstitialAd();
    // Initialization is skipped when the SDK is already running or the device does not support it;
    // the load below is requested either way.
    if (!videos_->IsInitialized() && videos_->IsSupported()) videos_->Initialize(videoSdkGameId, false, listener_);
    videos_->Load(rewardedVideoPlacementId, listener_);
}

void VelmoraSdk::OnDestroy() {
    World& world = GetWorld();
    auto* m = world.FindModule<AdsInstance>();
    // A component that has been replaced by a later one must leave the hooks alone, since they now
    // lead to its successor.
    if (!m || m->current.Get() != this) return;
    m->current = nullptr;
    ServiceHooks& hooks = ServiceHooks::Of(world);
    hooks.adsCall = nullptr;
    hooks.showVideoOnPurchase = nullptr;
    hooks.takeCoinDouble = nullptr;
}

// Needs ads_ to be set; the callers check it first.
void VelmoraSdk::PrintStatus(const std::string& message) { Status(ads_, message); }

void VelmoraSdk::OnMainThread(std::function<void(VelmoraSdk&)> fn) {
    Ref<VelmoraSdk> self = this;
    ads_->RunOnMainThread([self, fn = std::move(fn)] {
        if (VelmoraSdk* s = self.Get()) fn(*s);
    });
}

// ---- Showing ----

void VelmoraSdk::adsCall() {
    if (!ads_ || showing_) return;
    // The order is a preference: interstitial, then rewarded video, then rewarded interstitial.
    // When none is ready the call passes silently and the game goes on.
    if (isInterstitalAvailable()) {
        ShowOf(*interstitialAd, false);
    } else if (isRewardedVideoLoaded) {
        ShowRewardedVideoAd();
    } else if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
        ShowRewardedInterstitialAd();
    }
}

void VelmoraSdk::showVideoOnPurchase(int coin) {
    if (!ads_ || showing_) return;  // one payout per show: the kind of the ad on screen stays
    // The kind is stored only once an ad is ready to show. Stored earlier, it would stay behind
    // when nothing is shown and be paid by some later ad. With kind 2, for example, the rewarded
    // ad opens, and its close handler has PayReward add one life.
    if (isRewardedAdAvailable()) {
        isCoinAdd = coin;
        ShowRewardedAd();
    } else if (isRewardedVideoLoaded) {
        isCoinAdd = coin;
        ShowRewardedVideoAd();
    }
}

void VelmoraSdk::ShowVideoAds() {
    // Leaves isCoinAdd as it is, so the video pays the kind already waiting there, and nothing if
    // that is 0.
    if (!ads_ || showing_) return;
    if (isRewardedAdAvailable())
        ShowRewardedAd();
    else if (isRewardedVideoLoaded)
        ShowRewardedVideoAd();
    else
        Log::Info("Reward based video ad is not ready yet");
}

void VelmoraSdk::ShowVelmoraVideoAdsToContinue(int a) {
    video = a;
    ShowVideoAds();
}

bool VelmoraSdk::isVideoAdsAvailable() const { return isRewardedAdAvailable() || isRewardedVideoLoaded; }
// A stored pointer is not enough: the ad stays stored after it was shown, until the next load
// replaces it, so the ad itself is asked as well.
bool VelmoraSdk::isRewardedAdAvailable() const { return rewardedAd && rewardedAd->CanShowAd(); }
bool VelmoraSdk::isInterstitalAvailable() const { return interstitialAd && interstitialAd->CanShowAd(); }

void VelmoraSdk::ShowOf(FullScreenAd& ad, bool withReward) {
    // Set before the ad is shown and cleared by the closed and failed handlers that Attach
    // installed.
    showing_ = true;
    if (!withReward) {
        ad.Show();
        return;
    }
    MobileAds* ads = ads_;
    std::string line = ad.Format() == AdFormat::Rewarded ? "Rewarded ad granted a reward: "
                                                         : "Rewarded interstitial granded a reward: ";
    // Only logs: the rewarded format pays on its close.
    ad.Show([ads, line](const AdReward& reward) { Status(ads, line + fmt::format("{}", reward.amount)); });
}

void VelmoraSdk::ShowInterstitialAd() {
    if (!ads_) return;
    if (isInterstitalAvailable())
        ShowOf(*interstitialAd, false);
    else
        PrintStatus("Interstitial ad is not ready yet.");
}

void VelmoraSdk::ShowRewardedAd() {
    if (!ads_) return;
    if (!rewardedAd) {
        PrintStatus("Rewarded ad is not ready yet.");
        return;
    }
    ShowOf(*rewardedAd, true);
}

void VelmoraSdk::ShowRewardedInterstitialAd() {
    if (ads_ && rewardedInterstitialAd) ShowOf(*rewardedInterstitialAd, true);
}

void VelmoraSdk::ShowRewardedVideoAd() {
    if (!videos_) return;
    // Set before Show, so that a failure reported from inside the call is not overwritten
    // afterwards. The listener clears it on completion or failure.
    showing_ = true;
    videos_->Show(rewardedVideoPlacementId, listener_);
}

// Does nothing when no ad is held, so RequestAndLoadInterstitialAd can call it every time.
void VelmoraSdk::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->Destroy();
    interstitialAd = nullptr;
}

// ---- Loading ----

void VelmoraSdk::RequestAndLoadInterstitialAd() {
    if (!ads_) return;
    PrintStatus("Requesting Interstitial ad.");
    // The old ad goes before the new one is asked for. Until the new one arrives
    // isInterstitalAvailable is false and adsCall falls through to the other formats.
    DestroyInterstitialAd();
    ads_->Load(AdFormat::Interstitial, interstitialAdUnitId, CreateAdRequest(), Loaded(AdFormat::Interstitial));
}

void VelmoraSdk::RequestAndLoadRewardedAd() {
    if (!ads_) return;
    PrintStatus("Requesting Rewarded ad.");
    // Here the previous ad is kept until the callback from Loaded stores its successor.
    ads_->Load(AdFormat::Rewarded, rewardedAdUnitId, CreateAdRequest(), Loaded(AdFormat::Rewarded));
}

void VelmoraSdk::RequestAndLoadRewardedInterstitialAd() {
    if (!ads_) return;
    PrintStatus("Requesting Rewarded Interstitial ad.");
    ads_->Load(AdFormat::RewardedInterstitial, rewardedInterstitialAdUnitId, CreateAdRequest(),
               Loaded(AdFormat::RewardedInterstitial));
}

// Runs on the SDK's thread: it logs there and stores the ad on the main thread.
MobileAds::LoadCallback VelmoraSdk::Loaded(AdFormat format) {
    MobileAds* ads = ads_;
    Ref<VelmoraSdk> self = this;
    // Exactly one of three outcomes is logged: an error, no error but no ad, or a loaded ad. The
    // first two store nothing, so the format keeps the ad it had, if any.
    return [ads, self, format](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
        std::string subject = Subject(format);
        if (error) {
            Status(ads, subject + " failed to load with error: " + error->message);
            return;
        }
        if (!ad) {
            Status(ads, subject + " failed to load.");
            return;
        }
        Status(ads, subject + " loaded.");
        // The job shares ownership of the ad, which keeps it alive until the main thread has
        // stored it.
        ads->RunOnMainThread([self, ad, format] {
            VelmoraSdk* s = self.Get();
            if (!s) return;
            (format == AdFormat::Interstitial ? s->interstitialAd
             : format == AdFormat::Rewarded   ? s->rewardedAd
                                              : s->rewardedInterstitialAd) = ad;
            // The handlers must be attached before the ad can be shown, or its close would never
            // clear showing_. Both steps run in the same main thread job, so no show can come
            // between them.
            s->Attach(*ad);
        });
    };
}

// The handlers run on the SDK's thread; what they change goes to the main thread.
void VelmoraSdk::Attach(FullScreenAd& ad) {
    MobileAds* ads = ads_;
    Ref<VelmoraSdk> self = this;
    AdFormat format = ad.Format();
    std::string subject = Subject(format);
    // The Ref is resolved only inside the job, on the main thread, so a component destroyed in the
    // meantime is noticed there.
    auto onMain = [ads, self](std::function<void(VelmoraSdk&)> fn) {
        ads->RunOnMainThread([self, fn] {
            if (VelmoraSdk* s = self.Get()) fn(*s);
        });
    };
    // The handlers capture the SDK, the Ref and plain values but not the ad, so the ad does not
    // own itself through its own events.
    ad.events.opened = [ads, subject] { Status(ads, subject + " opening."); };
    ad.events.closed = [ads, subject, format, onMain] {
        Status(ads, subject + " closed.");
        // A closed ad is used up, so each format asks for its successor here. Only the rewarded
        // format pays, and it reads isCoinAdd at this moment, which is why the kind must not
        // change while the ad is on screen.
        onMain([format](VelmoraSdk& s) {
            s.showing_ = false;
            if (format == AdFormat::Interstitial) {
                s.RequestAndLoadInterstitialAd();
            } else if (format == AdFormat::Rewarded) {
                s.PayReward();
                s.RequestAndLoadRewardedAd();
            } else {
                s.RequestAndLoadRewardedInterstitialAd();
            }
        });
    };
    ad.events.impression = [ads, subject] { Status(ads, subject + " recorded an impression."); };
    ad.events.clicked = [ads, subject] { Status(ads, subject + " recorded a click."); };
    ad.events.failed = [ads, subject, onMain](const AdError& error) {
        Status(ads, subject + " failed to show with error: " + error.message);
        // A show that failed pays nothing; it only lets the next one through.
        onMain([](VelmoraSdk& s) { s.showing_ = false; });
    };
    ad.events.paid = [ads, subject](const AdValue& value) {
        Status(ads, PaidLine(subject + " received a paid event.", value));
    };
}

// ---- Banner ----

void VelmoraSdk::RequestBannerAd() {
    if (!ads_) return;
    PrintStatus("Requesting Banner ad.");
    // Removes the previous banner first, so that there is at most one.
    DestroyBannerAd();
    bannerView = ads_->CreateBanner(bannerAdUnitId, AdSize{}, AdPosition::TopRight);
    MobileAds* ads = ads_;
    // All handlers are set before LoadAd, so that no event of the load is missed. They only log
    // and capture nothing but the SDK.
    AdEvents& ev = bannerView->events;
    ev.loaded = [ads] { Status(ads, "Banner ad loaded."); };
    ev.failed = [ads](const AdError& e) { Status(ads, "Banner ad failed to load with error: " + e.message); };
    ev.impression = [ads] { Status(ads, "Banner ad recorded an impression."); };
    ev.clicked = [ads] { Status(ads, "Banner ad recorded a click."); };
    ev.opened = [ads] { Status(ads, "Banner ad opening."); };
    ev.closed = [ads] { Status(ads, "Banner ad closed."); };
    ev.paid = [ads](const AdValue& v) { Status(ads, PaidLine("Banner ad received a paid event.", v)); };
    bannerView->LoadAd(CreateAdRequest());
}

void VelmoraSdk::ShowBannerAds() {
    // Showing and hiding act on the banner made by RequestBannerAd and do nothing before it or
    // after DestroyBannerAd.
    if (bannerView) bannerView->Show();
}

void VelmoraSdk::HideBannerAds() {
    if (bannerView) bannerView->Hide();
}

void VelmoraSdk::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// ---- Rewards ----

void VelmoraSdk::PayReward() {
    // Copied because isCoinAdd is cleared below, before the test for kind 4 needs the value.
    int kind = isCoinAdd;
    PhoneServices::Of(GetWorld()).NotePaid(kind);
    switch (kind) {
        case 1:
        case 4:
            // With the default coinReward of 100, a purse of 250 becomes 350.
            GlobalValue::SavedCoins(SaturatingAdd(GlobalValue::SavedCoins(), coinReward));
            SoundManager::PlaySfx(soundReward);
            Log::Info("video ads finished");
            // Cleared before the popup runs, so that code called from it finds no coin reward
            // still waiting.
            isCoinAdd = 0;
            if (kind == 4)
                if (auto& popup = RewardHooks::Of(GetWorld()).show100CoinPopup) popup();
            break;
        case 2:
            // The default of 3 counts when no number of lives was stored yet, so the first bought
            // life stores 4.
            Prefs::SetInt(GlobalValue::Lives, SaturatingAdd(Prefs::GetInt(GlobalValue::Lives, 3), 1));
            SoundManager::PlaySfx(boughtSound, boughtSoundVolume);
            break;
        case 3:
            // Nothing is added here; the coins follow when takeCoinDouble collects the flag.
            isCoinDouble = true;
            break;
        default:
            break;
    }
}

}  // namespace ch
