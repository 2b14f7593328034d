#pragma once

#include "engine/animation/animator.h"
#include "engine/core/math.h"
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
