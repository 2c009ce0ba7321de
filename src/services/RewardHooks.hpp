#pragma once
// What a paid reward asks of the main menu, whose code sits above the ads component: the menus
// install it for the run (one per World); not installed, or with no start page to show it on,
// the call does nothing.
#include <functional>

#include "platform/core/World.hpp"

namespace ch {

class RewardHooks final : public WorldModule {
public:
    explicit RewardHooks(World& /*world*/) {}
    static RewardHooks& Of(World& world) { return world.Module<RewardHooks>(); }

    // show100CoinPopup of the main menu's start page, when that page exists.
    std::function<void()> show100CoinPopup;
};

}  // namespace ch
