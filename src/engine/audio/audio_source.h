#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"

#include <memory>
#include <optional>

namespace Engine {

/// Plays a clip on its object, once or looped, at a volume, now or after a delay, muted or not. A muted source goes
/// on playing silently, so that unmuting it resumes where it is. Time is real time, as the loop counts it, and runs
/// the same without a sound device. Disabling the source stops it.
class AudioSource : public Component {
public:
  static void Describe(Type<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute);
  }

  /// Starts the clip from its beginning, ending what played before. Nothing without a clip.
  void Play() { PlayDelayed(0); }
  void PlayDelayed(float seconds);
  void Stop();

  /// From `Play` until the clip has played through (never, when looped) or the source is stopped.
  bool IsPlaying() const;
  /// Seconds into the clip; 0 before it starts and after it ends.
  float PlaybackTime() const;

  const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
  /// Takes effect with the next `Play`.
  void SetClip(std::shared_ptr<const AudioClip> value) { clip = std::move(value); }
  float Volume() const { return volume; }
  void SetVolume(float value);
  /// Takes effect with the next `Play`.
  void SetLoop(bool value) { loop = value; }
  bool IsMuted() const { return mute; }
  void SetMute(bool value);

  /// Starts the delayed sounds that are due and lets go of those that have ended. Called by the loop.
  static void RunAll();

protected:
  void OnDisable() override { Stop(); }

private:
  void Update(double now);

  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool mute = false;

  /// The real time at which the sound starts, while it is playing or waiting to.
  std::optional<double> startsAt;
  std::shared_ptr<const AudioClip> playing;
  bool playingLooped = false;
  bool sounding = false;
  Mixer::Channel channel;
};

} // namespace Engine
