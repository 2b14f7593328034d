/*
 * Moves a single track through time: `Update` advances the current entry, raises `Completed` and
 * promotes the queued entry, and `Apply` poses the bones from whatever is current. Each entry that
 * leaves the track passes through `End`, which raises `Ended`.
 */
#include "platform/skeletal/animation_state.h"

#include "platform/skeletal/skeleton.h"

#include <cmath>

namespace Skeletal {

const TrackEntry* AnimationState::SetAnimation(std::string_view name, bool loop) {
  const Animation* animation = data->FindAnimation(name);
  // Runs even for an unknown name, so the track is then left empty.
  ClearTracks();
  if (!animation) return nullptr;
  current = TrackEntry{.animation = animation, .loop = loop};
  return &*current;
}

const TrackEntry* AnimationState::AddAnimation(std::string_view name, bool loop, float delay) {
  const Animation* animation = data->FindAnimation(name);
  if (!animation) return nullptr;
  if (!current) {
    current = TrackEntry{.animation = animation, .loop = loop};
    return &*current;
  }
  // There is one queue slot, so a later call replaces the entry waiting there.
  queued = TrackEntry{.animation = animation, .loop = loop, .delay = delay};
  // The next starts where the present round of the current one ends.
  const float duration = current->animation->Duration();
  float end = duration;
  if (current->loop && duration > 0) end = std::max(duration, std::ceil(current->time / duration) * duration);
  // With a looping duration of 2 at time 5, the round ends at 6; a delay of 0.5 gives -1.5, so the
  // entry starts in 1.5 seconds.
  queued->time = -(end - current->time + std::max(delay, 0.0f));
  return &*queued;
}

void AnimationState::Update(float seconds) {
  if (!current) return;
  const float duration = current->animation->Duration();
  const float before = current->time;
  current->time += seconds;
  if (duration > 0) {
    const auto rounds = [&](float time) { return std::floor(time / duration); };
    // With a duration of 2, a loop going from 3.9 to 4.1 passes from round 1 to 2. Without
    // looping, only the step that crosses the end counts.
    const bool reachedEnd =
        current->loop ? rounds(current->time) > rounds(before) : before < duration && current->time >= duration;
    if (reachedEnd) Completed(*current);
  } else if (before == 0 && seconds > 0) {
    Completed(*current);
  }
  if (queued) {
    // A queued entry counts its time up from below zero, and starts when it reaches zero.
    queued->time += seconds;
    if (queued->time >= 0) {
      // The copy keeps the overshoot: from -0.5, a step of 0.7 starts the entry at 0.2.
      TrackEntry next = *queued;
      queued.reset();
      End();
      current = next;
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  if (current) current->animation->Apply(skeleton, current->time, current->loop);
}

void AnimationState::ClearTracks() {
  // A queued entry that never started is dropped without `Ended`.
  queued.reset();
  End();
}

void AnimationState::End() {
  if (!current) return;
  // The copy keeps the handlers' reference valid while `current` is already empty, so they see
  // nothing playing.
  const TrackEntry ended = *current;
  current.reset();
  Ended(ended);
}

} // namespace Skeletal
