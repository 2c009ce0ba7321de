#pragma once
// The second ads SDK on the desktop: one placement list, loads by the profile's frames, a shown
// video is the overlay. Every callback comes on the main thread, in the next frame's hand-over.
// A placement stays loaded until a show of it completes; a skipped show leaves it loaded.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/VideoAds.hpp"

namespace ch {
class PhoneServices;
}

namespace ch::detail {

class StandInVideoAds final : public VideoAds {
public:
    explicit StandInVideoAds(PhoneServices& services) : services_(services) {}

    bool IsInitialized() const override { return initialized_; }
    bool IsSupported() const override;
    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<VideoAdsInitListener> listener) override;
    void Load(const std::string& placementId, std::weak_ptr<VideoAdsLoadListener> listener) override;
    void Show(const std::string& placementId, std::weak_ptr<VideoAdsShowListener> listener) override;

    void Frame();

private:
    struct PendingLoad {
        std::string placement;
        int framesLeft;
        bool fills;
        std::weak_ptr<VideoAdsLoadListener> listener;
    };
    void Later(std::function<void()> callback);

    PhoneServices& services_;
    bool initialized_ = false;
    std::set<std::string> loaded_;
    std::vector<PendingLoad> loads_;
    int loadsMade_ = 0;
};

}  // namespace ch::detail
