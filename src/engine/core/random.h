#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <random>
#include <string>

namespace Engine {

/// A stream of chance of one's own, so that sparks or retry pauses do not change how a seeded game plays.
class RandomGenerator {
public:
  /// Seeded by chance, or repeatably once `Random::Seed` has been called.
  RandomGenerator();
  explicit RandomGenerator(uint64_t seed) : bits(seed) {}

  /// From `min` up to but not including `max`; `min` if there is no such number.
  int Range(int min, int max);

  /// From `min` to `max`, both included.
  float Range(float min, float max) { return min + (max - min) * Value(); }

  /// From 0 to 1, both included.
  float Value();

  Vec3 InsideUnitSphere();

private:
  std::mt19937_64 bits;
};

/// The game's shared generator. Safe on any thread.
namespace Random {

/// Makes this generator, and every `RandomGenerator` made later, repeatable.
void Seed(uint64_t seed);

int Range(int min, int max);
float Range(float min, float max);
float Value();
Vec3 InsideUnitSphere();

/// Unpredictable bytes from the operating system, whatever the seed.
std::string SecureBytes(size_t count);

/// A version-4 UUID in lower case with hyphens, whatever the seed.
std::string Uuid();

} // namespace Random

} // namespace Engine
