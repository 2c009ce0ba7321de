#pragma once
// The splash scene: the picture fades in over 1.5 s, stays 2.5 s, then the scene `loadLevel`
// loads. A key, a controller's button or a click skips the wait. A `loadLevel` that is not in the
// scene list is logged and the main menu loads instead.
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIImage;

class SplashFade final : public Behaviour {
public:
    Ref<UIImage> splashImage;
    std::string loadLevel = "MainMenu";

    void OnStart() override;
    void OnUpdate() override;

    // Fade the picture in over 1.5 s or out over 3 s (by name, for the scene's data).
    void FadeIn();
    void FadeOut();

private:
    Routine Run();
    void Load();

    bool loading_ = false;
};

}  // namespace ch
