#pragma once
// A help page strip: its animation shows one page after the other on the trigger "isTap". The page
// that started last is the one Play reaches (through the static anim).
#include "platform/core/Behaviour.hpp"

namespace ch {

class Animator;

class HelpPage final : public Behaviour {
public:
    static Animator* anim() { return anim_; }

    void OnStart() override;
    void OnDestroy() override;

    void Play();

private:
    static inline Animator* anim_ = nullptr;
};

}  // namespace ch
