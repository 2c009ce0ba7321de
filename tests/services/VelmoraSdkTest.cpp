// The ads component against the stand-in SDKs: which ad each moment shows, what each reward kind
// pays, the log lines, and the mends (one payout per show, payouts after the scene went, sums
// that saturate).
#include <gtest/gtest.h>

#include "flow/ServiceHooks.hpp"
#include "services/RewardHooks.hpp"
#include "services/ServicesFixture.hpp"
#include "services/VelmoraSdk.hpp"

namespace ch::test {
namespace {

using Json = nlohmann::json;
using Ads = ServicesFixture;

TEST_F(Ads, NothingFilledShowsNothingAndLogsNothing) {
    Start({{"rewarded", kNoFill}});
    ServiceHooks& hooks = ServiceHooks::Of(world());
    hooks.AdsCall();
    hooks.ShowVideoOnPurchase(1);
    Frames(3);
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_FALSE(AdUp());
    EXPECT_EQ(sdk->isCoinAdd, 0);  // kept: nothing could be shown
    sdk->ShowVideoAds();
    EXPECT_EQ(Count("Reward based video ad is not ready yet"), 1u);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Coins(), -1);
}

TEST_F(Ads, AdsCallPrefersTheInterstitialThenTheSecondSdkThenTheRewardedInterstitial) {
    struct Case {
        bool interstitial, video, rewardedInterstitial;
        const char* shown;
    } cases[] = {
        {true, true, true, "interstitial"},
        {false, true, true, "videoSdk"},
        {false, false, true, "rewardedInterstitial"},
        {false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "nothing");
        world_ = std::make_unique<World>();
        Start({{"interstitial", {{"fill", c.interstitial}}},
               {"videoSdk", {{"fill", c.video}, {"supported", true}}},
               {"rewardedInterstitial", {{"fill", c.rewardedInterstitial}}}});
        sdk->adsCall();
        Frames(2);
        if (c.shown) {
            ASSERT_EQ(Shown().size(), 1u);
            EXPECT_EQ(Shown()[0], c.shown);
            EXPECT_TRUE(AdUp());
            EXPECT_EQ(Time::TimeScale(), 0);
            CloseAd();
        } else {
            EXPECT_TRUE(Shown().empty());
        }
        EXPECT_EQ(Time::TimeScale(), 1);
    }
}

TEST_F(Ads, EachRewardKindPaysItsReward) {
    struct Case {
        int kind, coins, lives;
        bool doubled, popup;
    } cases[] = {
        {0, -1, -1, false, false},   //
        {1, 125, -1, false, false},  // absent coins read as 25
        {2, -1, 4, false, false},    // absent lives read as 3
        {3, -1, -1, true, false},    //
        {4, 125, -1, false, true},   //
        {7, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        world_ = std::make_unique<World>();
        Prefs::DeleteAll();
        int popups = 0;
        RewardHooks::Of(world()).show100CoinPopup = [&] { ++popups; };
        Start();
        ServiceHooks::Of(world()).ShowVideoOnPurchase(c.kind);
        WatchToEnd();
        EXPECT_EQ(Paid(), std::vector<int>{c.kind});
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(Lives(), c.lives);
        EXPECT_EQ(sdk->isCoinDouble, c.doubled);
        EXPECT_EQ(popups, c.popup ? 1 : 0);
        EXPECT_EQ(Count("video ads finished"), c.coins > 0 ? 1u : 0u);
        EXPECT_EQ(sdk->isCoinAdd, c.kind == 1 || c.kind == 4 ? 0 : c.kind);
        EXPECT_EQ(Time::TimeScale(), 1);
    }
}

TEST_F(Ads, ARewardedVideoClosedEarlyStillPaysAndThePendingKindRepeats) {
    Start({{"videoSdk", {{"fill", true}, {"supported", true}}}});
    sdk->showVideoOnPurchase(2);
    Frames(10);
    CloseAd();
    EXPECT_EQ(Lives(), 4);
    EXPECT_EQ(Count("Rewarded ad granted a reward: 10"), 0u);  // closed before the reward came
    // Kind 2 stays: a completed second-SDK video shown at an ad moment pays another life.
    sdk->adsCall();
    WatchToEnd();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"rewarded", "videoSdk"}));
    EXPECT_EQ(Lives(), 5);
    // After a coin reward the kind is 0 again: the next one pays nothing.
    Frames(3);  // the second SDK reloaded
    sdk->showVideoOnPurchase(1);
    WatchToEnd();
    sdk->adsCall();
    WatchToEnd();
    EXPECT_EQ(Paid(), (std::vector<int>{2, 2, 1, 0}));
    EXPECT_EQ(Coins(), 125);
}

TEST_F(Ads, ASkippedSecondSdkVideoPaysNothingAndStaysLoaded) {
    Start({{"videoSdk", {{"fill", true}, {"supported", true}, {"show", "skipped"}}}});
    sdk->isCoinAdd = 2;
    sdk->adsCall();
    WatchToEnd();
    EXPECT_TRUE(Paid().empty());
    EXPECT_TRUE(sdk->isRewardedVideoLoaded);
    sdk->adsCall();
    Frames(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"videoSdk", "videoSdk"}));
    EXPECT_EQ(Lives(), -1);
}

TEST_F(Ads, ASecondShowWhileAnAdIsUpIsIgnored) {
    Start({{"videoSdk", {{"fill", true}, {"supported", true}}}});
    sdk->showVideoOnPurchase(1);
    Frames(5);
    sdk->showVideoOnPurchase(2);  // would change the kind the video on screen pays
    sdk->adsCall();
    WatchToEnd();
    EXPECT_EQ(Shown(), std::vector<std::string>{"rewarded"});
    EXPECT_EQ(Paid(), std::vector<int>{1});
    EXPECT_EQ(Coins(), 125);
    EXPECT_EQ(Lives(), -1);
}

TEST_F(Ads, APayoutAfterTheSceneWentStillPaysIntoTheSave) {
    Start();
    sdk->showVideoOnPurchase(1);
    Frames(5);
    world().ClearScene();  // the level is replaced while the video plays
    WatchToEnd();
    EXPECT_EQ(Coins(), 125);
    EXPECT_EQ(VelmoraSdk::instance(world()), sdk);  // kept across the load
}

TEST_F(Ads, CoinsAndLivesSaturateAtTheLargestInt) {
    Start();
    Prefs::SetInt(GlobalValue::Coins, INT_MAX - 50);
    Prefs::SetInt(GlobalValue::Lives, INT_MAX);
    sdk->showVideoOnPurchase(1);
    WatchToEnd();
    sdk->showVideoOnPurchase(2);
    WatchToEnd();
    EXPECT_EQ(Coins(), INT_MAX);
    EXPECT_EQ(Lives(), INT_MAX);
}

TEST_F(Ads, StatusLinesComeTwiceWithTheirExactTexts) {
    Start({{"rewardedInterstitial", {{"fill", true}, {"show", "earned"}}}});
    sdk->showVideoOnPurchase(0);
    WatchToEnd();
    sdk->adsCall();
    WatchToEnd();
    for (const char* line :
         {"Rewarded ad opening.", "Rewarded ad recorded an impression.",
          "Rewarded ad received a paid event. (currency: USD, value: 1200", "Rewarded ad granted a reward: 10",
          "Rewarded ad closed.", "Requesting Rewarded ad.", "Rewarded interstitial granded a reward: 10",
          "Rewarded interstitial ad closed.", "Requesting Rewarded Interstitial ad."})
        EXPECT_EQ(Count(line), 2u) << line;
    // The second of a pair comes in the next frame.
    int64_t first = -1, second = -1;
    for (auto& l : Log::Lines())
        if (l.text == "Rewarded ad closed.") (first < 0 ? first : second) = l.frame;
    EXPECT_EQ(second, first + 1);
}

TEST_F(Ads, StartUpLogsAndLoadsEveryFormat) {
    PhoneServices::Of(world()).Configure(ServicesProfile::Players(), "");
    VelmoraSdk::Create(world());
    EXPECT_EQ(Count("===== VelmoraSdk Awake"), 1u);
    Frames(70);
    for (const char* line : {"===== VelmoraSdk Start"}) EXPECT_EQ(Count(line), 1u) << line;
    for (const char* line : {"Initialization complete.", "Requesting Interstitial ad.", "Requesting Rewarded ad.",
                             "Requesting Rewarded Interstitial ad.", "Rewarded ad loaded.",
                             "Interstitial ad failed to load with error: No fill.",
                             "Rewarded interstitial ad failed to load with error: No fill."})
        EXPECT_EQ(Count(line), 2u) << line;
    auto* sdk = VelmoraSdk::instance(world());
    ASSERT_TRUE(sdk);
    EXPECT_TRUE(sdk->isVideoAdsAvailable());
    EXPECT_FALSE(sdk->isInterstitalAvailable());
    EXPECT_FALSE(sdk->isRewardedVideoLoaded);  // the second SDK is not supported here
}

// Run under ThreadSanitizer by tools/tsan_services.sh: the SDK thread's events against the main
// thread's frames.
TEST_F(Ads, AThousandRewardedShowsPayEachOnce) {
    Start();
    sdk->coinReward = 1;
    for (int i = 0; i < 1000; ++i) {
        sdk->showVideoOnPurchase(1);
        Frames(1);
        ASSERT_TRUE(AdUp()) << i;
        CloseAd();
        Frames(2);  // the next rewarded ad loaded and stored
    }
    EXPECT_EQ(Paid().size(), 1000u);
    EXPECT_EQ(Coins(), 25 + 1000);
    EXPECT_EQ(Count("Rewarded ad closed."), 2000u);
}

}  // namespace
}  // namespace ch::test
