#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <vector>

namespace Engine {

/// A 2D shape on its object, in the object's x-y plane, for point queries and for bodies to bounce off. Registered
/// while active and enabled.
class Collider2D : public Component {
public:
  static void Describe(Type<Collider2D>& type) { type.Field("offset", &Collider2D::offset); }

  ~Collider2D() override;

  Vec2 Offset() const { return offset; }
  void SetOffset(Vec2 value) { offset = value; }

  /// Whether the world point lies inside the shape (on its edge counts).
  bool OverlapsPoint(Vec2 world) const;
  /// The world point of the shape's outline nearest to the world point, whether that lies inside or out.
  Vec2 NearestOnOutline(Vec2 world) const;

  /// The live colliders, in the order in which they were made.
  static std::vector<Collider2D*> All();

protected:
  void OnEnable() override;
  void OnDisable() override;

  /// Whether a point of the object's space, relative to the offset, lies inside.
  virtual bool ContainsLocal(Vec2 point) const = 0;
  /// The point of the outline nearest to a point of the object's space, both relative to the offset.
  virtual Vec2 NearestLocalOnOutline(Vec2 point) const = 0;

private:
  Vec2 offset{0};
};

/// A rectangle of `size`, centred on the offset.
class BoxCollider2D : public Collider2D {
public:
  static void Describe(Type<BoxCollider2D>& type) { type.Extends<Collider2D>().Field("size", &BoxCollider2D::size); }

  Vec2 Size() const { return size; }
  void SetSize(Vec2 value) { size = value; }

protected:
  bool ContainsLocal(Vec2 point) const override;
  Vec2 NearestLocalOnOutline(Vec2 point) const override;

private:
  Vec2 size{1, 1};
};

/// A circle of `radius` around the offset.
class CircleCollider2D : public Collider2D {
public:
  static void Describe(Type<CircleCollider2D>& type) {
    type.Extends<Collider2D>().Field("radius", &CircleCollider2D::radius);
  }

  float Radius() const { return radius; }
  void SetRadius(float value) { radius = value; }

protected:
  bool ContainsLocal(Vec2 point) const override;
  Vec2 NearestLocalOnOutline(Vec2 point) const override;

private:
  float radius = 0.5f;
};

/// Queries of the live 2D colliders. Main thread only.
namespace Physics2D {

/// Every live collider whose shape holds the world point (x and y; z is ignored), in the order in which the
/// colliders were made, so that the same scene gives the same answer every time.
std::vector<Collider2D*> HitsAt(Vec2 world);

} // namespace Physics2D

} // namespace Engine
