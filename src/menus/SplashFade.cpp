/*
 * Runs a timed splash that ends in one scene load. OnStart starts the routine Run, which fades,
 * waits and calls Load; OnUpdate polls the input and may call Load sooner. Both paths meet in
 * Load, where loading_ lets just the first through.
 */
#include "menus/SplashFade.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UIImage.hpp"

namespace ch {

CH_REGISTER(SplashFade) {
    t.Field("splashImage", &SplashFade::splashImage);
    t.Field("loadLevel", &SplashFade::loadLevel);
    t.Op("FadeIn", &SplashFade::FadeIn);
    t.Op("FadeOut", &SplashFade::FadeOut);
}

namespace {
constexpr const char* kMainMenu = "MainMenu";
constexpr float kFadeInTime = 1.5f;
constexpr float kHoldTime = 2.5f;
}  // namespace

void SplashFade::OnStart() { StartRoutine(Run()); }

Routine SplashFade::Run() {
    if (UIImage* image = splashImage.Get()) image->SetAlpha(0);
    FadeIn();
    // Starting the fade does not hold the routine up, so its length is waited out here; with the
    // hold, Load comes 4 s after the start.
    co_await Wait(kFadeInTime);
    co_await Wait(kHoldTime);
    Load();
}

void SplashFade::OnUpdate() {
    bool pointer = false;
    for (const Pointer& p : Input::Pointers()) pointer |= p.down;
    if (pointer || Input::AnyKeyDown()) Load();
}

void SplashFade::FadeIn() {
    if (UIImage* image = splashImage.Get()) image->CrossFadeAlpha(1, kFadeInTime, false);
}

void SplashFade::FadeOut() {
    if (UIImage* image = splashImage.Get()) image->CrossFadeAlpha(0, 3, false);
}

void SplashFade::Load() {
    // The flag is not cleared again, so Run waking after a skip does nothing.
    if (loading_) return;
    loading_ = true;
    std::string scene = loadLevel;
    if (!SceneManager::List().Find(scene)) {
        Log::Error("Splash: the scene to load, '{}', is not in the scene list; loading {}", scene, kMainMenu);
        scene = kMainMenu;
    }
    SceneManager::LoadScene(scene);
}

}  // namespace ch
