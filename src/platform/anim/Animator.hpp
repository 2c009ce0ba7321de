#pragma once
// Plays an animation state machine on its object. Each frame (OnUpdate, by the frame's scaled
// time unless `unscaled`): the first transition whose conditions hold is taken (transitions from
// any state first, then those of the current state, in file order; a trigger is used up by the
// transition it fires), the state's time advances, events due in that span call their operation
// on the object's behaviours (once per pass through the clip), and the frame shown by the
// object's SpriteRenderer is set. An animator whose state can change only when a parameter does,
// with no events and nothing but the frame moving, leaves the update pass until then (a sprite
// renderer then works the looping frames out when drawn), so idle objects cost nothing per frame;
// `speed` is read when it goes idle.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

class AnimTarget;

class Animator final : public Behaviour {
public:
    Asset<AnimatorController> controller;
    float speed = 1;
    bool unscaled = false;  // advance in real time, also while the game is paused

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnTimeStepChange() override { Wake(); }

    void SetController(std::shared_ptr<AnimatorController> c);

    // Parameters. Names the controller does not have are kept, and a warning is logged once.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at its start; false (and a warning) when there is no such state.
    bool Play(std::string_view state);
    // Back to the default state with every parameter at its default (a character that respawns).
    void Rewind();
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // Seconds one pass through the current state takes (its clip's length over the state's speed).
    float CurrentStateLength() const;
    // Passes through the current state so far: 0.5 halfway through the first, 1.5 into the second.
    float NormalizedTime() const;
    int CurrentFrame() const;                         // the sheet frame shown
    bool Idle() const { return UpdatesSuspended(); }  // out of the update pass until something changes

    // Advances by dt seconds of animation time (what OnUpdate does with the frame's time).
    void Advance(float dt);

private:
    struct Param {
        std::string name;
        AnimParamType type;
        float value;
    };
    Param* FindParam(std::string_view name, AnimParamType type, bool warn);
    void SetParam(std::string_view name, AnimParamType type, float value);
    const Param* FindParam(std::string_view name) const;
    void Enter(int state);
    void ResolveClip();
    bool Holds(const AnimTransition& t) const;
    bool Holds(const AnimCondition& c) const;
    void FireEvents(float from, float to);
    void Apply();
    AnimTarget* Target();  // the renderer or image on this object, or null
    bool CanIdle();
    void Wake();
    int64_t IdleFrames() const;             // frames skipped so far
    float TimeAfter(int64_t frames) const;  // time_ once that many idle frames are counted
    int FrameAt(float time) const;

    std::shared_ptr<AnimatorController> ctl_;
    std::vector<Param> params_;
    std::vector<std::string> warned_;
    int state_ = -1;
    float time_ = 0;  // clip seconds into the state, growing across loops
    float prev_ = 0;
    int frame_ = 0;
    const SpriteClip* clip_ = nullptr;
    const SpriteSheet* clipSheet_ = nullptr;
    std::shared_ptr<SpriteSheet> drawSheet_;  // the controller's sheet, set on the renderer
    bool fresh_ = false;                      // entered and not advanced yet
    Vec3 basePosition_;
    Vec3 baseScale_{1, 1, 1};
    float baseAlpha_ = 1;
    Ref<Behaviour> targetOwner_;  // the target as a behaviour: while it lives, target_ is valid
    AnimTarget* target_ = nullptr;
    int quiet_ = 0;          // frames in a row that could have been idle
    int64_t idleFrame_ = 0;  // the last frame advanced before going idle
    float idleStep_ = 0;     // clip seconds each idle frame adds
};

}  // namespace ch
