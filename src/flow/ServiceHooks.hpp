#pragma once
// What the game manager and the screens ask of the ads component and the game services, whose
// code sits above theirs: the services install these hooks for the run (one set per World); a
// hook not installed, as when the ads component does not exist, skips the call.
#include <functional>

#include "platform/core/World.hpp"

namespace ch {

class ServiceHooks final : public WorldModule {
public:
    explicit ServiceHooks(World& /*world*/) {}
    static ServiceHooks& Of(World& world) { return world.Module<ServiceHooks>(); }

    std::function<void()> adsCall;                      // a full-screen ad, when one is ready
    std::function<void(int kind)> showVideoOnPurchase;  // a rewarded video paying reward `kind`
    std::function<bool()> takeCoinDouble;               // a double-coins reward was paid: true once
    std::function<void()> levelFinished, playerDied;    // for the game services' records
    std::function<void()> showLeaderboard, showAchievement;

    void AdsCall() const { Run(adsCall); }
    void ShowVideoOnPurchase(int kind) const {
        if (showVideoOnPurchase) showVideoOnPurchase(kind);
    }
    bool TakeCoinDouble() const { return takeCoinDouble && takeCoinDouble(); }
    void LevelFinished() const { Run(levelFinished); }
    void PlayerDied() const { Run(playerDied); }
    void ShowLeaderboard() const { Run(showLeaderboard); }
    void ShowAchievement() const { Run(showAchievement); }

private:
    static void Run(const std::function<void()>& fn) {
        if (fn) fn();
    }
};

}  // namespace ch
