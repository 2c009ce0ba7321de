#pragma once
// A box of the level that the player punches from below. Each hit stops the player's rise, may
// throw out one of its treasures, knocks off the enemies standing on it and bumps; when its hits
// run out a breakable block shatters and a solid one stays, used up. A respawn at its checkpoint
// restores it.
//
// The hit is found by the block's trigger just under its solid box; the solid box (a child on a
// layer the characters' rays hit) is what the player stands on, walks against and bumps into.
#include <vector>

#include "flow/IPlayerRespawnListener.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

class Block final : public Behaviour, public IPlayerRespawnListener {
public:
    enum class BlockTyle { Destroyable, Rocky };

    BlockTyle blockTyle = BlockTyle::Destroyable;
    int maxHit = 1;  // below 1 counts as 1
    float pushEnemyUp = 7;
    float sizeDetectEnemies = 0.25f;  // radius around spawnPoint in which enemies stand on the block
    int pointToAdd = 100;             // shown (not scored) when a breakable block shatters
    Template DestroyEffect;           // the fragments
    std::vector<Template> Treasure;   // one of them, at random, is thrown out by each hit
    Ref<SceneObject> spawnPoint;      // on top of the block; the block's own position when absent
    Sprite imageBlockStatic;          // the used-up look of a solid block
    Asset<AudioClip> soundDestroy;    // a shatter that threw out nothing
    float soundDestroyVolume = 0.5f;
    Asset<AudioClip> soundSpawn;
    float soundSpawnVolume = 0.5f;

    int HitsLeft() const { return currentHitLeft; }

    void OnCreate() override;
    void OnStart() override;
    void OnDrawGizmos() override;
    void OnTriggerEnter(Collider& other) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    Vec2 SpawnPosition() const;
    void KnockEnemies();

    Ref<Animator> anim;
    Ref<SpriteRenderer> spriteRenderer;
    Sprite oldSprite;
    int currentHitLeft = 1;
};

}  // namespace ch

CH_ENUM(ch::Block::BlockTyle, "Destroyable", "Rocky");
