#pragma once
// A fragment of a shattered block: flies off spinning, collides only after a moment (so the
// fragments leave the block's place first), then fades out over about a second and goes.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

class BlockDestroyEffect final : public Behaviour {
public:
    Vec2 forceMin{0, 0};  // corners of the random initial velocity, units/s
    Vec2 forceMax{0, 0};
    float timeToLive = 2;  // seconds before the fade starts; counts down

    void OnStart() override;
    void OnUpdate() override;

private:
    Ref<RigidBody> rig;
    Ref<BoxCollider> col;
    Ref<SpriteRenderer> rend;
    Color color;
    float alpha = 1;
    float delayToCollision = 0.3f;
};

}  // namespace ch
