/*
 * Drives a gate between two places from one flag, close: OnTriggerEnter sets it, Open clears it,
 * and OnUpdate steps the gate toward the matching place each frame. The boss is told by message at
 * the same two moments, so fight and gate stay in step. OnUpdate also watches for the player
 * starting to play again, which is what may open a shut gate.
 */
#include "enemies/CloseGateBoss.hpp"

#include <nlohmann/json.hpp>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(CloseGateBoss) {
    t.Field("close", &CloseGateBoss::close);
    t.Field("TheGate", &CloseGateBoss::TheGate);
    t.Field("boss", &CloseGateBoss::boss);
    t.Field("arenaSide", &CloseGateBoss::arenaSide, -1, 1);
    t.Field("closeSound", &CloseGateBoss::closeSound);
    t.Field("closeSoundVolume", &CloseGateBoss::closeSoundVolume);
}

namespace {
constexpr float kStep = 0.1f;  // units a frame, whatever the frame's time
}

void CloseGateBoss::OnStart() {
    if (SceneObject* gate = TheGate.Get())
        openAt_ = gate->transform.Position();
    else
        Log::Error("Gate '{}': CloseGateBoss has no TheGate: nothing shuts", Owner().name);
    auto* gm = GameManager::Instance();
    player_ = gm && gm->Player() ? gm->Player() : GetWorld().FindFirst<Player>();
}

void CloseGateBoss::OnTriggerEnter(Collider& other) {
    // A gate already shut or shutting ignores further entries, so the sound and the boss's Play
    // come once per closing.
    auto* player = other.Owner().Get<Player>();
    // A dead player's body falling through the level shuts nothing.
    if (!player || !player->isPlaying() || close) return;
    close = true;
    if (closeSound) SoundManager::PlaySfx(closeSound, closeSoundVolume);
    if (SceneObject* b = boss.Get()) b->SendMessage("Play");
}

bool CloseGateBoss::Outside(const Player& player) const {
    const float side = arenaSide < 0 ? -1.f : 1.f;
    // With the gate at x 50 and arenaSide 1, a player at 42 gives -8 and is outside, one at 55
    // gives 5 and is inside. Standing exactly on the line counts as inside.
    return (player.GetTransform().Position().x - GetTransform().Position().x) * side < 0;
}

void CloseGateBoss::Open() {
    close = false;
    if (SceneObject* b = boss.Get()) b->SendMessage("Stop");
}

void CloseGateBoss::OnUpdate() {
    // A respawn is the player playing again after a death.
    if (Player* p = player_.Get()) {
        const bool playing = p->isPlaying();
        // Looks for the change from not playing to playing, so a living player who merely crosses
        // the line does not open the gate.
        if (playing && !playerWasPlaying_ && close && Outside(*p)) Open();
        playerWasPlaying_ = playing;
    }
    SceneObject* gate = TheGate.Get();
    if (!gate) return;
    Transform& t = gate->transform;
    const Vec3 target = close ? GetTransform().Position() : openAt_;
    const Vec2 at = t.Position().xy();
    const Vec2 to = target.xy();
    closed_ = false;
    // The z test lets a gate that starts in place but off z 0 be moved once more, onto the plane.
    if (at == to && t.Position().z == 0) {
        closed_ = close;
        return;
    }
    const Vec2 d = to - at;
    const float length = d.Length();
    // The length test also covers a length of 0, which would otherwise be divided by.
    Vec2 next = length <= kStep ? to : at + d / length * kStep;
    // A rest of one step or less is closed at once: from 0.15 away the step leaves 0.05, so the
    // gate lands now. Landing exactly on the target is what lets the equality tests succeed.
    if ((to - next).SqrLength() <= kStep * kStep) next = to;
    t.SetPosition({next.x, next.y, 0});
    closed_ = close && next == to;
}

void CloseGateBoss::ReportObject(nlohmann::json& entry) const { entry["closed"] = closed_; }

}  // namespace ch
