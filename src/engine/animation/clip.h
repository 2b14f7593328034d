#pragma once

#include "engine/core/json.h"
#include "engine/motion/easing.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class Object;
struct FieldInfo;
struct TypeInfo;

/// Where a curve of a clip writes: a part of an object's place, its activity, or a described field of one of its
/// components.
enum class AnimatedProperty { Position, Rotation, Scale, Active, Field };

/// One key of a curve. Which member counts depends on the curve's kind.
struct AnimationKey {
  float time = 0;
  /// Shapes the way from the previous key to this one.
  Ease ease = Ease::Linear;
  std::array<float, 4> numbers{};
  bool flag = false;
  /// For an asset field: a component that holds the asset, to copy it from.
  std::shared_ptr<Component> holder;
};

/// Values over time for one property of one object below the animator.
struct AnimationCurve {
  enum class Kind { Numbers, Flag, Asset };

  /// From the animator's object: "" for itself, "Panel/Title" for a descendant.
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  Kind kind = Kind::Numbers;
  /// For a field: its component type and the field.
  const TypeInfo* type = nullptr;
  const FieldInfo* field = nullptr;
  /// The first channel that the keys set, and how many they set.
  int channel = 0;
  int channels = 1;
  std::vector<AnimationKey> keys;

  /// The numbers at `time`, between the keys around it.
  std::array<float, 4> NumbersAt(float time) const;
  /// The last key at or before `time`, or the first one.
  const AnimationKey& KeyAt(float time) const;
};

/// A named moment of a clip that calls an operation of a component on the animator's object.
struct AnimationEvent {
  float time = 0;
  std::string operation;
  Json argument;
  /// The component type to call, if content named one.
  const TypeInfo* type = nullptr;
};

/// An animation: curves that set properties of an object and its descendants over time, and events. Content in
/// "<key>.json":
///   {"length": 0.4, "loop": false,
///    "curves": [{"path": "Panel", "property": "position", "keys": [[0, [0, -200, 0]], [0.4, [0, 0, 0],
///    "EaseOutBack"]]},
///               {"path": "Panel/Glow", "component": "Image", "field": "color", "channel": 3, "keys": [[0, 0], [0.4,
///               1]]},
///               {"path": "Icon", "component": "SpriteRenderer", "field": "sprite", "keys": [[0, "Art/Star"]]},
///               {"property": "active", "keys": [[0, true]]}],
///    "events": [{"time": 0.4, "operation": "OnShowAnimationEnded"}]}
/// A key is [time, value] or [time, value, ease]; the ease shapes the way to that key. Position, rotation (angles in
/// degrees) and scale are local, and take three numbers, or one number for the axis that "channel" names. A field
/// takes numbers for its channels (a colour may be "#RRGGBBAA"), or asset keys, which it swaps at each key's time.
/// The length is that of the last key or event unless given.
class AnimationClip {
public:
  /// The clip of a content key, or null if there is none. Throws `FormatError`, naming the file and the place, for a
  /// broken one.
  static std::shared_ptr<const AnimationClip> Load(std::string_view key);

  /// Reads a clip from its content; `file` names it in errors.
  static std::shared_ptr<const AnimationClip> Read(const Json& content, const std::string& file);

  const std::string& Name() const { return name; }
  float Length() const { return length; }
  bool Loops() const { return loop; }
  const std::vector<AnimationCurve>& Curves() const { return curves; }
  const std::vector<AnimationEvent>& Events() const { return events; }

private:
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

} // namespace Engine
