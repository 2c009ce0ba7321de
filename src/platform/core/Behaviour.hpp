#pragma once
// A behaviour is a class attached to a scene object. The World calls its hooks in this order:
//   OnCreate      once, when the object is first active (fields from data are set before it)
//   OnEnable      each time it becomes active and enabled
//   OnStart       once, before its first OnUpdate (also for behaviours created mid-frame)
//   OnUpdate      every frame, while active and enabled
//   OnLateUpdate  every frame after all OnUpdate calls: first the characters move, then the camera
//                 follows, then what follows the camera (see LateOrder)
//   OnDisable     each time it stops being active and enabled
//   OnDestroy     once, when removed at the end of the frame it was destroyed in
// Trigger and collision hooks come from the physics layer during the physics step.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/SceneObject.hpp"

namespace ch {

class Collider;
struct TypeInfo;

// The three groups of OnLateUpdate, run one after the other (within a group, creation order):
// Move for everything that moves by itself (characters, through their controllers), Camera for
// the camera, which then sees where everything ended, and AfterCamera for what stays with the
// camera's new view (backgrounds, objects pinned to the view).
enum class LateOrder : unsigned char { Move, Camera, AfterCamera };

class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // A class that does not override these has no per-frame step: its behaviours never join the
    // World's update lists (see HooksOf), so objects that wait cost nothing per frame.
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    // The group this behaviour's OnLateUpdate runs in; asked once, when it is added to its object.
    virtual LateOrder LateUpdateOrder() const { return LateOrder::Move; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Without an override the physics layer sends no stays to pairs that nobody else hears.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}
    // Debug drawing (render/DebugDraw) of what this behaviour checks, once a frame after the late
    // updates while the game shows its debug view; nothing is asked otherwise.
    virtual void OnDrawGizmos() {}
    // Heard while updates are suspended, at the start of a frame whose time step differs from the
    // last one (a pause, slow motion): a behaviour that counts the frames it skipped resumes here.
    virtual void OnTimeStepChange() {}

    // A few fields of this behaviour's own for the object's entry in the headless state object
    // (--objects): an enemy its `dead`, a block its `hitsLeft`. Called only while reporting.
    virtual void ReportObject(nlohmann::json& /*entry*/) const {}

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const { return owner_->transform; }
    World& GetWorld() const { return owner_->GetWorld(); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }
    bool Started() const { return started_; }
    // Whether this behaviour's class overrides OnTriggerStay.
    bool HearsTriggerStay() const { return (hooks_ & kHookTriggerStay) != 0; }

    // The per-frame and contact hooks a class overrides, found when its behaviour is added (HooksOf).
    static constexpr unsigned char kHookUpdate = 1, kHookLateUpdate = 2, kHookTriggerStay = 4, kHookTriggerEnter = 8,
                                   kHookTriggerExit = 16, kHookCollisionEnter = 32, kHookCollisionExit = 64;
    unsigned char Hooks() const { return hooks_; }

    // The registered type of this behaviour (null for unregistered helper classes).
    const TypeInfo* Type() const;
    std::string TypeName() const;

    template <class T>
    T* Get() const {
        return owner_->Get<T>();
    }

    // Routines owned by this behaviour; they end when it is destroyed or its object deactivated.
    // Returns an id for StopRoutine (0 if the routine finished at once).
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();

    // Operations registered by name: now, after a delay of scaled time, repeating; and cancelling.
    bool Call(std::string_view operation);
    void CallLater(std::string_view operation, float delay);
    void CallRepeating(std::string_view operation, float delay, float interval);
    void CancelCall(std::string_view operation);  // every pending call of that name
    void CancelAllCalls();
    bool IsCallPending(std::string_view operation) const;

protected:
    // A behaviour whose OnUpdate would change nothing for a while leaves the frame's update pass
    // (an idle animation), so that waiting costs nothing per frame, and comes back in its place.
    // ResumeUpdates tells whether its turn in the current frame's pass is still to come.
    void SuspendUpdates();
    bool ResumeUpdates();
    bool UpdatesSuspended() const { return suspended_; }

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool on_ = false;  // OnEnable delivered without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool finalized_ = false;  // OnDestroy delivered; removed at once
    LateOrder lateOrder_ = LateOrder::Move;
    unsigned char hooks_ = 0;  // kHook* bits of its class
    bool suspended_ = false;   // out of the update pass (SuspendUpdates)
    bool listed_ = false;      // in the World's update list
    bool lateListed_ = false;  // in the World's late-update list
    uint64_t order_ = 0;       // creation order in the World
    mutable const TypeInfo* type_ = nullptr;
};

// The hooks of kHook* that T overrides (itself or through a base), decided at compile time: a
// class that does not override a hook names the base's own member. An override the caller cannot
// see (private) counts as one.
template <class T>
unsigned char HooksOf() {
    static_assert(std::is_base_of_v<Behaviour, T>);
    constexpr bool update = !requires { requires std::is_same_v<decltype(&T::OnUpdate), void (Behaviour::*)()>; };
    constexpr bool late = !requires { requires std::is_same_v<decltype(&T::OnLateUpdate), void (Behaviour::*)()>; };
    constexpr bool stay = !requires {
        requires std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>;
    };
    constexpr bool triggerEnter = !requires {
        requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>;
    };
    constexpr bool triggerExit = !requires {
        requires std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>;
    };
    constexpr bool collisionEnter = !requires {
        requires std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(Collider&)>;
    };
    constexpr bool collisionExit = !requires {
        requires std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(Collider&)>;
    };
    return static_cast<unsigned char>(
        (update ? Behaviour::kHookUpdate : 0) | (late ? Behaviour::kHookLateUpdate : 0) |
        (stay ? Behaviour::kHookTriggerStay : 0) | (triggerEnter ? Behaviour::kHookTriggerEnter : 0) |
        (triggerExit ? Behaviour::kHookTriggerExit : 0) | (collisionEnter ? Behaviour::kHookCollisionEnter : 0) |
        (collisionExit ? Behaviour::kHookCollisionExit : 0));
}

}  // namespace ch
