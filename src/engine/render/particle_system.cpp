/*
 * Emits, moves and draws short-lived squares that face the camera. Each frame Simulate ages and
 * moves the live particles and drops the expired ones, and then, while playing, emits from the
 * bursts and the steady rate, so new particles first move in the next step. Positions are kept in
 * the object's space or in the world, as the space setting says: Emit converts world particles at
 * birth, and Draw converts local ones through ToWorld. Stop ends emission but lets live particles
 * finish, whereas disabling removes them at once.
 */
#include "engine/render/particle_system.h"

#include "engine/render/camera.h"
#include "engine/scene/time.h"

#include <numbers>

namespace Engine {

namespace {

/// The value of an evenly spaced list at `t` from 0 to 1, or `fallback` for an empty list.
template <class T>
T AlongList(const std::vector<T>& values, float t, T fallback) {
  if (values.empty()) return fallback;
  if (values.size() == 1) return values.front();
  const float at = Clamp01(t) * static_cast<float>(values.size() - 1);
  // The cap keeps index + 1 inside the list when t is 1. With three values, t = 0.75 gives at =
  // 1.5, halfway between the second and third; t = 1 gives index 1 and part 1, which is the third.
  const auto index = std::min(static_cast<size_t>(at), values.size() - 2);
  const float part = at - static_cast<float>(index);
  return values[index] + (values[index + 1] - values[index]) * part;
}

} // namespace

void ParticleSystem::OnFrame() {
  Simulate(Time::DeltaTime());
}

void ParticleSystem::OnEnable() {
  RenderComponent::OnEnable();
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  RenderComponent::OnDisable();
  playing = false;
  particles.clear();
}

void ParticleSystem::Play() {
  playing = true;
  cycleTime = 0;
  owed = 0;
  // A burst at the very start leaves at once.
  for (const Burst& burst : bursts) {
    if (burst.time <= 0) Emit(burst.count);
  }
}

void ParticleSystem::Stop() {
  playing = false;
}

Vec3 ParticleSystem::ToWorld(Vec3 point) const {
  return space == Space::Local ? GetObject().TransformPoint(point) : point;
}

void ParticleSystem::Emit(int count) {
  const Mat4& toWorld = GetObject().WorldMatrix();
  for (int index = 0; index < count && static_cast<int>(particles.size()) < maxParticles; ++index) {
    // The spread is centred on 90 degrees, straight up: an angle of 60 gives directions from 60 to
    // 120 degrees.
    const float turn = (random.Range(-0.5f, 0.5f) * angle + 90) * std::numbers::pi_v<float> / 180;
    const Vec3 direction{std::cos(turn), std::sin(turn), 0};
    // The square root spreads births evenly over the area; without it they would crowd towards the
    // centre.
    const float distance = radius * std::sqrt(random.Value());
    // The floor under the lifetime keeps Draw from dividing an age by zero.
    Particle particle{.position = direction * distance,
                      .velocity = direction * speed.Pick(random),
                      .lifetime = std::max(lifetime.Pick(random), 1e-4f),
                      .size = size.Pick(random),
                      .rotation = rotation.Pick(random)};
    // The velocity is turned and scaled by the object but, with 0 as fourth component, not shifted
    // by its position.
    if (space == Space::World) {
      particle.position = Vec3(toWorld * Vec4(particle.position, 1));
      particle.velocity = Vec3(toWorld * Vec4(particle.velocity, 0));
    }
    particles.push_back(particle);
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;
  // Gravity pulls down the world; in the object's space it pulls along the world's down seen from there.
  Vec3 pull{0, -9.81f * gravity, 0};
  if (space == Space::Local && gravity != 0) pull = Vec3(glm::inverse(GetObject().WorldMatrix()) * Vec4(pull, 0));
  for (Particle& particle : particles) {
    particle.age += seconds;
    particle.velocity += pull * seconds;
    particle.position += particle.velocity * seconds;
  }
  std::erase_if(particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

  if (!playing) return;
  const float before = cycleTime;
  cycleTime += seconds;
  for (const Burst& burst : bursts) {
    // The open lower bound lets a burst on the edge between two steps fire once. Bursts at time 0
    // never pass this test, so Play and the loop's restart emit them.
    if (burst.time > before && burst.time <= cycleTime) Emit(burst.count);
  }
  owed += rate * seconds;
  // Whole particles leave now and the fraction waits: at a rate of 25 and steps of 0.1 seconds,
  // 2.5 are owed and 2 leave, then 3 are owed and 3 leave.
  const int due = static_cast<int>(owed);
  owed -= static_cast<float>(due);
  Emit(due);
  if (cycleTime >= duration) {
    if (looping) {
      cycleTime = 0;
      for (const Burst& burst : bursts) {
        if (burst.time <= 0) Emit(burst.count);
      }
    } else {
      playing = false;
    }
  }
}

void ParticleSystem::Draw(DrawList& list, const View& view) const {
  if (particles.empty()) return;
  const Vec3 right = view.camera ? view.camera->Right() : Vec3(1, 0, 0);
  const Vec3 up = view.camera ? view.camera->Up() : Vec3(0, 1, 0);
  // ToWorld scales local positions but not particle sizes, so the size takes the object's scale
  // here, from its x axis alone.
  const float scale = space == Space::Local ? GetObject().LossyScale().x : 1.0f;
  DrawItem item = StartItem();
  if (sprite) item.texture = sprite->texture;
  item.additive = additive;
  const Vec2 uvMin = sprite ? sprite->UvMin() : Vec2(0);
  const Vec2 uvMax = sprite ? sprite->UvMax() : Vec2(1);
  for (const Particle& particle : particles) {
    // Stays below 1, since Simulate has already removed particles that reached their lifetime.
    const float life = particle.age / particle.lifetime;
    const float half = particle.size * AlongList(sizeOverLife, life, 1.0f) * scale * 0.5f;
    const Color tint = color * AlongList(colorOverLife, life, Colors::white);
    const float turn = particle.rotation * std::numbers::pi_v<float> / 180;
    // Turns the camera's right and up within the screen plane: at 90 degrees across points up and
    // along points left.
    const Vec3 across = (right * std::cos(turn) + up * std::sin(turn)) * half;
    const Vec3 along = (up * std::cos(turn) - right * std::sin(turn)) * half;
    const Vec3 centre = ToWorld(particle.position);
    item.vertices.push_back({centre - across - along, {uvMin.x, uvMin.y}, tint});
    item.vertices.push_back({centre + across - along, {uvMax.x, uvMin.y}, tint});
    item.vertices.push_back({centre + across + along, {uvMax.x, uvMax.y}, tint});
    item.vertices.push_back({centre - across + along, {uvMin.x, uvMax.y}, tint});
  }
  list.Add(std::move(item));
}

} // namespace Engine
