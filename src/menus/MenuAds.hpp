#pragma once
// Where the menus reach the ads component: a full-screen advertisement offered at a page change,
// and rewarded videos by reward kind, through the current World's service hooks. While the ads
// component is absent every offer and video is skipped.

namespace ch {

class MenuAds final {
public:
    static void OfferAd();
    static void ShowRewardedVideo(int kind);
};

}  // namespace ch
