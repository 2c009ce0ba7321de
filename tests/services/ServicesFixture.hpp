#pragma once
// A World with the phone's stand-ins tuned by a profile and the run's ads component, stepped by
// hand. Loads take one frame unless a case says otherwise.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "flow/GlobalValue.hpp"
#include "flow/ServiceHooks.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/services/PhoneServices.hpp"
#include "platform/ui/UIButton.hpp"
#include "services/VelmoraSdk.hpp"

namespace ch::test {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Prefs::Open(":memory:");
        Prefs::DeleteAll();
    }
    void TearDown() override {
        sdk = nullptr;
        world_.reset();
        Time::SetTimeScale(1);
        Prefs::Close();
    }

    // The players' profile with these fields over it (as in a services file); every load one frame.
    void Start(nlohmann::json over = nlohmann::json::object()) {
        for (const char* f : {"banner", "interstitial", "rewarded", "rewardedInterstitial", "videoSdk"})
            if (!over.contains(f) || !over[f].contains("loadFrames")) over[f]["loadFrames"] = 1;
        PhoneServices::Of(world()).Configure(ServicesProfile::FromJson(over, "test"), "");
        sdk = &VelmoraSdk::Create(world());
        Frames(4);  // started, initialised, loaded and stored
        Log::Clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step();
    }
    // The overlay's video runs its 3 s and a frame more for the hand-over.
    void WatchToEnd() { Frames(PhoneServices::kVideoFrames + 3); }
    void CloseAd() {
        SceneObject* close = world().FindObject("AdOverlay/Close");
        ASSERT_TRUE(close);
        ASSERT_TRUE(close->Get<UIButton>()->Click());
        Frames(2);
    }
    bool AdUp() { return phone().AdUp(); }
    const std::vector<std::string>& Shown() { return phone().Shown(); }
    const std::vector<int>& Paid() { return phone().Paid(); }
    int Coins() { return Prefs::GetInt(GlobalValue::Coins, -1); }
    int Lives() { return Prefs::GetInt(GlobalValue::Lives, -1); }
    static size_t Count(const std::string& text) {
        size_t n = 0;
        for (auto& l : Log::Lines()) n += l.text == text;
        return n;
    }

    PhoneServices& phone() { return PhoneServices::Of(world()); }
    World& world() { return *world_; }
    std::unique_ptr<World> world_ = std::make_unique<World>();
    VelmoraSdk* sdk = nullptr;
};

inline const nlohmann::json kNoFill = {{"fill", false}};

}  // namespace ch::test
