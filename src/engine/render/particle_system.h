#pragma once

#include "engine/core/random.h"
#include "engine/render/render_component.h"
#include "engine/render/sprite.h"

#include <memory>
#include <vector>

namespace Engine {

/// A number drawn at random from `min` to `max`. Content writes one number, or [min, max].
struct Range {
  float min = 0;
  float max = 0;

  float Pick(RandomGenerator& random) const { return min == max ? min : random.Range(min, max); }
};

template <>
struct Codec<Range> : PlainCodec<Range> {
  static void Read(const Json& value, Range& field, LoadContext& context) {
    if (value.is_number()) {
      field.min = field.max = value.get<float>();
      return;
    }
    float numbers[2];
    Detail::ReadFloats(value, numbers, 2, context);
    field = {numbers[0], numbers[1]};
  }
};

/// Sparks, smoke and confetti: particles emitted in bursts and over time, each living a while, moving at a speed
/// in a direction within `angle` degrees around the object's up (360: all around) from within `radius`, pulled down
/// by `gravity` (in units of 9.81 per second squared), its size and colour following lists over its life. They move
/// with the object (`Local`) or stay where they were emitted (`World`). Drawn as squares of `sprite`, facing the
/// camera. Switching the object off ends its particles, so that a pooled effect starts afresh.
class ParticleSystem : public RenderComponent {
public:
  enum class Space { Local, World };

  /// `count` particles at `time` seconds into each cycle.
  struct Burst {
    float time = 0;
    int count = 1;

    static void Describe(Fields<Burst>& fields) { fields.Field("time", &Burst::time).Field("count", &Burst::count); }
  };

  static void Describe(Type<ParticleSystem>& type) {
    type.Extends<RenderComponent>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnEnable", &ParticleSystem::playOnEnable)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("speed", &ParticleSystem::speed)
        .Field("size", &ParticleSystem::size)
        .Field("rotation", &ParticleSystem::rotation)
        .Field("color", &ParticleSystem::color)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("space", &ParticleSystem::space)
        .Field("rate", &ParticleSystem::rate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("angle", &ParticleSystem::angle)
        .Field("radius", &ParticleSystem::radius)
        .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Field("colorOverLife", &ParticleSystem::colorOverLife)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("additive", &ParticleSystem::additive)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear);
  }

  /// Starts a new cycle of emission; particles already alive go on.
  void Play();
  /// Stops emitting; particles already alive live out their lives.
  void Stop();
  /// Removes every particle.
  void Clear() { particles.clear(); }
  /// Emits `count` particles at once.
  void Emit(int count);

  bool IsPlaying() const { return playing; }
  /// Playing, or with particles still alive.
  bool IsAlive() const { return playing || !particles.empty(); }
  int ParticleCount() const { return static_cast<int>(particles.size()); }

  /// Moves the simulation on by `seconds`; the loop does so each frame with the scaled frame time.
  void Simulate(float seconds);

  void Draw(DrawList& list, const View& view) const override;

protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

private:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
  };

  Vec3 ToWorld(Vec3 point) const;

  float duration = 1;
  bool looping = true;
  bool playOnEnable = true;
  Range lifetime{1, 1};
  Range speed{1, 1};
  Range size{0.2f, 0.2f};
  Range rotation{0, 0};
  Color color = Colors::white;
  float gravity = 0;
  Space space = Space::Local;
  float rate = 0;
  std::vector<Burst> bursts;
  int maxParticles = 1000;
  float angle = 360;
  float radius = 0;
  std::vector<float> sizeOverLife;
  std::vector<Color> colorOverLife;
  std::shared_ptr<const Sprite> sprite;
  bool additive = false;

  bool playing = false;
  float cycleTime = 0;
  float owed = 0;
  std::vector<Particle> particles;
  RandomGenerator random;
};

} // namespace Engine
