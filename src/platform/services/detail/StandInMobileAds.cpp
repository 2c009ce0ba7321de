/*
 * Answers ad requests from the services profile: each load is numbered, the profile decides by
 * that number whether it fills, and the answer waits in a queue until Frame() has counted its
 * frames down. A filled load hands out an ad that can be shown once, through the overlay of
 * PhoneServices, while a banner builds a small box of its own. Ads and banners hold a weak token
 * and lock it before using the SDK, so they can outlive it. Results and events go to the game's
 * handlers through Deliver.
 */
#include "platform/services/detail/StandInMobileAds.hpp"

#include "platform/services/PhoneServices.hpp"
#include "platform/services/detail/EventThread.hpp"
#include "platform/services/detail/ServiceUi.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

// The name also identifies the ad to ShowOverlay. The last return is reached only by a value
// outside the enum.
const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewardedInterstitial";
    }
    return "?";
}

namespace detail {
namespace {

// What a shown stand-in ad earns and is worth.
const AdReward kReward{"coins", 10};
const AdValue kPaid{"USD", 1200};

const char* Title(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded video";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial";
        default:
            return "Banner";
    }
}

// An ad for one show: it starts Loaded, moves to Used or Destroyed, and never goes back.
class StandInAd final : public FullScreenAd {
public:
    StandInAd(StandInMobileAds& sdk, AdFormat format) : sdk_(sdk.Token()), format_(format) {}

    AdFormat Format() const override { return format_; }
    // True does not promise a show: the profile may make it fail, or another overlay may be up.
    bool CanShowAd() const override { return state_ == State::Loaded && !sdk_.expired(); }

    void Show(std::function<void(const AdReward&)> earned) override {
        auto token = sdk_.lock();
        if (!token) return;
        StandInMobileAds& sdk = **token;
        AdEvents ev = events;  // the handlers of this show, as they are now
        if (state_ != State::Loaded) {
            sdk.Send(ev.failed,
                     AdError{state_ == State::Destroyed ? "The ad was destroyed." : "The ad was shown already."});
            return;
        }
        const AdFormatProfile& profile = sdk.ProfileOf(format_);
        if (profile.show == AdShowOutcome::Failed) {
            // A failure set by the profile uses the ad up. A show refused below because another ad
            // is up leaves it Loaded, so it can be tried again.
            state_ = State::Used;
            sdk.Send(ev.failed, AdError{"The ad failed to show."});
            return;
        }
        bool video = format_ != AdFormat::Interstitial;
        // A reward needs three things: a format other than interstitial, the Earned outcome, and
        // an overlay that ran to its end. A rewarded ad closed early therefore sends closed
        // without earned.
        bool rewards = profile.show == AdShowOutcome::Earned && format_ != AdFormat::Interstitial;
        std::weak_ptr<StandInMobileAds*> weak = sdk_;
        // Everything is captured by value and nothing through this, so the game may let go of the
        // ad while it is on screen.
        auto onEnd = [weak, ev, earned, rewards](bool ranToEnd) {
            auto t = weak.lock();
            if (!t) return;
            if (ranToEnd && rewards) (*t)->Send(earned, kReward);
            (*t)->Send(ev.closed);
        };
        if (!sdk.Services().ShowOverlay(AdFormatName(format_), Title(format_), video ? PhoneServices::kVideoFrames : 0,
                                        onEnd)) {
            sdk.Send(ev.failed, AdError{"Another ad is showing."});
            return;
        }
        state_ = State::Used;
        sdk.Send(ev.opened);
        sdk.Send(ev.impression);
        sdk.Send(ev.paid, kPaid);
    }

    void Destroy() override {
        // A used ad stays Used, so a later Show still answers that it was shown already.
        if (state_ == State::Loaded) state_ = State::Destroyed;
    }

private:
    enum class State { Loaded, Used, Destroyed };
    std::weak_ptr<StandInMobileAds*> sdk_;
    AdFormat format_;
    State state_ = State::Loaded;
};

}  // namespace

// Stands outside the unnamed namespace because the StandInMobileAds header names it as a friend;
// it uses loadsMade_ and After. Show, Hide and Destroy only set flags, and Place() brings the view
// in line with them.
class StandInBanner final : public BannerView {
public:
    StandInBanner(StandInMobileAds& sdk, AdPosition position) : sdk_(sdk.Token()), position_(position) {}
    ~StandInBanner() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        auto token = sdk_.lock();
        if (!token || destroyed_) return;
        StandInMobileAds& sdk = **token;
        const AdFormatProfile& p = sdk.ProfileOf(AdFormat::Banner);
        // The count goes up whether or not the load fills, so the profile sees 0 for the first
        // banner load, 1 for the second, and so on.
        bool fills = p.Fills(sdk.loadsMade_[0]++);
        // The handlers are copied now, and the callback holds no pointer to the banner, which may
        // be gone when the answer is due.
        AdEvents ev = events;
        sdk.After(p.loadFrames, [ev, fills] {
            if (fills) {
                if (ev.loaded) ev.loaded();
            } else if (ev.failed) {
                ev.failed(AdError{"No fill."});
            }
        });
        // Set at once, though the callback waits for its frames. Place() reads it only when it
        // builds the view, so a later load without a fill leaves an existing banner up.
        filled_ = fills;
    }
    void Show() override {
        shown_ = true;
        Place();
    }
    void Hide() override {
        shown_ = false;
        Place();
    }
    void Destroy() override {
        destroyed_ = true;
        shown_ = false;
        Place();
    }

private:
    // Builds the view the first time the banner is shown with a filled load, then only switches it
    // on and off, and removes it once destroyed. Without the SDK there is no world to reach, so it
    // does nothing.
    void Place() {
        auto token = sdk_.lock();
        if (!token) return;
        World& world = (*token)->Services().GetWorld();
        SceneObject* view = view_.Get();
        if (!view && shown_ && filled_ && !destroyed_) {
            Vec2 anchor = position_ == AdPosition::TopLeft       ? Vec2{0, 1}
                          : position_ == AdPosition::Top         ? Vec2{0.5f, 1}
                          : position_ == AdPosition::BottomLeft  ? Vec2{0, 0}
                          : position_ == AdPosition::Bottom      ? Vec2{0.5f, 0}
                          : position_ == AdPosition::BottomRight ? Vec2{1, 0}
                                                                 : Vec2{1, 1};
            SceneObject& root = ScreenRoot(world, "AdBanner", 999, Color::Clear());
            // The anchor serves as the pivot too, which keeps the box inside the screen: for
            // Bottom, {0.5, 0}, the middle of its lower edge sits on the middle of the screen's
            // lower edge.
            SceneObject& box = Box(root, "Banner", anchor, {320, 50}, {}, anchor);
            Fill(box, {0.95f, 0.95f, 0.98f, 1}, true);
            Label(box, "Text", "Advertisement", {320, 50}, {}, 24, {0.2f, 0.2f, 0.25f, 1});
            view = &root;
            // The impression goes out once for each view built, not again when a hidden banner is
            // shown.
            view_ = view;
            (*token)->Send(events.impression);
        }
        if (view) view->SetActive(shown_ && !destroyed_);
        if (view && destroyed_) world.Destroy(*view);
    }

    std::weak_ptr<StandInMobileAds*> sdk_;
    AdPosition position_;
    Ref<SceneObject> view_;
    bool filled_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
};

// The token owns a pointer to the SDK, not the SDK itself. The member is its lasting owner, so the
// weak copies expire when the SDK is destroyed.
StandInMobileAds::StandInMobileAds(PhoneServices& services)
    : services_(services), token_(std::make_shared<StandInMobileAds*>(this)) {}

StandInMobileAds::~StandInMobileAds() = default;

void StandInMobileAds::Deliver(std::function<void()> callback) { services_.Thread().Deliver(std::move(callback)); }

void StandInMobileAds::RunOnMainThread(std::function<void()> action) { services_.Thread().Post(std::move(action)); }

void StandInMobileAds::Initialize(std::function<void()> done) {
    if (done) Deliver(std::move(done));
}

const AdFormatProfile& StandInMobileAds::ProfileOf(AdFormat format) const {
    const ServicesProfile& p = services_.Profile();
    switch (format) {
        case AdFormat::Interstitial:
            return p.interstitial;
        case AdFormat::Rewarded:
            return p.rewarded;
        case AdFormat::RewardedInterstitial:
            return p.rewardedInterstitial;
        default:
            return p.banner;
    }
}

void StandInMobileAds::Load(AdFormat format, const std::string&, const AdRequest&, LoadCallback done) {
    // A call without a callback is not counted, so it does not shift which later loads fill.
    if (format == AdFormat::Banner || !done) return;  // banners load through their view
    const AdFormatProfile& p = ProfileOf(format);
    // The fill is settled when the load is asked for, with a separate count for each format; only
    // the answer is delayed.
    bool fills = p.Fills(loadsMade_[static_cast<int>(format)]++);
    std::shared_ptr<FullScreenAd> ad;
    if (fills) ad = std::make_shared<StandInAd>(*this, format);
    After(p.loadFrames, [done, ad] {
        if (ad) {
            done(ad, nullptr);
        } else {
            // The error lives on the callback's stack, so the pointer is valid only during the
            // call; a handler that needs it later must copy it.
            AdError error{"No fill."};
            done(nullptr, &error);
        }
    });
}

std::unique_ptr<BannerView> StandInMobileAds::CreateBanner(const std::string&, AdSize, AdPosition position) {
    return std::make_unique<StandInBanner>(*this, position);
}

void StandInMobileAds::After(int frames, std::function<void()> deliver) {
    loads_.push_back({frames, std::move(deliver)});
}

void StandInMobileAds::Frame() {
    // A load asked for in frame F with N frames answers in the frame F + N + 1 (at the earliest
    // the next one); several in the order they were asked.
    std::vector<std::function<void()>> due;
    // A load with 2 frames goes to 1, 0 and -1, so it is due on the third call; one with 0 is due
    // on the first.
    for (auto& l : loads_)
        if (--l.framesLeft < 0) due.push_back(std::move(l.deliver));
    std::erase_if(loads_, [](const PendingLoad& l) { return l.framesLeft < 0; });
    // Delivery comes after both passes over loads_, so a callback that asks for another load
    // cannot disturb them.
    for (auto& d : due) Deliver(std::move(d));
}

}  // namespace detail
}  // namespace ch
