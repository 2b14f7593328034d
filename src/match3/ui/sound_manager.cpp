/*
 * Plays sounds by clip name and runs the background music. SoundManager looks up the name, takes a
 * SoundFx from the pool on its own object and starts it; the player goes back to that pool by a
 * timer, or through StopSound. Both switches are read from the preferences, where a missing value
 * counts as off. The manager and the music each keep a single instance across scene loads, and a
 * later duplicate destroys its own object.
 */
#include "match3/ui/sound_manager.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/scene/scene.h"

namespace Tessellary::Core {

namespace {

constexpr const char* soundKey = "sound_enabled";
constexpr const char* musicKey = "music_enabled";

void LogUnknown(const std::string& soundName) {
  Engine::Log::Error("The given sound name " + soundName + " was no present in the dictionary");
}

} // namespace

void SoundFx::PlayDelayed(std::shared_ptr<const Engine::AudioClip> clip, float delay, bool loop, float volume) {
  if (!clip || !audioSource) return;
  // Read before the clip is moved away below, since the timer needs it.
  const float length = clip->Length();
  audioSource->SetClip(std::move(clip));
  audioSource->SetLoop(loop);
  audioSource->SetVolume(volume);
  audioSource->PlayDelayed(delay);
  // A delay of 0.5 and a clip of 2 seconds bring the player back after 2.6 seconds. A loop gets no
  // timer and holds its player until DisableSoundFx is called.
  if (!loop) StartRoutine(DisableAfter(delay + length + 0.1f));
}

Engine::Routine SoundFx::DisableAfter(float seconds) {
  co_await Engine::RealSeconds{seconds};
  DisableSoundFx();
}

void SoundFx::DisableSoundFx() {
  if (audioSource) audioSource->Stop();
  // Cancels a timer still pending after an early stop; otherwise it could cut off the next sound
  // that reuses this player.
  StopAllRoutines();
  ObjectPool::ReturnToItsPool(GetObject());
}

void SoundManager::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    // Leaves before the duplicate is kept across loads or takes over the instance.
    return;
  }
  instance = this;
  Engine::Scenes::KeepAcrossLoads(GetObject().Root());
  soundPool = GetComponent<ObjectPool>();
}

void SoundManager::OnStart() {
  // A duplicate is not the instance and must not register sounds or look for the music.
  if (instance.Get() != this) return;
  AddSounds(sounds);
  // Looked up once. Without that object, ToggleMusic changes just the preference.
  if (Engine::Object* music = Engine::FindObject("BackgroundMusic")) bgMusic = music->GetComponent<BackgroundMusic>();
}

void SoundManager::AddSounds(const std::vector<std::shared_ptr<const Engine::AudioClip>>& clips) {
  for (const auto& clip : clips) {
    if (!clip) continue;
    // A failed insert leaves the first clip in place.
    if (!nameToSound.emplace(clip->Name(), clip).second)
      Engine::Log::Error("The sound name " + clip->Name() + " is registered twice.");
  }
}

void SoundManager::RemoveSounds(const std::vector<std::shared_ptr<const Engine::AudioClip>>& clips) {
  for (const auto& clip : clips) {
    if (clip) nameToSound.erase(clip->Name());
  }
}

std::shared_ptr<const Engine::AudioClip> SoundManager::Find(const std::string& soundName) const {
  const auto found = nameToSound.find(soundName);
  return found == nameToSound.end() ? nullptr : found->second;
}

void SoundManager::PlaySound(const std::string& soundName, bool loop, float volume) {
  // The name is looked up before the switch is tested, so an unknown name is logged even with
  // sound off; PlaySoundDelayed tests the switch first and stays silent.
  const auto clip = Find(soundName);
  if (!clip) {
    LogUnknown(soundName);
    return;
  }
  PlaySound(clip, loop, volume);
}

void SoundManager::PlaySound(const std::shared_ptr<const Engine::AudioClip>& clip, bool loop, float volume) {
  if (!IsSoundEnabled() || !clip || !soundPool) return;
  if (SoundFx* player = soundPool->GetObject().GetComponent<SoundFx>()) player->Play(clip, loop, volume);
}

void SoundManager::PlaySoundDelayed(const std::string& soundName, float delay, bool loop, float volume) {
  if (!IsSoundEnabled()) return;
  const auto clip = Find(soundName);
  if (!clip) {
    LogUnknown(soundName);
    return;
  }
  if (!soundPool) return;
  if (SoundFx* player = soundPool->GetObject().GetComponent<SoundFx>()) player->PlayDelayed(clip, delay, loop, volume);
}

void SoundManager::StopSound(const std::string& soundName) {
  const auto clip = Find(soundName);
  if (!clip) {
    LogUnknown(soundName);
    return;
  }
  if (!soundPool) return;
  for (SoundFx* player : soundPool->Holder().GetComponentsInChildren<SoundFx>()) {
    // Matches the clip itself, so all players of it stop, whoever started them.
    if (player->audioSource && player->audioSource->Clip() == clip) player->DisableSoundFx();
  }
}

bool SoundManager::IsSoundEnabled() {
  return Engine::Preferences::GetInt(soundKey, 0) == 1;
}

bool SoundManager::IsMusicEnabled() {
  return Engine::Preferences::GetInt(musicKey, 0) == 1;
}

void SoundManager::ToggleSound() {
  // One minus the value flips it: 0 becomes 1 and 1 becomes 0. The switch is tested when a sound
  // starts, so one already playing carries on.
  Engine::Preferences::SetInt(soundKey, 1 - Engine::Preferences::GetInt(soundKey, 0));
}

void SoundManager::ToggleMusic() {
  const int music = 1 - Engine::Preferences::GetInt(musicKey, 0);
  Engine::Preferences::SetInt(musicKey, music);
  if (bgMusic && bgMusic->audioSource) bgMusic->audioSource->SetMute(music == 0);
}

void BackgroundMusic::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
  Engine::Scenes::KeepAcrossLoads(GetObject().Root());
  if (!audioSource) audioSource = GetComponent<Engine::AudioSource>();
}

void BackgroundMusic::OnStart() {
  if (instance.Get() != this || !audioSource) return;
  // Muted before it starts, so no music is heard while the switch is off.
  audioSource->SetMute(Engine::Preferences::GetInt(musicKey, 0) == 0);
  audioSource->Play();
}

void PlaySound::Play(std::string name) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(name, false, 1);
}

void PlaySound::PlayLooped(std::string name) {
  // A loop started here lasts until Stop is called with the same name.
  if (SoundManager::instance) SoundManager::instance->PlaySound(name, true, 1);
}

void PlaySound::Stop(std::string name) {
  if (SoundManager::instance) SoundManager::instance->StopSound(name);
}

} // namespace Tessellary::Core
