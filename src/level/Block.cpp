/*
 * Turns a player's entry into the trigger into a hit and carries out its results in order: throw
 * an item, knock enemies, start the animation, then spend the hit. The last hit either swaps the
 * sprite or deactivates the object. OnCreate records the sprite and hit count that a respawn puts
 * back. SpawnPosition is shared by the thrown items, the enemy search and the debug circle, so all
 * three stay on the same point.
 */
#include "level/Block.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "motion/Player.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(Block) {
    t.Field("blockTyle", &Block::blockTyle);
    t.Field("maxHit", &Block::maxHit);
    t.Field("pushEnemyUp", &Block::pushEnemyUp);
    t.Field("sizeDetectEnemies", &Block::sizeDetectEnemies);
    t.Field("pointToAdd", &Block::pointToAdd);
    t.Field("DestroyEffect", &Block::DestroyEffect);
    t.Field("Treasure", &Block::Treasure);
    t.Field("spawnPoint", &Block::spawnPoint);
    t.Field("imageBlockStatic", &Block::imageBlockStatic);
    t.Field("soundDestroy", &Block::soundDestroy);
    t.Field("soundDestroyVolume", &Block::soundDestroyVolume);
    t.Field("soundSpawn", &Block::soundSpawn);
    t.Field("soundSpawnVolume", &Block::soundSpawnVolume);
}

namespace {
constexpr float kHitRayLength = 0.5f;  // the player must be right under the block's centre
constexpr float kKnockDamage = 10000;
}  // namespace

// At creation rather than before the first frame: a player placed inside the trigger is hit in the
// very first physics step.
void Block::OnCreate() {
    anim = Get<Animator>();
    spriteRenderer = Get<SpriteRenderer>();
    if (SpriteRenderer* r = spriteRenderer.Get()) oldSprite = r->sprite;
    // The minimum of 1 matters because OnTriggerEnter ignores a block with no hits left; a maxHit
    // of 0 would otherwise make it dead from the start.
    currentHitLeft = std::max(maxHit, 1);
}

// Once the references are resolved: an item thrown from an empty spawnPoint appears inside the block.
void Block::OnStart() {
    if (!spawnPoint.Get())
        Log::Warning("Block '{}': spawnPoint is empty, so items are thrown from inside the block", Owner().Path());
}

void Block::OnDrawGizmos() {
    // The circle in which enemies count as standing on the block.
    constexpr int kSegments = 16;
    const Vec2 c = SpawnPosition();
    // Sixteen chords of 22.5 degrees each; the last one ends at 360 degrees and closes the circle.
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 360.f * math::Deg2Rad * static_cast<float>(i) / kSegments;
        float a1 = 360.f * math::Deg2Rad * static_cast<float>(i + 1) / kSegments;
        Vec2 p0 = c + Vec2{std::cos(a0), std::sin(a0)} * sizeDetectEnemies;
        Vec2 p1 = c + Vec2{std::cos(a1), std::sin(a1)} * sizeDetectEnemies;
        DebugDraw::Of(GetWorld()).Segment(DebugDraw::kRays, p0, p1, Color{1, 0, 0, 1});
    }
}

void Block::OnTriggerEnter(Collider& other) {
    Player* player = other.Owner().Get<Player>();
    if (!player) return;
    const Vec2 position = GetTransform().Position().xy();
    const LayerMask players = LayerMask::Of(Layers::NameToLayer("Player"));
    // A used-up block neither stops the player nor reacts.
    if (!Physics2D::Raycast(position, {0, -1}, kHitRayLength, players) || currentHitLeft <= 0) return;

    player->SetForce({player->velocity.x, 0});

    bool threwItem = false;
    if (!Treasure.empty()) {
        const Template& item = Treasure[Random::Range(0, static_cast<int>(Treasure.size()))];
        // An empty entry in Treasure can be picked too. That hit throws nothing, and if it is the
        // last one the shatter sound still plays.
        if (item) {
            item.Spawn(GetWorld(), Vec3(SpawnPosition()));
            SoundManager::PlaySfx(soundSpawn, soundSpawnVolume);
            threwItem = true;
        }
    }
    // Done on every accepted hit, before the block can be deactivated below.
    KnockEnemies();
    if (Animator* a = anim.Get()) a->SetTrigger("hit");

    // With maxHit 3, successive hits leave 2, 1 and 0, so only the third goes on to the used-up
    // handling.
    if (--currentHitLeft > 0) return;
    // A Rocky block stays active with its count at 0, and the check at the top then turns further
    // hits away. Without imageBlockStatic it keeps its current look.
    if (blockTyle == BlockTyle::Rocky) {
        if (SpriteRenderer* r = spriteRenderer.Get(); r && imageBlockStatic) r->sprite = imageBlockStatic;
        return;
    }
    if (!threwItem) SoundManager::PlaySfx(soundDestroy, soundDestroyVolume);
    if (DestroyEffect) DestroyEffect.Spawn(GetWorld(), Vec3(position));
    if (pointToAdd != 0)
        if (GameManager* game = GameManager::Instance())
            game->ShowFloatingText(std::to_string(pointToAdd), position, Color::White());
    // Deactivated rather than destroyed, so that the respawn handler can bring the same object
    // back.
    Owner().SetActive(false);
}

void Block::KnockEnemies() {
    std::vector<Collider*> found;
    Physics2D::OverlapCircleAll(SpawnPosition(), sizeDetectEnemies, LayerMask::Of(Layers::NameToLayer("Enemies")),
                                found);
    // Once per enemy, however many of its colliders stand in the circle.
    std::vector<SceneObject*> knocked;
    for (Collider* c : found) {
        SceneObject& enemy = c->Owner();
        if (std::find(knocked.begin(), knocked.end(), &enemy) != knocked.end()) continue;
        knocked.push_back(&enemy);
        if (auto* target = enemy.Get<ICanTakeDamage>()) target->TakeDamage(kKnockDamage, {0, pushEnemyUp}, Owner());
    }
}

// Restores the full count whatever the block's state: one with 1 of 3 hits left returns to 3, as
// does a shattered one. Items already thrown out are not touched here.
void Block::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    if (SpriteRenderer* r = spriteRenderer.Get()) r->sprite = oldSprite;
    currentHitLeft = std::max(maxHit, 1);
    Owner().SetActive(true);
}

void Block::ReportObject(nlohmann::json& entry) const { entry["hitsLeft"] = currentHitLeft; }

Vec2 Block::SpawnPosition() const {
    // Read afresh on each call, so a spawn point that moves is followed.
    if (SceneObject* point = spawnPoint.Get()) return point->transform.Position().xy();
    return GetTransform().Position().xy();
}

}  // namespace ch
