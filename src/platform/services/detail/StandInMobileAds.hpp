#pragma once
// The mobile ads SDK on the desktop: loads take the profile's frames and fill or not as it says;
// a shown ad is the overlay; callbacks come on the SDK's own thread (EventThread).
#include <memory>
#include <vector>

#include "platform/services/MobileAds.hpp"
#include "platform/services/ServicesProfile.hpp"

namespace ch {
class PhoneServices;
}

namespace ch::detail {

class StandInMobileAds final : public MobileAds {
public:
    explicit StandInMobileAds(PhoneServices& services);
    ~StandInMobileAds() override;

    void Initialize(std::function<void()> done) override;
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback done) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void RunOnMainThread(std::function<void()> action) override;

    // Once a frame: loads that are due deliver their callbacks.
    void Frame();

    const AdFormatProfile& ProfileOf(AdFormat format) const;
    PhoneServices& Services() { return services_; }
    // Runs a copy of the handler on the SDK's thread, when there is one.
    template <class F, class... A>
    void Send(const F& handler, A... args) {
        if (handler) Deliver([handler, args...] { handler(args...); });
    }
    void Deliver(std::function<void()> callback);
    // The ads and banners made here ask before they touch it: it may be gone.
    std::weak_ptr<StandInMobileAds*> Token() const { return token_; }

private:
    struct PendingLoad {
        int framesLeft;
        std::function<void()> deliver;  // on the SDK's thread
    };
    friend class StandInBanner;
    void After(int frames, std::function<void()> deliver);

    PhoneServices& services_;
    std::vector<PendingLoad> loads_;
    int loadsMade_[4] = {0, 0, 0, 0};
    std::shared_ptr<StandInMobileAds*> token_;
};

}  // namespace ch::detail
