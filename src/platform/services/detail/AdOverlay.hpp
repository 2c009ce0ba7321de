#pragma once
// The stand-in ads' full-screen overlay: "Advertisement", the format's name, a countdown bar for
// videos and a Close button that is there at once. While it is up the game's time scale is 0 (a
// change the game makes meanwhile is what comes back after); Escape (a controller's Back) and Return close it like the
// button.
#include <functional>
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {
class PhoneServices;
class UIRect;
class UIText;
}  // namespace ch

namespace ch::detail {

class AdOverlay final : public Behaviour {
public:
    static AdOverlay& Make(PhoneServices& services);

    bool Up() const { return up_; }
    bool Show(const std::string& title, int frames, std::function<void(bool ranToEnd)> onEnd);
    void Close();  // the button: the player leaves before the end

    void OnUpdate() override;

private:
    void End(bool ranToEnd);
    void ShowLeft();

    PhoneServices* services_ = nullptr;
    Ref<UIText> title_;
    Ref<SceneObject> bar_;
    Ref<UIRect> fill_;
    std::function<void(bool)> onEnd_;
    int frames_ = 0, left_ = 0;
    bool up_ = false;
    float savedScale_ = 1;
};

}  // namespace ch::detail
