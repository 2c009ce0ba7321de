#include "menus/MenuAds.hpp"

#include <utility>

namespace ch {
namespace {
// Set once by the ads component at start-up: a binding, not run state.
struct Hooks {
    MenuAds::Offer offer;
    MenuAds::Rewarded rewarded;
};
Hooks& H() {
    static Hooks h;
    return h;
}
}  // namespace

void MenuAds::SetHooks(Offer offer, Rewarded rewarded) { H() = {std::move(offer), std::move(rewarded)}; }

void MenuAds::OfferAd() {
    if (H().offer) H().offer();
}

void MenuAds::ShowRewardedVideo(int kind) {
    if (H().rewarded) H().rewarded(kind);
}

}  // namespace ch
