#pragma once
// What the special enemies, launchers and spawners share: effects that never outlive a couple of
// seconds, optional sounds and animation triggers, colliders switched off and on together, and whether
// the level is in play.
#include <string_view>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Animator;
class Player;
class RigidBody;
class SceneObject;
class World;

class EnemyKit final {
public:
    static constexpr float kEffectLife = 2;  // seconds an effect may stay at most

    // A copy of the effect (if set) that goes after kEffectLife seconds at the latest.
    static SceneObject* SpawnEffect(World& world, const Template& effect, Vec3 position, float rotation = 0);
    static void Play(const Asset<AudioClip>& clip, float volume);
    // Fires the trigger when the animator is set and its state machine has it.
    static void Trigger(Animator* animator, std::string_view trigger);
    // Every box and circle collider of the object.
    static void SetColliders(SceneObject& object, bool enabled);
    // The game manager's state is Playing (a scene without one always is).
    static bool InPlay();
    // A detector's zone from the level data: its trigger box takes the size (and offset) when the
    // size is set; a size of 0 keeps the prefab's box.
    static void SizeZone(SceneObject& object, Vec2 size, Vec2 offset);
    // Back where it waited at the start: at the position unturned, switched on with its colliders,
    // its body (if any) kinematic and at rest, as a hanging or waiting creature is.
    static void PutBack(SceneObject& object, Vec3 position, RigidBody* body);
    // The player of the level: the game manager's, else the first one in the scene.
    static Player* FindPlayer(World& world);
};

}  // namespace ch
