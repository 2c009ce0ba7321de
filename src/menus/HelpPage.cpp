/*
 * Remembers the animator of the page started last and triggers it on Play.
 */
#include "menus/HelpPage.hpp"

#include "platform/anim/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(HelpPage) { t.Op("Play", &HelpPage::Play); }

void HelpPage::OnStart() { anim_ = Get<Animator>(); }

void HelpPage::OnDestroy() {
    // A page started later has replaced the pointer, which must then stay.
    if (anim_ && anim_ == Get<Animator>()) anim_ = nullptr;
}

void HelpPage::Play() {
    if (anim_) anim_->SetTrigger("isTap");
}

}  // namespace ch
