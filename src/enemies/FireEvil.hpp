#pragma once
// A fire that runs straight ahead (the way its picture faces) at a steady speed and is gone once
// it leaves the camera's view, until the player respawns at its checkpoint. Nothing puts it out;
// what it does to the player sits on the same object (GiveDamageToPlayer).
#include <nlohmann/json_fwd.hpp>

#include "flow/IPlayerRespawnListener.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class SpriteRenderer;

class FireEvil final : public Behaviour, public IPlayerRespawnListener {
public:
    float speed = 5;  // units/s

    float Direction() const { return _direction; }

    void OnStart() override;
    void OnUpdate() override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    bool Seen() const;

    float _direction = -1;  // -1 left (pictures face left at positive scale), +1 right
    Vec3 old_position;
    Ref<SpriteRenderer> sprite_;
    bool seen_ = false;  // has been in view: leaving it now puts the fire out
};

}  // namespace ch
