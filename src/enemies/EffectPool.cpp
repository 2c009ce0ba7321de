/*
 * Recycles effect copies through slots that remember the object, the effect's name and its
 * switch-off time. Show prefers a switched-off copy of the same effect, then a slot whose object
 * is gone, then a new slot; at capacity it spawns a one-off the pool doesn't track. Update frees
 * copies for reuse.
 */
#include "enemies/EffectPool.hpp"

#include <algorithm>

#include "enemies/EnemyKit.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"

namespace ch {

namespace {

// How long the copy shows: its animation's first state, at most the effect life.
double LifeOf(SceneObject& o) {
    // A 0.4 s state gives 0.4 and a 5 s state is cut to 2; without an animator or a length it is
    // the full 2.
    const Animator* a = o.Get<Animator>();
    const float length = a ? a->CurrentStateLength() : 0.f;
    return length > 0 ? std::min(length, EnemyKit::kEffectLife) : EnemyKit::kEffectLife;
}

}  // namespace

void EffectPool::Show(World& world, const Template& effect, Vec3 position) {
    if (!effect) return;
    Entry* slot = nullptr;
    for (auto& e : entries_) {
        SceneObject* o = e.object.Get();
        if (o && !o->ActiveSelf() && e.name == effect.name) {
            slot = &e;
            break;
        }
        // The search goes on after this, because a reusable copy further along is preferred.
        if (!o && !slot) slot = &e;  // gone: its place is taken by a new copy
    }
    SceneObject* o = slot ? slot->object.Get() : nullptr;
    if (o) {
        o->transform.SetPosition(position);
        o->SetActive(true);
        if (Animator* a = o->Get<Animator>()) a->Rewind();
    } else {
        if (!slot && static_cast<int>(entries_.size()) >= capacity_) {
            EnemyKit::SpawnEffect(world, effect, position);  // a burst beyond the pool
            return;
        }
        o = effect.Spawn(world, position, 0);
        if (!o) return;
        // A slot is added only after the spawn succeeded, so a failure leaves no empty entry.
        if (!slot) slot = &entries_.emplace_back();
        slot->object = o;
        slot->name = effect.name;
    }
    slot->until = Time::GameTime() + LifeOf(*o);
}

void EffectPool::Update() {
    const double now = Time::GameTime();
    for (auto& e : entries_)
        if (SceneObject* o = e.object.Get(); o && o->ActiveSelf() && now >= e.until) o->SetActive(false);
}

}  // namespace ch
