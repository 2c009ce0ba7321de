#pragma once
// The phone's services as this build has them: stand-ins for the mobile ads SDK, the second ads
// SDK and the game services, tuned by a ServicesProfile. One set per World (the running game),
// made on first use with the players' profile unless Configure came first.
//
// Once a frame, at the start of the World's step (before physics and every behaviour), the
// actions that the SDKs' handlers handed over to the main thread run (MobileAds::RunOnMainThread),
// then the stand-ins count their frames (loads that end now deliver their callbacks).
//
// A shown ad is an overlay over everything ("AdOverlay", its button "AdOverlay/Close"); the game's
// time scale is 0 while it is up. The game-services screens are "LeaderboardScreen" and
// "AchievementsScreen", each with a "Close". Escape (the back key) closes any of them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/services/MobileAds.hpp"
#include "platform/services/ServicesProfile.hpp"
#include "platform/services/VideoAds.hpp"

namespace ch {

namespace detail {
class EventThread;
class StandInMobileAds;
class StandInVideoAds;
class StandInGameServices;
class AdOverlay;
}  // namespace detail

class PhoneServices final : public WorldModule {
public:
    // An overlay shows a video this long (frames of 1/60 s, whatever the time scale).
    static constexpr int kVideoFrames = 180;

    explicit PhoneServices(World& world);
    ~PhoneServices() override;

    static PhoneServices& Of(World& world) { return world.Module<PhoneServices>(); }

    // Before the first use of the SDKs. recordsPath: where the game services keep the
    // leaderboard and achievements (":memory:" or empty: for this run only).
    void Configure(const ServicesProfile& profile, const std::string& recordsPath);
    const ServicesProfile& Profile() const { return profile_; }

    MobileAds& Ads();
    VideoAds& Videos();
    GameServices& Games();

    // A screen of the phone's (an ad, a game-services screen) is over the game, or was closed in
    // this frame: keys such as back and pause are its, not the game's.
    bool ScreenUp() const;
    bool AdUp() const;

    void BeginFrame() override;
    void EndFrame() override;

    // What the run showed (format names: "interstitial", "rewarded", "rewardedInterstitial",
    // "videoSdk") and what the game paid for it (reward kinds), in order: the state object's "ads".
    const std::vector<std::string>& Shown() const { return shown_; }
    const std::vector<int>& Paid() const { return paid_; }
    void NotePaid(int kind) { paid_.push_back(kind); }

    // The stand-ins' side.
    detail::EventThread& Thread();
    detail::StandInGameServices& StandInGames();
    // Puts the overlay up for an ad of `format` with this title for `frames` (0: until closed);
    // onEnd(ranToEnd) when it goes, ranToEnd false when the player closed it first. False when
    // one is up already.
    bool ShowOverlay(const std::string& format, const std::string& title, int frames,
                     std::function<void(bool ranToEnd)> onEnd);
    World& GetWorld() { return world_; }
    void NoteScreenClosed();

private:
    void Make();

    World& world_;
    ServicesProfile profile_ = ServicesProfile::Players();
    std::string recordsPath_;
    std::unique_ptr<detail::EventThread> thread_;
    std::unique_ptr<detail::StandInMobileAds> ads_;
    std::unique_ptr<detail::StandInVideoAds> videos_;
    std::unique_ptr<detail::StandInGameServices> games_;
    Ref<detail::AdOverlay> overlay_;
    int64_t closedFrame_ = -1;
    std::vector<std::string> shown_;
    std::vector<int> paid_;
};

}  // namespace ch
