/*
 * Lets a behaviour switch itself on and off and look up its registered type, and passes routines,
 * delayed calls and update suspension to the owner's World with itself as the key. Those forwards
 * go through the owner, so they need a behaviour already attached to an object.
 */
#include "platform/core/Behaviour.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation and after destruction only the flag changes and no hook runs.
    if (!owner_ || !created_ || destroyed_) return;
    if (enabled && owner_->ActiveInHierarchy()) {
        on_ = true;
        // The state and the World's lists change before the hook, so an OnEnable that disables
        // this behaviour again finds on_ set and gets its OnDisable.
        GetWorld().Relist(*this);
        OnEnable();
        if (!started_ && !startQueued_) {
            // Toggling before OnStart has run must not queue it twice.
            startQueued_ = true;
            GetWorld().startQueue_.push_back(this);
        }
    } else if (!enabled && on_) {
        on_ = false;
        GetWorld().Relist(*this);
        OnDisable();
    }
}

void Behaviour::SuspendUpdates() { GetWorld().Suspend(*this); }
bool Behaviour::ResumeUpdates() { return GetWorld().Resume(*this); }

const TypeInfo* Behaviour::Type() const {
    // typeid sees the most derived class; a failed lookup stays null and is tried again next time.
    if (!type_) type_ = TypeRegistry::Find(typeid(*this));
    return type_;
}

std::string Behaviour::TypeName() const {
    auto* t = Type();
    return t ? t->name : std::string("Behaviour");
}

int Behaviour::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(int id) { GetWorld().StopRoutine(*this, id); }
void Behaviour::StopAllRoutines() { GetWorld().StopRoutines(*this); }

bool Behaviour::Call(std::string_view operation) {
    auto* t = Type();
    auto* op = t ? t->FindOp(operation) : nullptr;
    if (!op) return false;
    (*op)(*this);
    return true;
}

void Behaviour::CallLater(std::string_view operation, float delay) {
    GetWorld().ScheduleCall(*this, operation, delay, -1);
}
void Behaviour::CallRepeating(std::string_view operation, float delay, float interval) {
    GetWorld().ScheduleCall(*this, operation, delay, interval);
}
void Behaviour::CancelCall(std::string_view operation) {
    // CancelAllCalls passes the empty name, so an empty operation stops here.
    if (!operation.empty()) GetWorld().CancelCalls(*this, operation);
}
void Behaviour::CancelAllCalls() { GetWorld().CancelCalls(*this, {}); }
bool Behaviour::IsCallPending(std::string_view operation) const { return GetWorld().IsCallPending(*this, operation); }

}  // namespace ch
