#pragma once

#include "engine/core/event.h"
#include "platform/skeletal/skeleton_data.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Skeletal {

class Skeleton;

/// One animation on the track: what plays, for how long it has played, and whether it loops.
struct TrackEntry {
  const Animation* animation = nullptr;
  bool loop = false;
  float time = 0;
  /// For a queued entry: how long after the end of the one before it starts.
  float delay = 0;
};

/// Plays one animation at a time, on one track, and what was queued after it. No cross-fades: the next animation
/// takes over at once.
class AnimationState {
public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data(std::move(data)) {}

  /// Plays the animation from its start in place of whatever played and was queued; null, and nothing plays, when
  /// the skeleton has no such animation.
  const TrackEntry* SetAnimation(std::string_view name, bool loop);

  /// Plays the animation after the current one (a looping one at the end of its present round), plus `delay`
  /// seconds; at once when nothing plays. Null when there is no such animation.
  const TrackEntry* AddAnimation(std::string_view name, bool loop, float delay);

  /// Null when nothing plays.
  const TrackEntry* Current() const { return current ? &*current : nullptr; }

  void Update(float seconds);

  /// Poses the skeleton's bones at the current entry's time.
  void Apply(Skeleton& skeleton) const;

  void ClearTracks();

  /// Each time an entry reaches its end, and for a looping one each round.
  Engine::Event<const TrackEntry&> Completed;
  /// When an entry leaves the track: replaced, cleared, or followed by the next.
  Engine::Event<const TrackEntry&> Ended;

private:
  void End();

  std::shared_ptr<const SkeletonData> data;
  std::optional<TrackEntry> current;
  std::optional<TrackEntry> queued;
};

} // namespace Skeletal
