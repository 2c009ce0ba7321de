/*
 * Keeps the camera on the player through a focus area, a box that moves only when the player's box
 * pushes against one of its edges. OnStart finds the player, places the area and reads the level
 * limits; only then does it turn following on. Each late update moves the area, derives a sideways
 * look-ahead from that movement, smooths the look-ahead and the height, and clamps the result so
 * the view stays within the limits.
 */
#include "level/CameraFollow.hpp"

#include "motion/Controller2D.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/DebugDraw.hpp"
#include "platform/render/Screen.hpp"

namespace ch {

CH_REGISTER(CameraFollow) {
    t.Field("Bounds", &CameraFollow::Bounds);
    t.Field("verticalOffset", &CameraFollow::verticalOffset);
    t.Field("lookAheadDstX", &CameraFollow::lookAheadDstX);
    t.Field("lookSmoothTimeX", &CameraFollow::lookSmoothTimeX);
    t.Field("verticalSmoothTime", &CameraFollow::verticalSmoothTime);
    t.Field("focusAreaSize", &CameraFollow::focusAreaSize);
    t.Field("_min", &CameraFollow::_min);
    t.Field("_max", &CameraFollow::_max);
}

namespace {
// The tag of the level bounds box that maps place as class CameraBounds.
constexpr const char* kBoundsTag = "CameraBounds";
}  // namespace

// The area is centred on the target sideways but rests on its bottom edge. For a target from (0,
// 0) to (1, 2) and a size of (3, 5), it spans -1 to 2 across and 0 to 5 up.
CameraFollow::FocusArea::FocusArea(const ch::Bounds& target, Vec2 size) {
    const Vec2 c = target.Center();
    left = c.x - size.x / 2;
    right = c.x + size.x / 2;
    bottom = target.min.y;
    top = target.min.y + size.y;
    velocity = {0, 0};
    centre = {(left + right) / 2, (top + bottom) / 2};
}

// Shifts opposite edges together, so the size never changes. If right is 5 and the target reaches
// 5.2, both side edges move by 0.2. The velocity is this shift per call, not per second, and is
// zero while the target stays inside.
void CameraFollow::FocusArea::Update(const ch::Bounds& target) {
    float shiftX = 0;
    if (target.min.x < left)
        shiftX = target.min.x - left;
    else if (target.max.x > right)
        shiftX = target.max.x - right;
    left += shiftX;
    right += shiftX;

    float shiftY = 0;
    if (target.min.y < bottom)
        shiftY = target.min.y - bottom;
    else if (target.max.y > top)
        shiftY = target.max.y - top;
    top += shiftY;
    bottom += shiftY;

    centre = {(left + right) / 2, (top + bottom) / 2};
    velocity = {shiftX, shiftY};
}

// Falls back to a box of no size at the player's position when there is no collider to measure.
ch::Bounds CameraFollow::TargetBox() const {
    Player* p = target.Get();
    if (!p) return {};
    Controller2D* c = p->controller.Get();
    if (c && c->boxcollider) return c->boxcollider->GetBounds();
    Vec2 pos = p->GetTransform().Position().xy();
    return {pos, pos};
}

void CameraFollow::OnStart() {
    target = GetWorld().FindFirst<Player>();
    if (target) focusArea = FocusArea(TargetBox(), focusAreaSize);

    if (!Bounds) {
        // A map with a single bounds box need not point at it.
        auto boxes = GetWorld().FindAllWithTag(kBoundsTag);
        if (boxes.size() == 1) Bounds = boxes[0]->Get<Collider>();
    }
    if (!Bounds) {
        Log::Error("Add the Bounds object (BoxCollider2D) to limit the camera");
        return;
    }
    // The limits are taken once and replace any _min and _max set before; moving the box later has
    // no effect on them.
    const ch::Bounds box = Bounds->GetBounds();
    _min = box.min;
    _max = box.max;
    isFollowing = true;
}

void CameraFollow::OnLateUpdate() {
    if (!isFollowing) return;
    Player* player = target.Get();
    if (!player) return;

    focusArea.Update(TargetBox());
    const Vec2 focusPosition = focusArea.centre + Vec2{0, verticalOffset};

    // While the player moves inside the area, the look-ahead target stays as it was.
    if (focusArea.velocity.x != 0) {
        lookAheadDirX = math::Sign(focusArea.velocity.x);
        const float inputX = player->controller ? player->controller->playerInput.x : 0.f;
        if (math::Sign(inputX) == lookAheadDirX && inputX != 0) {
            lookAheadStopped = false;
            targetLookAheadX = lookAheadDirX * lookAheadDstX;
        } else if (!lookAheadStopped) {
            // The player let go: ease a quarter of the remaining way and stay there.
            lookAheadStopped = true;
            // With a distance of 4, direction 1 and a current look-ahead of 2, the target becomes
            // 2.5. The flag makes this happen once per release; repeated each frame, it would
            // creep on towards the full distance.
            targetLookAheadX = currentLookAheadX + (lookAheadDirX * lookAheadDstX - currentLookAheadX) / 4;
        }
    }

    const float dt = Time::DeltaTime();
    currentLookAheadX = math::SmoothDamp(currentLookAheadX, targetLookAheadX, smoothLookVelocityX, lookSmoothTimeX, dt);
    Vec3 pos = GetTransform().Position();
    float y = math::SmoothDamp(pos.y, focusPosition.y, smoothVelocityY, verticalSmoothTime, dt);
    // Only the look-ahead part of x is smoothed; the area's own movement reaches the camera at
    // once.
    float x = focusPosition.x + currentLookAheadX;

    Camera* cam = Get<Camera>();
    // Half the view's height and width. A size of 5 on a 1920 by 1080 screen gives about 8.9 for
    // w, so with _min.x at 0 the centre stops at 8.9. Without a camera both are 0 and the limits
    // apply to the centre itself.
    const float h = cam ? cam->orthographicSize : 0.f;
    const float w = h * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : std::min(v, hi); };
    x = clamp(x, _min.x + w, _max.x - w);
    y = clamp(y, _min.y + h, _max.y - h);

    GetTransform().SetPosition({x, y, -10});
}

void CameraFollow::OnDrawGizmos() {
    DebugDraw::Of(GetWorld())
        .Rect(DebugDraw::kCameraFocus, ch::Bounds::FromCenter(focusArea.centre, focusAreaSize), Color{1, 0, 0, 0.5f});
}

}  // namespace ch
