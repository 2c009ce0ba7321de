/*
 * Sends music and effects to two audio sources that OnCreate adds to the owner. The static
 * functions forward to the instance that OnCreate registers, and without one they play nothing,
 * ignore new volumes and report 0. The private PlaySound overloads tell the two kinds of sound
 * apart by comparing the source they are given: music replaces the clip and starts again, effects
 * are laid over one another.
 */
#include "flow/SoundManager.hpp"

#include "motion/Sfx.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

namespace {

// Characters and shots (motion/) play their effects here while the scene has a sound manager.
bool PlayOnSoundManager(const Asset<AudioClip>& clip, float volume) {
    // False means there is no manager to take the clip. True says only that it was handed over, as
    // PlaySound still drops an empty clip.
    if (!SoundManager::Instance()) return false;
    SoundManager::PlaySfx(clip, volume);
    return true;
}

// The comma expression installs the outlet during static initialisation; the constant exists only
// to make that happen.
[[maybe_unused]] const bool kSfxOutlet = (Sfx::SetOutlet(&PlayOnSoundManager), true);

}  // namespace

CH_REGISTER(SoundManager) {
    t.Field("musicsGame", &SoundManager::musicsGame);
    t.Field("musicsGameVolume", &SoundManager::musicsGameVolume);
    t.Field("soundClick", &SoundManager::soundClick);
    t.Field("soundGamefinish", &SoundManager::soundGamefinish);
    t.Field("soundGameover", &SoundManager::soundGameover);
}

// Both sources must exist before OnStart, which plays the music through musicAudio.
void SoundManager::OnCreate() {
    instance_ = this;
    auto& music = Owner().AddBehaviour<AudioSource>();
    music.loop = true;
    music.volume = 0.5f;
    music.playOnAwake = false;
    musicAudio = &music;
    auto& fx = Owner().AddBehaviour<AudioSource>();
    fx.playOnAwake = false;
    soundFx = &fx;
}

void SoundManager::OnStart() { PlaySound(musicsGame, musicAudio.Get(), musicsGameVolume); }

void SoundManager::OnDestroy() {
    // When another manager has registered itself in the meantime, its registration is kept.
    if (instance_ == this) instance_ = nullptr;
}

void SoundManager::PlaySfx(const Asset<AudioClip>& clip) {
    if (instance_) instance_->PlaySound(clip, instance_->soundFx.Get());
}

void SoundManager::PlaySfx(const Asset<AudioClip>& clip, float volume) {
    if (instance_) instance_->PlaySound(clip, instance_->soundFx.Get(), volume);
}

void SoundManager::PlayMusic(const Asset<AudioClip>& clip) {
    if (instance_) instance_->PlaySound(clip, instance_->musicAudio.Get());
}

void SoundManager::PlayMusic(const Asset<AudioClip>& clip, float volume) {
    if (instance_) instance_->PlaySound(clip, instance_->musicAudio.Get(), volume);
}

float SoundManager::MusicVolume() {
    auto* s = instance_ ? instance_->musicAudio.Get() : nullptr;
    return s ? s->volume : 0.f;
}

void SoundManager::MusicVolume(float volume) {
    if (auto* s = instance_ ? instance_->musicAudio.Get() : nullptr) s->volume = volume;
}

float SoundManager::SoundVolume() {
    auto* s = instance_ ? instance_->soundFx.Get() : nullptr;
    return s ? s->volume : 0.f;
}

void SoundManager::SoundVolume(float volume) {
    if (auto* s = instance_ ? instance_->soundFx.Get() : nullptr) s->volume = volume;
}

void SoundManager::PlaySound(const Asset<AudioClip>& clip, AudioSource* audioOut) {
    if (!clip || !audioOut) return;
    if (audioOut == musicAudio.Get()) {
        audioOut->clip = clip;
        audioOut->Play();
        return;
    }
    audioOut->PlayOneShot(clip, SoundVolume());
}

void SoundManager::PlaySound(const Asset<AudioClip>& clip, AudioSource* audioOut, float volume) {
    if (!clip || !audioOut) return;
    if (audioOut == musicAudio.Get()) {
        PlaySound(clip, audioOut);  // the music plays at its source's volume
        return;
    }
    // With the effects source at 0.5 and a caller's volume of 0.5, the one-shot is given 0.25.
    audioOut->PlayOneShot(clip, SoundVolume() * volume);
}

}  // namespace ch
