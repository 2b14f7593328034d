#pragma once

#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/scene/type.h"

#include <array>

/// Turns its object by the same angles every frame, about its own axes.
class RotateObject : public Engine::Component {
public:
  static void Describe(Engine::Type<RotateObject>& type) { type.Field("_rotation", &RotateObject::_rotation); }

protected:
  void OnFrame() override;

private:
  /// Euler angles in degrees, a frame.
  Engine::Vec3 _rotation{0};
};

/// Eight satellites on the corners of a cube of side 2 around the planet, which keep their own orientation however
/// the planet turns.
class Planet : public Engine::Component {
public:
  static void Describe(Engine::Type<Planet>& type) { type.Field("m_satellite", &Planet::m_satellite); }

  const std::array<Engine::Ref<Engine::Object>, 8>& Satellites() const { return m_aSatellite; }

protected:
  void OnStart() override;
  void OnLateFrame() override;

private:
  Engine::Ref<Engine::Object> m_satellite;
  std::array<Engine::Ref<Engine::Object>, 8> m_aSatellite;
  Engine::Quat m_satelliteRot = Engine::noRotation;
};

/// Switches the stretch of the squash-and-stretch effect on its object on and off with the space key.
class MouseDragObject : public Engine::Component {
public:
  static void Describe(Engine::Type<MouseDragObject>&) {}

protected:
  void OnFrame() override;
};

/// Sends 24 bouncing balls on their way when it starts.
class BouncingObjectSpawner : public Engine::Component {
public:
  static void Describe(Engine::Type<BouncingObjectSpawner>& type) {
    type.Field("BouncingBall", &BouncingObjectSpawner::BouncingBall);
  }

  static constexpr int count = 24;

protected:
  void OnStart() override;

private:
  /// Copied as it is, each copy at the template's own place and without a parent.
  Engine::Ref<Engine::Object> BouncingBall;
};

/// A ball that is thrown in from one side or the other, bounces on the floor and shrinks away during its last second,
/// to be thrown in again. Balls alternate between the two sides, and each lives longer than the one before it, by as
/// many times 0.3 seconds as balls have started. The space key switches its squash and stretch on and off together.
/// Needs a rigid body and the squash-and-stretch effect on its object.
class BouncingObject : public Engine::Component {
public:
  static void Describe(Engine::Type<BouncingObject>&) {}

  /// Back at its side, at a new size, thrown again, with a new life.
  void Reset();

  /// The balls that have started so far, in the whole run.
  static int Count() { return s_count; }
  /// +1 for a ball thrown from the right towards the left, -1 for the other way.
  int Direction() const { return m_direction; }
  /// Seconds until it is thrown again.
  float Life() const { return m_life; }
  float Scale() const { return m_scale; }

protected:
  void OnStart() override;
  void OnFrame() override;

private:
  /// The side of the next ball to start.
  static inline int s_direction = 1;
  static inline int s_count = 0;

  int m_direction = 1;
  float m_scale = 1;
  float m_life = 0;
  Engine::RandomGenerator chance;
};

/// Plays a particle effect and an animator's "Kill" at a chosen game speed, and resets both; its scene's controls
/// call the two.
class VFXTest : public Engine::Component {
public:
  static void Describe(Engine::Type<VFXTest>& type) {
    type.Field("particleEffect", &VFXTest::particleEffect)
        .Field("tileAnimator", &VFXTest::tileAnimator)
        .Field("timeScaleValue", &VFXTest::timeScaleValue)
        .Operation("Reset", &VFXTest::Reset)
        .Operation("DoTest", &VFXTest::DoTest);
  }

  void Reset();
  /// Leaves the game speed changed; `Reset` does not restore it.
  void DoTest();

  Engine::Ref<Engine::Object> particleEffect;
  Engine::Ref<Engine::Animator> tileAnimator;
  float timeScaleValue = 1;
};
