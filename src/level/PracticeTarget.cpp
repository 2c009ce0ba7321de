/*
 * Each hit adds to running totals, which ReportObject writes out as JSON, and then gives feedback
 * by animation, sound and floating text. No health is lowered here, so hits can go on without end.
 */
#include "level/PracticeTarget.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(PracticeTarget) {
    t.Field("hitSound", &PracticeTarget::hitSound);
    t.Field("hitSoundVolume", &PracticeTarget::hitSoundVolume);
    t.Field("textHeight", &PracticeTarget::textHeight);
}

void PracticeTarget::OnCreate() { anim_ = Get<Animator>(); }

void PracticeTarget::TakeDamage(float damage, Vec2 /*force*/, SceneObject& /*instigator*/) {
    ++hits_;
    damage_ += damage;
    if (Animator* a = anim_.Get()) a->SetTrigger("hit");
    SoundManager::PlaySfx(hitSound, hitSoundVolume);
    if (GameManager* game = GameManager::Instance()) {
        const Vec2 at = GetTransform().Position().xy() + Vec2{0, textHeight};
        char text[32];
        // %g drops trailing zeros: 10 shows as "-10" and 2.5 as "-2.5". The size argument keeps
        // the text within the buffer.
        std::snprintf(text, sizeof text, "-%g", damage);
        game->ShowFloatingText(text, at, Color{1, 1, 1, 1});
    }
}

void PracticeTarget::ReportObject(nlohmann::json& entry) const {
    entry["hits"] = hits_;
    entry["damage"] = damage_;
}

}  // namespace ch
