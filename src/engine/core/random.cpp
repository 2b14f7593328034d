/*
 * Draws random numbers from generators of one's own or from a shared one behind a mutex. The
 * functions in `Random` reach the shared state through `WithSharedChance`, which holds the lock
 * for the whole draw. `SecureBytes` and `Uuid` bypass it and ask the operating system.
 */
#include "engine/core/random.h"

#include "engine/core/format.h"

#include <unistd.h>

#include <mutex>

namespace Engine {

namespace {

struct SharedChance {
  std::mutex mutex;
  // Seeds come from a stream of their own, so making a `RandomGenerator` does not shift the shared
  // draws. It is declared before `generator`, which takes its first seed from it.
  std::mt19937_64 seeds{std::random_device()()};
  RandomGenerator generator{seeds()};
};

SharedChance& TheSharedChance() {
  static auto& chance = *new SharedChance;
  return chance;
}

template <class Draw>
auto WithSharedChance(Draw draw) {
  SharedChance& chance = TheSharedChance();
  const std::lock_guard lock(chance.mutex);
  return draw(chance);
}

} // namespace

RandomGenerator::RandomGenerator() : bits(WithSharedChance([](SharedChance& chance) { return chance.seeds(); })) {}

int RandomGenerator::Range(int min, int max) {
  // The distribution includes both ends, hence `max - 1`.
  return min < max ? std::uniform_int_distribution(min, max - 1)(bits) : min;
}

float RandomGenerator::Value() {
  // A float holds 24-bit integers exactly, so the top draw, 16777215, divides to exactly 1.
  constexpr uint64_t steps = (1 << 24) - 1;
  return static_cast<float>(bits() & steps) / steps;
}

Vec3 RandomGenerator::InsideUnitSphere() {
  while (true) {
    const Vec3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Points in the cube's corners are drawn again, which keeps the sphere evenly filled; about
    // half are kept.
    if (glm::dot(point, point) <= 1) return point;
  }
}

namespace Random {

void Seed(uint64_t seed) {
  WithSharedChance([seed](SharedChance& chance) {
    chance.seeds.seed(seed);
    // The seed is passed in because the default constructor would lock the mutex already held
    // here.
    chance.generator = RandomGenerator(chance.seeds());
  });
}

int Range(int min, int max) {
  return WithSharedChance([=](SharedChance& chance) { return chance.generator.Range(min, max); });
}

float Range(float min, float max) {
  return WithSharedChance([=](SharedChance& chance) { return chance.generator.Range(min, max); });
}

float Value() {
  return WithSharedChance([](SharedChance& chance) { return chance.generator.Value(); });
}

Vec3 InsideUnitSphere() {
  return WithSharedChance([](SharedChance& chance) { return chance.generator.InsideUnitSphere(); });
}

std::string SecureBytes(size_t count) {
  // `getentropy` refuses more than 256 bytes a call, so 600 are fetched as 256, 256 and 88.
  constexpr size_t mostAtOnce = 256;
  std::string bytes(count, '\0');
  for (size_t done = 0; done < count; done += mostAtOnce) {
    if (getentropy(bytes.data() + done, std::min(mostAtOnce, count - done)) != 0) {
      throw IoError("The operating system gave no random bytes.");
    }
  }
  return bytes;
}

std::string Uuid() {
  std::string bytes = SecureBytes(16);
  // Sets the version, 4, and on the next line the variant: 0xFF becomes 0x4F here and 0xBF there.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);

  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += Format("{0:02x}", static_cast<unsigned>(bytes[i] & 0xFF));
  }
  return text;
}

} // namespace Random

} // namespace Engine
