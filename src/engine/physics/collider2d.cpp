/*
 * Keeps one process-wide list of enabled colliders and answers point queries from it. Enabling
 * inserts a collider, and disabling or destroying erases it. A query takes the world point into
 * the object's space, subtracts the offset and leaves the rest to the shape's own `ContainsLocal`
 * or `NearestLocalOnOutline`.
 */
#include "engine/physics/collider2d.h"

namespace Engine {

namespace {

// Allocated once and never freed, so that a collider destroyed during static destruction can still
// erase itself.
std::vector<Collider2D*>& LiveColliders() {
  static auto& colliders = *new std::vector<Collider2D*>;
  return colliders;
}

} // namespace

Collider2D::~Collider2D() {
  std::erase(LiveColliders(), this);
}

void Collider2D::OnEnable() {
  auto& live = LiveColliders();
  // Kept in the order in which the colliders were made, whenever they come and go.
  const uint64_t serial = GetLifetime()->serial;
  const auto after =
      std::ranges::find_if(live, [&](const Collider2D* other) { return other->GetLifetime()->serial > serial; });
  // Goes in before the first larger serial: enabling 2 while 1 and 3 are live gives 1, 2, 3. The
  // search keeps a repeated enable from listing it twice.
  if (std::ranges::find(live, this) == live.end()) live.insert(after, this);
}

void Collider2D::OnDisable() {
  std::erase(LiveColliders(), this);
}

// Returns a copy, so a caller may enable or disable colliders while walking it.
std::vector<Collider2D*> Collider2D::All() {
  return LiveColliders();
}

bool Collider2D::OverlapsPoint(Vec2 world) const {
  const Object& object = GetObject();
  // The query point borrows the object's own z, as a 2D point has none.
  const Vec3 local = object.InverseTransformPoint(Vec3(world, object.Position().z));
  return ContainsLocal(Vec2(local) - offset);
}

Vec2 Collider2D::NearestOnOutline(Vec2 world) const {
  const Object& object = GetObject();
  const float z = object.Position().z;
  const Vec2 local = Vec2(object.InverseTransformPoint(Vec3(world, z))) - offset;
  return Vec2(object.TransformPoint(Vec3(NearestLocalOnOutline(local) + offset, 0)));
}

bool BoxCollider2D::ContainsLocal(Vec2 point) const {
  const Vec2 half = glm::abs(size) * 0.5f;
  return std::abs(point.x) <= half.x && std::abs(point.y) <= half.y;
}

Vec2 BoxCollider2D::NearestLocalOnOutline(Vec2 point) const {
  const Vec2 half = glm::abs(size) * 0.5f;
  if (!ContainsLocal(point)) return glm::clamp(point, -half, half);
  // From inside, out through the nearer side.
  Vec2 nearest = point;
  // With half sizes (2, 1) and the point (1.5, 0), x has 0.5 to go and y has 1, so the result is
  // (2, 0).
  if (half.x - std::abs(point.x) < half.y - std::abs(point.y)) {
    nearest.x = std::copysign(half.x, point.x);
  } else {
    nearest.y = std::copysign(half.y, point.y);
  }
  return nearest;
}

bool CircleCollider2D::ContainsLocal(Vec2 point) const {
  return glm::dot(point, point) <= radius * radius;
}

Vec2 CircleCollider2D::NearestLocalOnOutline(Vec2 point) const {
  const float length = glm::length(point);
  // The centre has no direction to scale, so the top of the circle stands in and nothing is
  // divided by zero.
  return length > 0 ? point * (radius / length) : Vec2(0, radius);
}

std::vector<Collider2D*> Physics2D::HitsAt(Vec2 world) {
  std::vector<Collider2D*> hits;
  for (Collider2D* collider : LiveColliders()) {
    if (collider->OverlapsPoint(world)) hits.push_back(collider);
  }
  return hits;
}

} // namespace Engine
