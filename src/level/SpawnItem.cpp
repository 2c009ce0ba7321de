/*
 * Launches an item at a random velocity, schedules its destruction and starts the routine that
 * blinks near the end. OnUpdate keeps recording the body's velocity, so that the collision
 * callback can compare the speeds before and after contact.
 */
#include "level/SpawnItem.hpp"

#include <algorithm>

#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

CH_REGISTER(SpawnItem) {
    t.Field("timeToLive", &SpawnItem::timeToLive);
    t.Field("minForce", &SpawnItem::minForce);
    t.Field("maxForce", &SpawnItem::maxForce);
    t.Field("blinkTime", &SpawnItem::blinkTime);
    t.Field("bounciness", &SpawnItem::bounciness);
}

namespace {
constexpr float kBlinkPeriod = 0.1f;
constexpr float kMinBounceSpeed = 1.f;  // slower landings just settle
}  // namespace

void SpawnItem::OnStart() {
    rig = Get<RigidBody>();
    const float x = Random::Range(minForce.x, maxForce.x);
    const float y = Random::Range(minForce.y, maxForce.y);
    if (RigidBody* body = rig.Get()) body->SetVelocity({x, y});
    // Set here so that a contact before the first update has a speed to compare.
    lastVelocity_ = {x, y};
    GetWorld().Destroy(Owner(), timeToLive);
    if (blinkTime > 0) StartRoutine(Blink());
}

void SpawnItem::OnUpdate() {
    if (RigidBody* body = rig.Get()) lastVelocity_ = body->Velocity();
}

void SpawnItem::OnCollisionEnter(Collider& /*other*/) {
    RigidBody* body = rig.Get();
    if (!body || bounciness <= 0) return;
    // Falling at -6 and now at 0, the test 0 > -3 holds, and bounciness 0.5 sends the item up at
    // 3. A wall contact that leaves -6 fails it.
    const Vec2 now = body->Velocity();
    // Landed: it was falling and the contact took most of that away.
    if (lastVelocity_.y < -kMinBounceSpeed && now.y > lastVelocity_.y * 0.5f)
        body->SetVelocity({now.x, -lastVelocity_.y * bounciness});
}

Routine SpawnItem::Blink() {
    // With lifetime 5 and blinkTime 1, blinking starts after 4 s; a blinkTime above the lifetime
    // blinks from the start.
    co_await Wait(std::max(0.f, timeToLive - blinkTime));
    std::vector<SpriteRenderer*> renderers;
    for (bool shown = false;; shown = !shown) {
        renderers.clear();
        Owner().GetAllInChildren(renderers);
        for (SpriteRenderer* r : renderers) r->SetEnabled(shown);
        co_await Wait(kBlinkPeriod);
    }
}

}  // namespace ch
