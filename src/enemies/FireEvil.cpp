/*
 * Runs a fire along its own x axis and switches it off on the first frame out of view after one in
 * view. seen_ carries that memory between frames, and a respawn clears it along with restoring the
 * start position.
 */
#include "enemies/FireEvil.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

CH_REGISTER(FireEvil) { t.Field("speed", &FireEvil::speed); }

void FireEvil::OnStart() {
    // A scale of 1 runs left (-1), a scale of -1 runs right (1).
    _direction = GetTransform().LocalScale().x > 0 ? -1.f : 1.f;
    old_position = GetTransform().Position();
    sprite_ = Get<SpriteRenderer>();
}

bool FireEvil::Seen() const {
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    const SpriteRenderer* sprite = sprite_.Get();
    const Vec2 at = GetTransform().Position().xy();
    // Without a sprite the position alone stands in, as a box of no size.
    const Bounds mine = sprite ? sprite->WorldBounds() : Bounds{at, at};
    return camera->ViewBounds().Overlaps(mine);
}

void FireEvil::OnUpdate() {
    Transform& t = GetTransform();
    // A rotated fire runs at a slant. At speed 5 a 0.02 s frame moves it 0.1 units.
    const Vec2 step = t.TransformDirection({speed * Time::DeltaTime() * _direction, 0});
    t.Translate({step.x, step.y, 0});
    // Gone once it leaves the view it was seen in (one that starts out of view runs on until seen).
    const bool seen = Seen();
    if (seen_ && !seen) {
        seen_ = false;
        Owner().SetActive(false);
        return;
    }
    seen_ = seen;
}

void FireEvil::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    GetTransform().SetPosition(old_position);
    // Otherwise a start point out of view would switch it off again on its first frame.
    seen_ = false;
    Owner().SetActive(true);
}

void FireEvil::ReportObject(nlohmann::json& entry) const { entry["direction"] = _direction; }

}  // namespace ch
