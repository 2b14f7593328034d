/*
 * Plays clips by the real clock, with the mixer only making them heard. `PlayDelayed` notes a
 * start time and puts the source on a shared list, which `RunAll` goes through in the loop's
 * update stage to start and end sounds. `startsAt` and `playing` are set and reset together, so a
 * start time implies a clip.
 */
#include "engine/audio/audio_source.h"

#include "engine/scene/loop.h"
#include "engine/scene/time.h"

#include <cmath>
#include <vector>

namespace Engine {

namespace {

struct PlayingSources {
  std::vector<Ref<AudioSource>> sources;
  bool systemAdded = false;
};

PlayingSources& Playing() {
  static auto& playing = *new PlayingSources;
  return playing;
}

} // namespace

void AudioSource::PlayDelayed(float seconds) {
  // Also takes the source off the list, so it is not listed twice.
  Stop();
  if (!clip) return;
  PlayingSources& all = Playing();
  if (!all.systemAdded) {
    all.systemAdded = true;
    Loop::AddSystem(Loop::Stage::Update, &AudioSource::RunAll);
  }
  playing = clip;
  playingLooped = loop;
  startsAt = Time::RealTime() + std::max(seconds, 0.0f);
  all.sources.emplace_back(this);
  // Starts an undelayed sound now instead of at the next update.
  Update(Time::RealTime());
}

void AudioSource::Stop() {
  Mixer::Stop(channel);
  channel = {};
  startsAt.reset();
  playing.reset();
  sounding = false;
  std::erase_if(Playing().sources, [this](const Ref<AudioSource>& each) { return !each || each.Get() == this; });
}

bool AudioSource::IsPlaying() const {
  if (!startsAt) return false;
  return playingLooped || Time::RealTime() < *startsAt + playing->Length();
}

float AudioSource::PlaybackTime() const {
  if (!IsPlaying() || Time::RealTime() < *startsAt) return 0;
  const double elapsed = Time::RealTime() - *startsAt;
  // A looped clip of 2 seconds that started at 10 is at fmod(5, 2) = 1 when the time is 15.
  return static_cast<float>(playingLooped ? std::fmod(elapsed, double(playing->Length())) : elapsed);
}

void AudioSource::SetVolume(float value) {
  volume = value;
  Mixer::SetVolume(channel, mute ? 0 : volume);
}

void AudioSource::SetMute(bool value) {
  mute = value;
  Mixer::SetVolume(channel, mute ? 0 : volume);
}

void AudioSource::Update(double now) {
  if (!startsAt) return;
  // Comes before the start: a clip of 0.1 seconds due at 10 is stopped unheard if the next update
  // is at 10.5.
  if (!IsPlaying()) {
    Stop();
    return;
  }
  if (!sounding && now >= *startsAt) {
    sounding = true;
    channel = Mixer::Play(*playing, playingLooped, mute ? 0 : volume);
  }
}

void AudioSource::RunAll() {
  const double now = Time::RealTime();
  // A copy, because `Update` may call `Stop`, which erases from the list.
  const auto snapshot = Playing().sources;
  for (const Ref<AudioSource>& each : snapshot) {
    if (AudioSource* source = each.Get()) source->Update(now);
  }
  std::erase_if(Playing().sources, [](const Ref<AudioSource>& each) { return !each; });
}

} // namespace Engine
