#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <optional>
#include <string_view>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Quat noRotation{1, 0, 0, 0};

/// A rotation in degrees: about z, then x, then y. A positive z turns counter-clockwise on screen.
Quat FromEuler(Vec3 degrees);

/// The angles that `FromEuler` turns into this rotation.
Vec3 ToEuler(Quat rotation);

inline float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

/// Goes from `from` to `to` as `t` goes from 0 to 1, and no further.
template <class T>
T Lerp(const T& from, const T& to, float t) {
  return from + (to - from) * Clamp01(t);
}

/// Red, green, blue and straight alpha, each from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  /// Reads "#RRGGBB" or "#RRGGBBAA".
  static std::optional<Color> Parse(std::string_view text);

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  bool operator==(const Color&) const = default;
  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color x, float f) { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
};

namespace Colors {

inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};

} // namespace Colors

/// An upright rectangle; `min` is its bottom left corner.
struct Rect {
  Vec2 min{};
  Vec2 size{};

  static Rect Between(Vec2 a, Vec2 b) { return {glm::min(a, b), glm::abs(b - a)}; }

  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  bool IsEmpty() const { return size.x <= 0 || size.y <= 0; }

  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x && point.y < min.y + size.y;
  }

  Rect Intersection(const Rect& other) const {
    const Vec2 corner = glm::max(min, other.min);
    return {corner, glm::max(glm::min(Max(), other.Max()) - corner, Vec2(0))};
  }

  bool operator==(const Rect&) const = default;
};

} // namespace Engine
