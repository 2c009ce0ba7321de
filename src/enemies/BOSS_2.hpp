#pragma once
// The thrower: stands where it is and, once playing, winds up a throw at once and then every
// MinAttackTime to MaxAttackTime seconds while the level is played. Its "Attack" animation calls
// ThrowStone at the moment of the throw. A pause that ends outside play ends the throwing until
// Play is called again.
#include "enemies/Boss.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class BOSS_2 final : public Boss {
public:
    Template Stone;                // what is thrown
    Ref<SceneObject> attackPoint;  // where stones appear
    float MinAttackTime = 2;       // s
    float MaxAttackTime = 4;
    Asset<AudioClip> throwSound;
    float throwSoundVolume = 0.5f;

    bool Throwing() const { return attack_ != 0; }

    void OnStart() override;
    // Called by the throw's animation frame; nothing comes out of a boss that is not in play.
    void ThrowStone();

protected:
    void OnPlay() override;
    void OnStop() override;
    void OnHit() override;
    void OnDeath() override;
    const char* StateName() const override;

private:
    Routine Attack(float delay);

    int attack_ = 0;  // id of the running chain of throws
};

}  // namespace ch
