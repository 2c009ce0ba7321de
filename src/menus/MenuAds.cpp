/*
 * Passes ad and video requests to the current World's service hooks, dropping them when no World
 * is current.
 */
#include "menus/MenuAds.hpp"

#include "flow/ServiceHooks.hpp"
#include "platform/core/World.hpp"

namespace ch {

void MenuAds::OfferAd() {
    if (World::HasCurrent()) ServiceHooks::Of(World::Current()).AdsCall();
}

void MenuAds::ShowRewardedVideo(int kind) {
    if (World::HasCurrent()) ServiceHooks::Of(World::Current()).ShowVideoOnPurchase(kind);
}

}  // namespace ch
