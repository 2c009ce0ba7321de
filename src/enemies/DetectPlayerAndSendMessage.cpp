/*
 * Checks a trigger zone's settings when the level starts and, when the player enters, hands the
 * configured operation name to each target that still exists. The start check only logs, so the
 * entry handler tests for empty settings again and a badly set zone stays inert. The owner's
 * active flag doubles as the mark that the zone has gone off.
 */
#include "enemies/DetectPlayerAndSendMessage.hpp"

#include "enemies/EnemyKit.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(DetectPlayerAndSendMessage) {
    t.Field("detectSound", &DetectPlayerAndSendMessage::detectSound);
    t.Field("detectSoundVolume", &DetectPlayerAndSendMessage::detectSoundVolume);
    t.Field("Targets", &DetectPlayerAndSendMessage::Targets);
    t.Field("message", &DetectPlayerAndSendMessage::message);
}

namespace {

// Searches the registered operations of each behaviour's type; one match is enough, and a
// behaviour without type information counts as lacking it.
bool HasOperation(const SceneObject& o, const std::string& op) {
    for (auto& b : o.Behaviours())
        if (const TypeInfo* t = b->Type(); t && t->FindOp(op)) return true;
    return false;
}

}  // namespace

void DetectPlayerAndSendMessage::OnStart() {
    if (Targets.empty()) {
        Log::Error("MessageZone '{}': field 'Targets' is empty: it calls nothing", Owner().Path());
        return;
    }
    if (message.empty()) {
        Log::Error("MessageZone '{}': field 'message' is not set: it calls nothing", Owner().Path());
        return;
    }
    // All targets without the operation go into one log line, such as 'A', 'B'. References that
    // resolve to nothing are passed over.
    std::string lacking;
    for (auto& target : Targets)
        if (SceneObject* o = target.Get(); o && !HasOperation(*o, message))
            lacking += (lacking.empty() ? "'" : ", '") + o->name + "'";
    if (!lacking.empty()) Log::Error("MessageZone '{}': no operation '{}' on {}", Owner().Path(), message, lacking);
}

void DetectPlayerAndSendMessage::OnTriggerEnter(Collider& other) {
    // Anything but the player leaves the zone armed.
    if (Targets.empty() || message.empty() || !other.Owner().Get<Player>()) return;
    if (!Owner().ActiveSelf()) return;  // a second entry in the frame it went off
    for (auto& target : Targets)
        if (SceneObject* o = target.Get()) o->SendMessage(message);
    EnemyKit::Play(detectSound, detectSoundVolume);
    // From here on the ActiveSelf test above turns entries away until something switches the
    // object on again.
    Owner().SetActive(false);
}

void DetectPlayerAndSendMessage::OnDrawGizmos() {
    const Vec2 from = GetTransform().Position().xy();
    for (auto& target : Targets)
        if (SceneObject* o = target.Get())
            DebugDraw::Of(GetWorld())
                .Ray(DebugDraw::kPaths, from, o->transform.Position().xy() - from, Color{1, 1, 0, 1});
}

}  // namespace ch
