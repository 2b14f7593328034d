#pragma once

#include <string>
#include <vector>

namespace Skeletal {

class Skeleton;

/// How a key is reached from the key before it.
enum class Curve { Linear, Smooth, Stepped };

/// One key of one animated value pair (an angle uses `a` alone).
struct Key {
  float time = 0;
  float a = 0, b = 0;
  Curve curve = Curve::Linear;
};

/// The keys of one property of one bone, in time order.
struct BoneTimeline {
  enum class Property { Rotate, Translate, Scale };

  int bone = 0;
  Property property = Property::Rotate;
  std::vector<Key> keys;
};

/// A named motion of the bones.
class Animation {
public:
  Animation(std::string name, std::vector<BoneTimeline> timelines);

  const std::string& Name() const { return name; }
  float Duration() const { return duration; }

  /// Poses the animated bones at `time`, from their setup pose; with `loop` the time wraps around the duration.
  /// Bones without keys keep their pose.
  void Apply(Skeleton& skeleton, float time, bool loop) const;

private:
  std::string name;
  std::vector<BoneTimeline> timelines;
  float duration = 0;
};

} // namespace Skeletal
