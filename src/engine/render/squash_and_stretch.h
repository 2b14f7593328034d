#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

namespace Engine {

/// Deforms the sprite on its object as it moves: stretched along the way it goes, the faster the more, and
/// squashed for a moment when it stops short, keeping its area. Each of the two has its own switch. It changes only
/// the drawing, so tweens of the object's scale go on as they are.
class SquashAndStretch : public Component {
public:
  static void Describe(Type<SquashAndStretch>& type) {
    type.Field("enableStretch", &SquashAndStretch::enableStretch)
        .Field("enableSquash", &SquashAndStretch::enableSquash)
        .Field("strength", &SquashAndStretch::strength)
        .Field("most", &SquashAndStretch::most);
  }

  bool StretchEnabled() const { return enableStretch; }
  void SetStretchEnabled(bool value) { enableStretch = value; }
  bool SquashEnabled() const { return enableSquash; }
  void SetSquashEnabled(bool value) { enableSquash = value; }

  /// From the drawing's place in the world to the deformed place: about the object's position, along its motion.
  Mat4 Deformation() const;

  /// The deformation of the object's drawing, or none without a live component.
  static Mat4 Of(const Object& object);

protected:
  void OnEnable() override;
  void OnLateFrame() override;

private:
  bool enableStretch = true;
  bool enableSquash = true;
  /// The stretch for each world unit a second of speed, and the squash for each unit a second of speed lost.
  float strength = 0.05f;
  /// The most that either may change the length, as a part of it.
  float most = 0.4f;

  Vec3 lastPosition{0};
  Vec2 direction{1, 0};
  float lastSpeed = 0;
  float squash = 0;
  float factor = 1;
};

} // namespace Engine
