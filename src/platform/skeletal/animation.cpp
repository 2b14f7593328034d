/*
 * Turns keyed timelines into bone poses: `Apply` samples each timeline at one time and combines
 * the result with the bone's setup pose. It keeps no playback state, so the same time gives the
 * same values for the animated properties.
 */
#include "platform/skeletal/animation.h"

#include "platform/skeletal/skeleton.h"

#include <algorithm>
#include <cmath>

namespace Skeletal {

namespace {

/// The pair of values at `time`, which lies within the keys' span or outside it.
std::pair<float, float> Sample(const std::vector<Key>& keys, float time) {
  // Outside the span the nearest end key holds. `keys` must not be empty.
  if (time <= keys.front().time) return {keys.front().a, keys.front().b};
  if (time >= keys.back().time) return {keys.back().a, keys.back().b};
  // The first key later than `time`. The two returns above ensure that it exists and has a
  // predecessor, and its later time keeps the division from being by zero.
  const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
  const Key& to = *next;
  const Key& from = *std::prev(next);
  float t = (time - from.time) / (to.time - from.time);
  // The curve belongs to the key being approached. A quarter of the way, Linear keeps 0.25, Smooth
  // gives 0.15625, and Stepped holds the earlier key.
  switch (to.curve) {
  case Curve::Linear: break;
  case Curve::Smooth: t = t * t * (3 - 2 * t); break;
  case Curve::Stepped: t = 0; break;
  }
  return {from.a + (to.a - from.a) * t, from.b + (to.b - from.b) * t};
}

} // namespace

Animation::Animation(std::string name, std::vector<BoneTimeline> timelines)
    : name(std::move(name)), timelines(std::move(timelines)) {
  for (const BoneTimeline& timeline : this->timelines) {
    if (!timeline.keys.empty()) duration = std::max(duration, timeline.keys.back().time);
  }
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop) const {
  // With a duration of 2, time 5 becomes 1, and time 4 becomes 0, the first pose.
  if (loop && duration > 0) time = std::fmod(time, duration);
  for (const BoneTimeline& timeline : timelines) {
    if (timeline.keys.empty()) continue;
    Bone& bone = skeleton.Bones()[size_t(timeline.bone)];
    const BoneData& setup = bone.Data();
    const auto [first, second] = Sample(timeline.keys, time);
    // Offsets and factors apply to the setup pose, not the current one, so repeated calls do not
    // add up: setup rotation 30 with key 15 stays 45.
    switch (timeline.property) {
    case BoneTimeline::Property::Rotate: bone.rotation = setup.rotation + first; break;
    case BoneTimeline::Property::Translate:
      bone.x = setup.x + first;
      bone.y = setup.y + second;
      break;
    case BoneTimeline::Property::Scale:
      bone.scaleX = setup.scaleX * first;
      bone.scaleY = setup.scaleY * second;
      break;
    }
  }
}

} // namespace Skeletal
