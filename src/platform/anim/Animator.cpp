/*
 * Runs a controller's states on one object: Advance picks a transition, moves the state's time on,
 * has Apply show the result and then fires the events the step crossed. Parameters, current state
 * and time live here, while the controller holds the shared description. After a run of quiet
 * frames OnUpdate leaves the update pass, and from then on time_ is stale: readers go through
 * TimeAfter, and whatever changes a parameter, state or controller calls Wake first, which counts
 * the skipped frames into time_.
 */
#include "platform/anim/Animator.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Drawable.hpp"
#include "platform/render/SpriteSheet.hpp"

namespace ch {

CH_REGISTER(Animator) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("unscaled", &Animator::unscaled);
}

namespace {
constexpr float kBeforeStart = -1e-6f;  // events at frame 0 fire on the state's first advance
// Steps of 1/60 s add up to slightly less than a frame's time: a frame (and an exit time) counts
// as reached within this fraction of a frame.
constexpr float kFrameTolerance = 1e-3f;
}  // namespace

// A controller already given through SetController is kept; the field only fills in when there is
// none.
void Animator::OnCreate() {
    if (!ctl_ && controller) SetController(controller.ptr);
}

// Wake comes first because it settles the skipped frames against the old controller and state. A
// null controller leaves state_ at -1, which the other methods test before they index states.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    Wake();
    ctl_ = std::move(c);
    params_.clear();
    state_ = -1;
    if (!ctl_) return;
    // Copied in the controller's order, since a condition's param is an index into both lists.
    // Names added later by FindParam go to the end and leave those indexes valid.
    for (auto& p : ctl_->params) params_.push_back({p.name, p.type, p.defaultValue});
    drawSheet_ = ctl_->sheet;
    basePosition_ = GetTransform().LocalPosition();
    baseScale_ = GetTransform().LocalScale();
    Enter(ctl_->defaultState);
    Apply();
}

Animator::Param* Animator::FindParam(std::string_view name, AnimParamType type, bool warn) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    if (warn && ctl_ && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Animator of '{}' has no parameter '{}'", Owner().name, name);
    }
    // The returned pointer lasts only until the next unknown name is added, as the vector may then
    // move.
    params_.push_back({std::string(name), type, 0});
    return &params_.back();
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetParam(std::string_view name, AnimParamType type, float value) {
    Param* p = FindParam(name, type, true);
    if (p->value == value) return;  // nothing that could change: an idle animator stays so
    Wake();
    p->value = value;
}

// Every type is stored as a float. A trigger is simply 1 until a transition uses it up or
// ResetTrigger clears it, so it can wait many frames.
void Animator::SetBool(std::string_view name, bool value) { SetParam(name, AnimParamType::Bool, value ? 1.f : 0.f); }
void Animator::SetFloat(std::string_view name, float value) { SetParam(name, AnimParamType::Float, value); }
void Animator::SetTrigger(std::string_view name) { SetParam(name, AnimParamType::Trigger, 1); }
void Animator::ResetTrigger(std::string_view name) { SetParam(name, AnimParamType::Trigger, 0); }
bool Animator::GetBool(std::string_view name) const {
    auto* p = FindParam(name);
    return p && p->value != 0;
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = FindParam(name);
    return p ? p->value : 0.f;
}
bool Animator::IsTriggerSet(std::string_view name) const { return GetBool(name); }
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

bool Animator::Play(std::string_view state) {
    Wake();
    int s = ctl_ ? ctl_->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator of '{}' has no state '{}'", Owner().name, state);
        return false;
    }
    Enter(s);
    Apply();
    return true;
}

void Animator::Rewind() {
    Wake();
    if (!ctl_) return;
    for (auto& p : params_)
        for (auto& d : ctl_->params)
            if (d.name == p.name) p.value = d.defaultValue;
    Enter(ctl_->defaultState);
    Apply();
}

std::string_view Animator::CurrentStateName() const {
    return ctl_ && state_ >= 0 ? std::string_view(ctl_->states[state_].name) : std::string_view();
}

// Time does not carry over from the state before. The clip pointers are cleared so that
// ResolveClip looks the new state's clip up even on the same sheet.
void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    prev_ = kBeforeStart;
    fresh_ = true;
    clip_ = nullptr;
    clipSheet_ = nullptr;
    ResolveClip();
}

// Without a sheet of its own the controller animates whatever sheet the target shows. That sheet
// may change at any time, so Advance calls this each time and the clip is looked up again when the
// sheet differs.
void Animator::ResolveClip() {
    if (!ctl_ || state_ < 0) return;
    const AnimState& s = ctl_->states[state_];
    const SpriteSheet* sheet = ctl_->sheet.get();
    if (!sheet)
        if (auto* target = Target()) sheet = target->ShownSheet();
    // A named clip that was not found does not stop here, so it is searched for again on the next
    // call; warned_ keeps the message to one.
    if (sheet == clipSheet_ && (clip_ || s.clip.empty())) return;
    clipSheet_ = sheet;
    clip_ = sheet && !s.clip.empty() ? sheet->FindClip(s.clip) : nullptr;
    if (!clip_ && !s.clip.empty() && sheet) {
        std::string key = "clip:" + s.clip;
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            Log::Warning("Animator of '{}': the sprite sheet has no clip '{}'", Owner().name, s.clip);
        }
    }
}

// The animator's own speed is not counted: a 1 s clip at state speed 2 gives 0.5 s whatever
// `speed` is. State speed 0 gives the plain clip length instead of dividing by zero.
float Animator::CurrentStateLength() const {
    if (!ctl_ || state_ < 0) return 0;
    const AnimState& s = ctl_->states[state_];
    float clipLength = clip_ ? clip_->Length() : s.length;
    float sp = std::fabs(s.speed);
    return sp > 0 ? clipLength / sp : clipLength;
}

float Animator::NormalizedTime() const {
    if (!ctl_ || state_ < 0) return 0;
    float len = clip_ ? clip_->Length() : ctl_->states[state_].length;
    // While idle, time_ still holds the moment of going idle, so the frames skipped since are
    // added here.
    float t = Idle() ? TimeAfter(IdleFrames()) : time_;
    return len > 0 ? t / len : 0;
}

bool Animator::Holds(const AnimCondition& c) const {
    float v = params_[c.param].value;
    switch (c.op) {
        case AnimCondition::Op::True:
            return v != 0;
        case AnimCondition::Op::False:
            return v == 0;
        case AnimCondition::Op::Greater:
            return v > c.value;
        case AnimCondition::Op::Less:
            return v < c.value;
    }
    return true;
}

// A negative exitTime means there is none. A transition without conditions holds as soon as its
// exit time is reached, or at once without one.
bool Animator::Holds(const AnimTransition& t) const {
    if (t.exitTime >= 0 && NormalizedTime() + kFrameTolerance < t.exitTime) return false;
    for (auto& c : t.conditions)
        if (!Holds(c)) return false;
    return true;
}

// The span is open at `from` and closed at `to`, so an event that falls on the border of two steps
// fires in the first of them only.
void Animator::FireEvents(float from, float to) {
    const AnimState& s = ctl_->states[state_];
    if (s.events.empty() || !clip_ || to <= from) return;
    float len = clip_->Length();
    bool loop = s.loop < 0 ? clip_->loop : s.loop == 1;
    for (auto& e : s.events) {
        // At 10 fps an event at frame 5 is due at 0.4999 s. In a looping 1 s clip a step from 1.45
        // to 1.52 starts at pass 1, finds it due at 1.4999 and fires it once.
        float at = (e.frame - kFrameTolerance) / clip_->fps;
        // Every pass through the clip that crossed the event's time in (from, to].
        int first = loop && len > 0 ? static_cast<int>(std::ceil((from - at) / len)) : 0;
        if (first < 0) first = 0;
        // One step tries at most eight passes, which bounds the calls made when a long step spans
        // many loops of a short clip.
        for (int k = first, n = 0; n < 8; ++k, ++n) {
            float when = at + k * len;
            if (when > to || (!loop && k > 0)) break;
            if (when <= from) continue;
            // A copy, because the call below may replace the controller that owns the name.
            std::string state = s.name;
            if (!Owner().SendMessage(e.call)) {
                std::string key = "event:" + e.call;
                if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                    warned_.push_back(key);
                    Log::Warning("Animation event '{}' of state '{}': no behaviour of '{}' has it", e.call, state,
                                 Owner().name);
                }
            }
            // The operation may have changed the state or removed the animator's controller.
            if (!ctl_ || state_ < 0 || ctl_->states[state_].name != state) return;
        }
    }
}

void Animator::Advance(float dt) {
    if (Idle()) Wake();
    if (!ctl_ || state_ < 0) return;
    ResolveClip();
    const AnimTransition* taken = nullptr;
    // At most one transition is taken per advance, so a chain of states whose conditions all hold
    // moves on one state per frame.
    for (int pass = 0; pass < 2 && !taken; ++pass)
        for (auto& t : ctl_->transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            if (t.from == -1 && t.to == state_ && !t.restart) continue;
            if (!Holds(t)) continue;
            taken = &t;
            break;
        }
    if (taken) {
        // Only the triggers named by the transition taken are cleared; the others stay set for a
        // later one.
        for (auto& c : taken->conditions)
            if (ctl_->params[c.param].type == AnimParamType::Trigger) params_[c.param].value = 0;
        Enter(taken->to);
    }
    // Read after the transition, so a state just entered already advances by this frame's step:
    // 1/60 s at state speed 2 puts it at 1/30 s.
    const AnimState& s = ctl_->states[state_];
    float step = dt * s.speed;
    prev_ = fresh_ ? kBeforeStart : time_;
    fresh_ = false;
    // A negative state speed holds the time still; it never runs backwards.
    time_ += std::max(step, 0.f);
    float len = clip_ ? clip_->Length() : s.length;
    bool loop = s.loop < 0 ? (clip_ && clip_->loop) : s.loop == 1;
    if (!loop && time_ > len) time_ = len;
    Apply();  // operations called by events see the frame they are bound to
    FireEvents(prev_, time_);
}

AnimTarget* Animator::Target() {
    // Found once: a lookup by type every frame costs more than the rest of an idle animator.
    if (!targetOwner_) {
        target_ = Owner().Get<AnimTarget>();
        // target_ is a bare pointer and cannot tell when its object dies, so the Ref to the same
        // component decides whether it may be used. Once that is gone the next call searches
        // again.
        targetOwner_ = dynamic_cast<Behaviour*>(target_);
    }
    return targetOwner_ ? target_ : nullptr;
}

void Animator::OnUpdate() {
    float dt = (unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed;
    Advance(dt);
    // A while quiet first, so that an animator whose parameters keep changing stays in the pass.
    constexpr int kQuietFrames = 30;
    if (!CanIdle()) {
        quiet_ = 0;
        return;
    }
    if (++quiet_ < kQuietFrames) return;
    const AnimState& s = ctl_->states[state_];
    // What each skipped frame will add. It stays right only while the time step does, which is why
    // OnTimeStepChange wakes the animator.
    idleStep_ = std::max(dt * s.speed, 0.f);
    // Advance has already counted this frame, so the skipped ones begin with the next.
    idleFrame_ = Time::FrameCount();
    if (clip_ && clip_->frames.size() > 1 && (s.loop < 0 ? clip_->loop : s.loop == 1)) {
        // The frames go on moving: the renderer works them out when drawn.
        double now = unscaled ? Time::UnscaledTime() : Time::GameTime();
        float rate = std::max(speed * s.speed, 0.f);
        // If the target cannot run the loop itself, the animator stays in the update pass and asks
        // again next frame.
        if (!Target() || !Target()->SetAnimatedLoop(drawSheet_, ctl_->sheetPath, s.clip, time_, now, rate, unscaled))
            return;
    }
    SuspendUpdates();
}

// Idle frames are counted from the world's frame number, which goes on while this is disabled;
// waking now keeps that time out of the state.
void Animator::OnDisable() { Wake(); }

// Offset, scale and alpha are written by Apply alone, so a controller using any of them has to
// stay in the update pass, as does a state with events.
bool Animator::CanIdle() {
    if (!ctl_ || state_ < 0 || ctl_->usesOffset || ctl_->usesScale || ctl_->usesAlpha) return false;
    const AnimState& s = ctl_->states[state_];
    if (!s.events.empty()) return false;
    // Only a parameter's change may take a transition: each has a condition that fails now.
    for (auto& t : ctl_->transitions) {
        if (t.from != -1 && t.from != state_) continue;
        if (t.from == -1 && t.to == state_ && !t.restart) continue;
        // Exit times are left out on purpose of this test: a transition that waits for nothing but
        // its exit time would be taken without a parameter changing, so it keeps the animator
        // awake.
        if (std::all_of(t.conditions.begin(), t.conditions.end(), [this](auto& c) { return Holds(c); })) return false;
    }
    bool loop = s.loop < 0 ? (clip_ && clip_->loop) : s.loop == 1;
    if (!clip_ || clip_->frames.size() <= 1 || loop) return true;
    return time_ >= clip_->Length();  // played to its end: the last frame stays
}

float Animator::TimeAfter(int64_t frames) const {
    // The same sums the frames would have made one by one.
    const AnimState& s = ctl_->states[state_];
    float len = clip_ ? clip_->Length() : s.length;
    bool loop = s.loop < 0 ? (clip_ && clip_->loop) : s.loop == 1;
    float t = time_;
    // Added one at a time because floats round at each step: a single product could land on
    // another frame than the updates would have.
    for (int64_t i = 0; i < frames; ++i) {
        t += idleStep_;
        if (!loop && t > len) t = len;
    }
    return t;
}

int Animator::FrameAt(float time) const {
    if (!clip_ || clip_->frames.empty()) return frame_;
    const AnimState& s = ctl_->states[state_];
    bool loop = s.loop < 0 ? clip_->loop : s.loop == 1;
    int n = static_cast<int>(clip_->frames.size());
    // At 10 fps a summed time of 0.29999 s gives 2.9999, and the tolerance lifts it to frame 3.
    // Index 13 of a 10-frame clip wraps to 3 when looping and stays at 9 when not.
    int i = static_cast<int>(std::floor(time * clip_->fps + kFrameTolerance));
    i = loop ? i % n : std::min(i, n - 1);
    return clip_->frames[std::max(i, 0)];
}

int Animator::CurrentFrame() const { return Idle() && ctl_ && state_ >= 0 ? FrameAt(TimeAfter(IdleFrames())) : frame_; }

// Gone idle in frame 100 and asked in frame 105, this gives 5 once the animator's turn has passed
// and 4 before it, when the coming update will still count frame 105 itself.
int64_t Animator::IdleFrames() const {
    // Up to this frame if its turn in the update pass is over, else up to the one before.
    return Time::FrameCount() - idleFrame_ - (GetWorld().UpdateTurnAhead(*this) ? 1 : 0);
}

void Animator::Wake() {
    quiet_ = 0;
    if (!Idle()) return;
    int64_t skipped = ctl_ && state_ >= 0 ? IdleFrames() : 0;
    ResumeUpdates();
    if (skipped > 0) {
        // prev_ has to be worked out first, since TimeAfter starts from the time_ that the next
        // line overwrites.
        prev_ = TimeAfter(skipped - 1);
        time_ = TimeAfter(skipped);
        fresh_ = false;
    }
    Apply();  // the frame as the last skipped one had it, and the renderer's loop ends
}

// Writes the state at time_ to the target and the transform without moving time on, so it can be
// repeated freely after Enter or Wake.
void Animator::Apply() {
    if (!ctl_ || state_ < 0) return;
    const AnimState& s = ctl_->states[state_];
    float len = clip_ ? clip_->Length() : s.length;
    bool loop = s.loop < 0 ? (clip_ && clip_->loop) : s.loop == 1;
    float t = len > 0 ? time_ / len : 1.f;
    // Only the fraction of the current pass drives the curves: 1.5 passes become 0.5. A state that
    // does not loop ends at 1 and keeps its final values.
    if (loop) t -= std::floor(t);
    t = math::Clamp01(t);
    auto* target = Target();
    if (clip_ && !clip_->frames.empty()) {
        int n = static_cast<int>(clip_->frames.size());
        int i = static_cast<int>(std::floor(time_ * clip_->fps + kFrameTolerance));
        i = loop ? i % n : std::min(i, n - 1);
        frame_ = clip_->frames[std::max(i, 0)];
        if (target) target->SetAnimatedFrame(drawSheet_, ctl_->sheetPath, frame_);
    }
    // Through the setters, so that the physics layer follows a collider the animation moves.
    Transform& tr = GetTransform();
    // Added to the position recorded by SetController, not to the current one, so offsets do not
    // pile up. A state without an offset puts the object back there.
    if (ctl_->usesOffset)
        tr.SetLocalPosition(basePosition_ + Vec3(s.offset.used ? math::Lerp(s.offset.from, s.offset.to, t) : Vec2{}));
    if (ctl_->usesScale) {
        Vec2 sc = s.scale.used ? math::Lerp(s.scale.from, s.scale.to, t) : baseScale_.xy();
        tr.SetLocalScale({sc.x, sc.y, baseScale_.z});
    }
    if (ctl_->usesAlpha && target)
        target->SetAnimatedAlpha(s.alpha.used ? math::Lerp(s.alpha.from, s.alpha.to, t) : baseAlpha_);
}

}  // namespace ch
