/*
 * Static calls reach the overlay created last through one shared pointer.
 */
#include "menus/LoadingSreen.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(LoadingSreen) {}

void LoadingSreen::Show() {
    if (instance_) instance_->Owner().SetActive(true);
}

void LoadingSreen::LoadFailed() {
    if (instance_) instance_->Owner().SetActive(false);
}

void LoadingSreen::OnCreate() {
    instance_ = this;
    Owner().SetActive(false);
}

void LoadingSreen::OnDestroy() {
    // A newer overlay may have registered already; its pointer must survive.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace ch
