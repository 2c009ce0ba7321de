#pragma once
// The following camera: a focus area the player pushes along, a look-ahead in the running
// direction, eased vertical follow, and a clamp that keeps the view inside the level's bounds.
#include "flow/IPlayerCamera.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

class Player;

class CameraFollow final : public Behaviour, public IPlayerCamera {
public:
    // A box around the player that moves only when the player pushes against one of its edges.
    struct FocusArea {
        Vec2 centre;
        Vec2 velocity;  // how far the area moved in its last update

        FocusArea() = default;
        FocusArea(const Bounds& target, Vec2 size);
        void Update(const Bounds& target);

    private:
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Ref<Collider> Bounds;
    float verticalOffset = 0;
    float lookAheadDstX = 0;
    float lookSmoothTimeX = 0;
    float verticalSmoothTime = 0;
    Vec2 focusAreaSize{0, 0};
    Vec2 _min{0, 0}, _max{0, 0};

    // The camera moves only while set; the level manager clears it at a death.
    bool isFollowing = false;
    void SetFollowing(bool following) override { isFollowing = following; }

    void OnStart() override;
    void OnLateUpdate() override;
    void OnDrawGizmos() override;
    // After the characters moved, so the view holds where they ended this frame.
    LateOrder LateUpdateOrder() const override { return LateOrder::Camera; }

    const FocusArea& Focus() const { return focusArea; }
    float CurrentLookAheadX() const { return currentLookAheadX; }
    float TargetLookAheadX() const { return targetLookAheadX; }

private:
    ch::Bounds TargetBox() const;

    Ref<Player> target;
    FocusArea focusArea;
    float currentLookAheadX = 0, targetLookAheadX = 0, lookAheadDirX = 0;
    float smoothLookVelocityX = 0, smoothVelocityY = 0;
    bool lookAheadStopped = false;
};

}  // namespace ch
