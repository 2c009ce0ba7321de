#pragma once
// Where the menus reach the ads component: a full-screen advertisement offered at a page change,
// and rewarded videos by reward kind. The ads component installs the two hooks when it exists
// (SetHooks); until then every offer and video is skipped.
#include <functional>

namespace ch {

class MenuAds final {
public:
    using Offer = std::function<void()>;
    using Rewarded = std::function<void(int kind)>;

    static void SetHooks(Offer offer, Rewarded rewarded);

    static void OfferAd();
    static void ShowRewardedVideo(int kind);
};

}  // namespace ch
