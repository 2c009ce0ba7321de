/*
 * Throws one fragment with a random velocity and spin, then counts down two timers side by side:
 * one until its collider comes on, one until it fades. OnStart stores the sprite's colour, which
 * OnUpdate reuses with a shrinking alpha until the object is destroyed.
 */
#include "level/BlockDestroyEffect.hpp"

#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(BlockDestroyEffect) {
    t.Field("forceMin", &BlockDestroyEffect::forceMin);
    t.Field("forceMax", &BlockDestroyEffect::forceMax);
    t.Field("timeToLive", &BlockDestroyEffect::timeToLive);
}

namespace {
constexpr float kFadePerFrame = 0.95f;  // counted in frames: 59 of them from full opacity
constexpr float kGoneAlpha = 0.05f;
}  // namespace

void BlockDestroyEffect::OnStart() {
    rig = Get<RigidBody>();
    col = Get<BoxCollider>();
    rend = Get<SpriteRenderer>();
    // Stays off until delayToCollision, 0.3 s, has run out in OnUpdate.
    if (BoxCollider* c = col.Get()) c->SetEnabled(false);
    if (SpriteRenderer* r = rend.Get()) color = r->color;
    const float x = Random::Range(forceMin.x, forceMax.x);
    const float y = Random::Range(forceMin.y, forceMax.y);
    const int torque = Random::Range(100, 1000);
    if (RigidBody* body = rig.Get()) {
        body->SetVelocity({x, y});
        body->AddTorque(static_cast<float>(torque));
    }
}

void BlockDestroyEffect::OnUpdate() {
    if (Time::DeltaTime() <= 0) return;  // a paused game holds the fade too
    timeToLive -= Time::DeltaTime();
    delayToCollision -= Time::DeltaTime();
    if (delayToCollision <= 0)
        if (BoxCollider* c = col.Get(); c && !c->Enabled()) c->SetEnabled(true);
    if (timeToLive > 0) return;
    // Alpha starts from 1 whatever the sprite's own opacity was, so the first fading frame shows
    // 0.95 and the second about 0.90. It shrinks even without a renderer, so the object is still
    // removed.
    alpha *= kFadePerFrame;
    if (SpriteRenderer* r = rend.Get()) r->color = Color{color.r, color.g, color.b, alpha};
    if (alpha < kGoneAlpha) GetWorld().Destroy(Owner());
}

}  // namespace ch
