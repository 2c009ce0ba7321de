/*
 * Turns keys and steering calls into a velocity in OnUpdate and spends it in OnLateUpdate, where
 * Controller2D::Move resolves it against the level. The contact flags Move leaves behind feed the
 * next OnUpdate, which takes the animation, wall slide and landing sound from them. Keys are read
 * first in a frame, so a jump is judged by the contacts and wall state found in the frame before.
 * playing_ gates left and right moves, jumps, attacks and damage: OnStart and RespawnAt raise it,
 * Kill and GameFinish drop it.
 */
#include "motion/Player.hpp"

#include <cmath>
#include <string>

#include "motion/IGame.hpp"
#include "motion/KnockBack.hpp"
#include "motion/Sfx.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

// Settings are registered as fields and parameterless actions as operations, under these strings.
// Running state such as velocity and input is left out.
CH_REGISTER(Player) {
    t.Field("GodMode", &Player::GodMode);
    t.Field("moveSpeed", &Player::moveSpeed);
    t.Field("accelerationTimeAirborne", &Player::accelerationTimeAirborne);
    t.Field("accelerationTimeGrounded", &Player::accelerationTimeGrounded);
    t.Field("maxJumpHeight", &Player::maxJumpHeight);
    t.Field("minJumpHeight", &Player::minJumpHeight);
    t.Field("timeToJumpApex", &Player::timeToJumpApex);
    t.Field("numberOfJumpMax", &Player::numberOfJumpMax);
    t.Field("JumpEffect", &Player::JumpEffect);
    t.Field("wallJumpClimb", &Player::wallJumpClimb);
    t.Field("wallJumpOff", &Player::wallJumpOff);
    t.Field("wallLeap", &Player::wallLeap);
    t.Field("wallSlideSpeedMax", &Player::wallSlideSpeedMax);
    t.Field("wallStickTime", &Player::wallStickTime);
    t.Field("maxHealth", &Player::maxHealth);
    t.Field("HurtEffect", &Player::HurtEffect);
    t.Field("jumpSound", &Player::jumpSound);
    t.Field("landSound", &Player::landSound);
    t.Field("wallSlideSound", &Player::wallSlideSound);
    t.Field("hurtSound", &Player::hurtSound);
    t.Field("deadSound", &Player::deadSound);
    t.Field("rangeAttackSound", &Player::rangeAttackSound);
    t.Field("meleeAttackSound", &Player::meleeAttackSound);
    t.Field("jumpSoundVolume", &Player::jumpSoundVolume);
    t.Field("landSoundVolume", &Player::landSoundVolume);
    t.Field("wallSlideSoundVolume", &Player::wallSlideSoundVolume);
    t.Field("hurtSoundVolume", &Player::hurtSoundVolume);
    t.Field("deadSoundVolume", &Player::deadSoundVolume);
    t.Field("rangeAttackSoundVolume", &Player::rangeAttackSoundVolume);
    t.Field("meleeAttackSoundVolume", &Player::meleeAttackSoundVolume);
    t.Field("allowMeleeAttack", &Player::allowMeleeAttack);
    t.Field("allowRangeAttack", &Player::allowRangeAttack);
    t.Field("allowSlideWall", &Player::allowSlideWall);
    t.Op("MoveLeft", &Player::MoveLeft);
    t.Op("MoveRight", &Player::MoveRight);
    t.Op("StopMove", &Player::StopMove);
    t.Op("FallDown", &Player::FallDown);
    t.Op("Jump", &Player::Jump);
    t.Op("JumpOff", &Player::JumpOff);
    t.Op("MeleeAttack", &Player::MeleeAttack);
    t.Op("RangeAttack", &Player::RangeAttack);
    t.Op("Kill", &Player::Kill);
    t.Op("GameFinish", &Player::GameFinish);
    t.Op("Flip", &Player::Flip);
}

namespace {
// The section is added as a side effect of initialising this constant, whose value nothing reads.
// It is null while the world has no player, and the contact flags appear only when the player has
// a controller.
[[maybe_unused]] const bool reported = StateReport::AddSection("player", [](World& world) -> nlohmann::json {
    Player* p = world.FindFirst<Player>();
    if (!p) return nullptr;
    Vec3 pos = p->GetTransform().Position();
    nlohmann::json j = {{"x", pos.x},
                        {"y", pos.y},
                        {"vx", p->velocity.x},
                        {"vy", p->velocity.y},
                        {"health", p->Health()},
                        {"maxHealth", p->maxHealth},
                        {"isPlaying", p->isPlaying()}};
    if (Controller2D* c = p->controller.Get()) {
        j["faceDir"] = c->collisions.faceDir;
        j["below"] = c->collisions.below;
        j["above"] = c->collisions.above;
        j["left"] = c->collisions.left;
        j["right"] = c->collisions.right;
    }
    return j;
});
}  // namespace

void Player::OnCreate() {
    controller = Get<Controller2D>();
    anim = Get<Animator>();
    // A missing component is reported but does not stop the player: later uses test the reference.
    // Without a controller OnUpdate ends after the keys and OnLateUpdate does nothing.
    if (!controller) Log::Error("Player '{}' has no Controller2D", Owner().name);
    if (!anim) Log::Error("Player '{}' has no Animator", Owner().name);
}

void Player::OnStart() {
    // From h = g*t*t/2 and v = g*t: a height of 3 reached in 0.4 s gives a gravity of -37.5 and a
    // take-off speed of 15. The short jump uses v = sqrt(2*g*h), about 8.66 for a height of 1.
    // timeToJumpApex must not be 0, as it is a divisor.
    gravity = -2 * maxJumpHeight / (timeToJumpApex * timeToJumpApex);
    maxJumpVelocity = std::fabs(gravity) * timeToJumpApex;
    minJumpVelocity = std::sqrt(2 * std::fabs(gravity) * minJumpHeight);

    health_ = maxHealth;
    numberOfJumpLeft = numberOfJumpMax;
    isFacingRight = GetTransform().LocalScale().x > 0;
    // The ch:: prefix is needed because the methods RangeAttack and MeleeAttack hide the classes
    // of the same name inside Player.
    rangeAttack = Get<ch::RangeAttack>();
    meleeAttack = Get<ch::MeleeAttack>();

    // Its own volume as set: the sound manager's effects volume does not scale the slide loop.
    AudioSource& loop = Owner().AddBehaviour<AudioSource>();
    loop.loop = true;
    loop.playOnAwake = false;
    loop.clip = wallSlideSound;
    loop.volume = wallSlideSoundVolume;
    soundFx = &loop;
    // Effects go through the level's sound manager; a scene without one (a test map) hears them
    // from the player itself.
    AudioSource& shots = Owner().AddBehaviour<AudioSource>();
    shots.playOnAwake = false;
    oneShots_ = &shots;

    // Raised last: moves, jumps, attacks and damage that arrive before this point are ignored.
    playing_ = true;
}

void Player::OnUpdate() {
    KeyboardStep();

    Controller2D* c = controller.Get();
    if (!c) return;
    const CollisionInfo& collisions = c->collisions;
    if (Animator* a = anim.Get()) {
        a->SetFloat("speed", std::fabs(input.x));
        a->SetFloat("height_speed", velocity.y);
        a->SetBool("isGrounded", collisions.below);
        a->SetBool("isWall", wallSliding);
    }

    // Means something only while a wall is touched, since with no contact it is 1 as well. Jump
    // reads it only during a wall slide.
    wallDirX = collisions.left ? -1 : 1;

    const float dt = Time::DeltaTime();
    const float targetVelocityX = input.x * moveSpeed;
    // The smoothing rate lives in velocityXSmoothing between frames, so whatever forces velocity.x
    // to a stop should clear it too, as the wall grip below does.
    velocity.x = math::SmoothDamp(velocity.x, targetVelocityX, velocityXSmoothing,
                                  collisions.below ? accelerationTimeGrounded : accelerationTimeAirborne, dt);

    wallSliding = false;
    // A slide needs a wall, no floor and a downward speed. A wall jump that has just set an upward
    // speed therefore fails this test in the same frame, and the grip does not cancel its sideways
    // push.
    if (allowSlideWall && (collisions.left || collisions.right) && !collisions.below && velocity.y < 0) {
        wallSliding = true;
        if (AudioSource* s = soundFx.Get(); s && !s->IsPlaying()) s->Play();
        if (velocity.y < -wallSlideSpeedMax) velocity.y = -wallSlideSpeedMax;
        // The grip holds the player to the wall until the opposite direction has been held for
        // wallStickTime. With 0.25 s and frames of 0.05 s that is about five frames; letting go or
        // pushing back toward the wall before then restores the full time.
        if (timeToWallUnstick > 0) {
            velocity.x = 0;
            velocityXSmoothing = 0;
            // Only pushing away from the wall wears the grip down.
            if (input.x != static_cast<float>(wallDirX) && input.x != 0)
                timeToWallUnstick -= dt;
            else
                timeToWallUnstick = wallStickTime;
        } else {
            // Reached on the first touch, when the timer is still 0, and again once the grip has
            // worn off. In that frame velocity.x keeps its smoothed value, so the player can leave
            // the wall.
            timeToWallUnstick = wallStickTime;
        }
    } else if (AudioSource* s = soundFx.Get(); s && s->IsPlaying()) {
        s->Stop();
    }

    velocity.y += gravity * dt;

    // The flag makes the sound play once per landing: it is set on the first frame with a floor
    // and cleared on the first without one.
    if (collisions.below && !isPlayedLandSound) {
        isPlayedLandSound = true;
        PlaySound(landSound, landSoundVolume);
    } else if (!collisions.below && isPlayedLandSound) {
        isPlayedLandSound = false;
    }
}

void Player::OnLateUpdate() {
    Controller2D* c = controller.Get();
    if (!c) return;
    // Platforms carry the player by calling Move themselves during their own OnUpdate, so that
    // displacement never enters velocity.
    c->Move(velocity * Time::DeltaTime(), input, false);
    // Without this, gravity would pile up while standing and a step off a ledge would start at a
    // high falling speed; under a ceiling the player would hang until the upward speed ran out.
    if (c->collisions.above || c->collisions.below) velocity.y = 0;
}

void Player::KeyboardStep() {
    // Paused (time scale 0), the player's keys do nothing; letting go of a move still stops it.
    if (Time::TimeScale() == 0) {
        for (Key k : {Key::A, Key::Left, Key::D, Key::Right, Key::S})
            if (Input::GetKeyUp(k)) input = {0, 0};
        return;
    }
    // Left wins when both directions are held. Input is cleared only in the frame a key is
    // released, not whenever no key is down, so steering set through MoveLeft, MoveRight or
    // FallDown lasts while the keyboard is idle.
    if (Input::GetKey(Key::A) || Input::GetKey(Key::Left))
        MoveLeft();
    else if (Input::GetKey(Key::D) || Input::GetKey(Key::Right))
        MoveRight();
    else if (Input::GetKeyUp(Key::A) || Input::GetKeyUp(Key::Left) || Input::GetKeyUp(Key::D) ||
             Input::GetKeyUp(Key::Right))
        input = {0, 0};

    // Comes after the direction keys so that the drop request replaces them in the frame S goes
    // down. With a direction still held, the next frame overwrites it; otherwise it stays until S
    // is released.
    if (Input::GetKeyDown(Key::S))
        input = {0, -1};
    else if (Input::GetKeyUp(Key::S))
        input = {0, 0};

    if (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Up)) Jump();
    if (Input::GetKeyUp(Key::Space) || Input::GetKeyUp(Key::Up)) JumpOff();
    if (Input::GetKeyDown(Key::F)) RangeAttack();
    if (Input::GetKeyDown(Key::X)) MeleeAttack();
}

void Player::MoveLeft() {
    if (!playing_) return;
    input = {-1, 0};
    if (isFacingRight) Flip();
}

void Player::MoveRight() {
    if (!playing_) return;
    input = {1, 0};
    if (!isFacingRight) Flip();
}

void Player::StopMove() { input = {0, 0}; }

void Player::FallDown() { input = {0, -1}; }

// Three cases in order: off a wall, from the ground, in the air. A wall jump leaves the jump count
// as it was.
void Player::Jump() {
    if (!playing_) return;
    Controller2D* c = controller.Get();
    if (wallSliding) {
        Vec2 leap;
        if (input.x == static_cast<float>(wallDirX)) {
            leap = wallJumpClimb;
        } else if (input.x == 0) {
            leap = wallJumpOff;
            Flip();
        } else {
            leap = wallLeap;
            Flip();
        }
        // The sign turns the leap away from the wall: a leap of {8, 10} gives a velocity of {8,
        // 10} from a wall on the left and {-8, 10} from one on the right.
        velocity.x = static_cast<float>(-wallDirX) * leap.x;
        velocity.y = leap.y;
        PlaySound(jumpSound, jumpSoundVolume);
    } else if (c && c->collisions.below) {
        velocity.y = maxJumpVelocity;
        SpawnEffect(JumpEffect, GetTransform().Position(), GetTransform().Rotation());
        PlaySound(jumpSound, jumpSoundVolume);
        numberOfJumpLeft = numberOfJumpMax;
    } else {
        // Counted down before the test because the ground jump is part of the maximum. With a
        // maximum of 2 the first press in the air leaves 1 and jumps, the next leaves 0 and is
        // refused; with 1 there is no air jump.
        numberOfJumpLeft--;
        if (numberOfJumpLeft < 1) return;
        // Air jumps are always the short jump.
        velocity.y = minJumpVelocity;
        SpawnEffect(JumpEffect, GetTransform().Position(), GetTransform().Rotation());
        PlaySound(jumpSound, jumpSoundVolume);
    }
}

// Releasing the key early shortens the jump: with the default settings a rise at 15 is cut to
// about 8.66. A slower rise or a fall is left alone.
void Player::JumpOff() {
    if (velocity.y > minJumpVelocity) velocity.y = minJumpVelocity;
}

void Player::MeleeAttack() {
    if (!playing_ || !allowMeleeAttack) return;
    ch::MeleeAttack* melee = meleeAttack.Get();
    // The component decides whether a strike may start; a refusal gives neither animation nor
    // sound.
    if (!melee || !melee->Attack()) return;
    if (Animator* a = anim.Get()) a->SetTrigger("melee_attack");
    PlaySound(meleeAttackSound, meleeAttackSoundVolume);
}

void Player::RangeAttack() {
    if (!playing_ || !allowRangeAttack) return;
    ch::RangeAttack* range = rangeAttack.Get();
    if (!range || !range->Fire()) return;
    if (Animator* a = anim.Get()) a->SetTrigger("range_attack");
    PlaySound(rangeAttackSound, rangeAttackSoundVolume);
}

void Player::SetForce(Vec2 force) { velocity = {force.x, force.y, 0}; }

void Player::AddForce(Vec2 force) { velocity += Vec3{force.x, force.y, 0}; }

void Player::TakeDamage(float damage, Vec2 force, SceneObject& instigator) {
    if (!playing_ || !LevelInPlay()) return;
    PlaySound(hurtSound, hurtSoundVolume);
    SpawnEffect(HurtEffect, instigator.transform.Position(), 0);
    // GodMode still lets the hit be heard and seen, but takes no health and gives no knock-back.
    if (GodMode) return;

    // Damage of 1.9 costs 1 health and damage of 0.5 costs none.
    health_ -= static_cast<int>(damage);  // truncation toward zero
    if (health_ <= 0) Die();

    // The force only switches the knock-back on; its size and direction are not passed on.
    if (force.x == 0 && force.y == 0) return;
    // Away from the instigator, and against the vertical motion: a falling player is thrown up.
    Vec2 thrown = KnockBack(GetTransform().Position().x - instigator.transform.Position().x, velocity.xy());
    velocity = {thrown.x, thrown.y, 0};
}

// With no current game, as in a bare scene, the level counts as in play. Platforms ask this too
// before they crush the player.
bool Player::LevelInPlay() const {
    const IGame* game = IGame::Current();
    return !game || !game->InMenu();
}

void Player::GiveHealth(int hearthToGive, SceneObject* /*instigator*/) {
    health_ = std::min(health_ + hearthToGive, maxHealth);
    if (IGame* game = IGame::Current())
        game->ShowFloatingText("+" + std::to_string(hearthToGive), GetTransform().Position().xy(), Color{1, 0, 0, 1});
}

void Player::Kill() {
    if (!playing_) return;
    // Dropped first, so that a second Kill returns at once and the sound and animation are not
    // repeated.
    playing_ = false;
    input = {0, 0};
    PlaySound(deadSound, deadSoundVolume);
    if (AudioSource* s = soundFx.Get()) s->Stop();
    if (Animator* a = anim.Get()) a->SetTrigger("dead");
    // A hop, then the body falls out of the level with collisions off.
    velocity = {0, 7, 0};
    health_ = 0;
    if (Controller2D* c = controller.Get()) c->HandlePhysic = false;
}

// Does not test whether the player is still playing; TakeDamage and the platform's crush check
// that and LevelInPlay before calling.
void Player::Die() {
    if (deathHandler_)
        deathHandler_(*this);
    else
        Kill();
}

void Player::RespawnAt(Vec2 pos) {
    GetTransform().SetPosition({pos.x, pos.y, 0});
    playing_ = true;
    health_ = maxHealth;
    ResetAnimation();
    // Switches on every box and circle collider of the object, whatever had turned it off.
    for (auto* box : Owner().GetAll<BoxCollider>()) box->SetEnabled(true);
    for (auto* circle : Owner().GetAll<CircleCollider>()) circle->SetEnabled(true);
    if (Controller2D* c = controller.Get()) c->HandlePhysic = true;
}

// Ends control but not motion: OnUpdate and OnLateUpdate go on, so the player slows to a stop and
// still falls to the floor.
void Player::GameFinish() {
    playing_ = false;
    input = {0, 0};
    if (Animator* a = anim.Get()) a->SetTrigger("finish");
}

void Player::Flip() {
    Transform& t = GetTransform();
    Vec3 s = t.LocalScale();
    s.x = -s.x;
    t.SetLocalScale(s);
    // Read back from the scale so that the flag and the drawn side agree. RangeAttack aims by the
    // sign of this same scale.
    isFacingRight = s.x > 0;
}

void Player::ResetAnimation() {
    Animator* a = anim.Get();
    if (!a) return;
    a->SetFloat("speed", 0);
    a->SetFloat("height_speed", 0);
    a->SetBool("isGrounded", true);
    a->SetBool("isWall", false);
    a->SetTrigger("reset");
}

void Player::PlaySound(const Asset<AudioClip>& clip, float volume) {
    // A true result from Sfx::Play ends it here; otherwise the player's own source plays the clip.
    if (!clip || Sfx::Play(clip, volume)) return;
    if (AudioSource* s = oneShots_.Get()) s->PlayOneShot(clip, volume);
}

void Player::SpawnEffect(const Template& effect, Vec3 position, float rotation) {
    if (effect) effect.Spawn(GetWorld(), position, rotation);
}

}  // namespace ch
