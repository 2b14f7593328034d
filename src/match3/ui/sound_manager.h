#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/type.h"
#include "match3/ui/object_pool.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tessellary::Core {

class BackgroundMusic;

/// One pooled player of a sound: plays a clip once on its audio source and goes back to its pool when it is done.
/// A looped sound plays until it is stopped.
class SoundFx : public Engine::Component {
public:
  static void Describe(Engine::Type<SoundFx>& type) { type.Field("audioSource", &SoundFx::audioSource); }

  void Play(std::shared_ptr<const Engine::AudioClip> clip, bool loop, float volume) {
    PlayDelayed(std::move(clip), 0, loop, volume);
  }
  void PlayDelayed(std::shared_ptr<const Engine::AudioClip> clip, float delay, bool loop, float volume);
  /// Silences the player and gives it back to its pool.
  void DisableSoundFx();

  Engine::Ref<Engine::AudioSource> audioSource;

private:
  Engine::Routine DisableAfter(float seconds);
};

/// Plays the level engine's sounds by clip name through pooled players, and keeps the two switches, "sound_enabled"
/// and "music_enabled" (1 on, 0 off), in the preferences. One lives with the level engine's managers.
class SoundManager : public Engine::Component {
public:
  static void Describe(Engine::Type<SoundManager>& type) {
    type.Field("sounds", &SoundManager::sounds)
        .Operation("ToggleSound", &SoundManager::ToggleSound)
        .Operation("ToggleMusic", &SoundManager::ToggleMusic);
  }

  static inline Engine::Ref<SoundManager> instance;

  /// Plays a sound by name through the one instance, when there is one.
  static void Play(const std::string& soundName, float volume, bool loop = false) {
    if (instance) instance->PlaySound(soundName, loop, volume);
  }

  void PlaySound(const std::string& soundName, bool loop = false, float volume = 1);
  void PlaySound(const std::shared_ptr<const Engine::AudioClip>& clip, bool loop = false, float volume = 1);
  void PlaySoundDelayed(const std::string& soundName, float delay, bool loop = false, float volume = 1);
  /// Stops every player of the named clip; an unknown name is logged and stops nothing.
  void StopSound(const std::string& soundName);

  /// Registers clips by name; a name that is already registered is an error, logged, and the first clip stays.
  void AddSounds(const std::vector<std::shared_ptr<const Engine::AudioClip>>& clips);
  void RemoveSounds(const std::vector<std::shared_ptr<const Engine::AudioClip>>& clips);

  void ToggleSound();
  void ToggleMusic();
  static bool IsSoundEnabled();
  static bool IsMusicEnabled();

  std::vector<std::shared_ptr<const Engine::AudioClip>> sounds;

protected:
  void OnCreate() override;
  void OnStart() override;

private:
  std::shared_ptr<const Engine::AudioClip> Find(const std::string& soundName) const;

  Engine::Ref<ObjectPool> soundPool;
  std::map<std::string, std::shared_ptr<const Engine::AudioClip>> nameToSound;
  Engine::Ref<BackgroundMusic> bgMusic;
};

/// The level engine's music, on the object "BackgroundMusic"; it plays muted while music is off, so that switching it
/// on resumes where it is.
class BackgroundMusic : public Engine::Component {
public:
  static void Describe(Engine::Type<BackgroundMusic>& type) {
    type.Field("audioSource", &BackgroundMusic::audioSource);
  }

  static inline Engine::Ref<BackgroundMusic> instance;

  Engine::Ref<Engine::AudioSource> audioSource;

protected:
  void OnCreate() override;
  void OnStart() override;
};

/// Sounds for buttons and animation events to name.
class PlaySound : public Engine::Component {
public:
  static void Describe(Engine::Type<PlaySound>& type) {
    type.Operation("Play", &PlaySound::Play)
        .Operation("PlayLooped", &PlaySound::PlayLooped)
        .Operation("Stop", &PlaySound::Stop);
  }

  void Play(std::string name);
  void PlayLooped(std::string name);
  void Stop(std::string name);
};

} // namespace Tessellary::Core
