#pragma once
// The overlay shown before every scene load. At creation it registers itself and hides its
// object; the scene's menu activates the object once so that this happens even when the overlay
// starts inactive. Show() puts it up; the next scene replaces it. Only a load that could not
// start (a scene that is not listed: the error is in the log) takes it down again, so the scene
// under it stays usable.
#include "platform/core/Behaviour.hpp"

namespace ch {

class LoadingSreen final : public Behaviour {
public:
    static LoadingSreen* Instance() { return instance_; }
    // Activates the registered overlay's object; nothing happens when there is none.
    static void Show();
    static void LoadFailed();

    void OnCreate() override;
    void OnDestroy() override;

private:
    static inline LoadingSreen* instance_ = nullptr;
};

}  // namespace ch
