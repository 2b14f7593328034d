/*
 * Small demonstration behaviours, driven by the engine's start and frame callbacks. Balls share a
 * static side and count: starting one flips the side and raises the count, and `Reset` turns the
 * count into a lifetime. Components that a behaviour relies on are fetched through `Needed`, which
 * throws instead of returning null.
 */
#include "debug/examples/example_components.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/type_name.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/squash_and_stretch.h"
#include "engine/scene/loader.h"
#include "engine/scene/time.h"

#include <glm/gtc/quaternion.hpp>

void RotateObject::OnFrame() {
  Engine::Object& object = GetObject();
  object.SetLocalRotation(object.LocalRotation() * Engine::FromEuler(_rotation));
}

void Planet::OnStart() {
  for (int i = 0; i < 8; ++i) {
    const Engine::Ref<Engine::Object> satellite = Engine::Instantiate(*m_satellite, &GetObject());
    satellite->SetName("Satellite" + std::to_string(i));
    // The three low bits of `i` pick the signs of x, y and z: 5, binary 101, gives (-1, 1, -1).
    satellite->SetLocalPosition({i & 1 ? -1 : 1, i & 2 ? -1 : 1, i & 4 ? -1 : 1});
    m_aSatellite[i] = satellite;
  }
  const Engine::Quat left = glm::angleAxis(glm::radians(45.0f), Engine::Vec3(-1, 0, 0));
  const Engine::Quat up = glm::angleAxis(glm::radians(45.0f), Engine::Vec3(0, 1, 0));
  m_satelliteRot = left * up;
  GetObject().SetRotation(m_satelliteRot);
}

void Planet::OnLateFrame() {
  // Satellites are children and inherit the planet's turning, so their world rotation is written
  // again each frame.
  for (const Engine::Ref<Engine::Object>& satellite : m_aSatellite) {
    if (satellite) satellite->SetRotation(m_satelliteRot);
  }
}

namespace {

/// The component of type `T` on the object, which the example cannot do without.
template <class T>
T& Needed(const Engine::Component& example) {
  if (T* found = example.GetObject().template GetComponent<T>()) return *found;
  throw Engine::NullReference(Engine::Format("{0} on \"{1}\" found no {2} on its object.",
                                             Engine::ShortTypeName(typeid(example)), example.GetObject().Name(),
                                             Engine::ShortTypeName(typeid(T))));
}

} // namespace

void MouseDragObject::OnFrame() {
  if (!Engine::Input::IsKeyDown(Engine::Input::Key::Space)) return;
  auto& effect = Needed<Engine::SquashAndStretch>(*this);
  effect.SetStretchEnabled(!effect.StretchEnabled());
}

void BouncingObjectSpawner::OnStart() {
  for (int ball = 0; ball < count; ++ball)
    Engine::Instantiate(*BouncingBall);
}

void BouncingObject::OnStart() {
  m_direction = s_direction;
  s_direction = -s_direction;
  // Raised before `Reset`, which reads it: the first ball gets 0.3 seconds, not 0.
  ++s_count;
  Reset();
  // Overrides the side position from `Reset`, so only the first throw starts anywhere across the
  // width.
  GetObject().SetPosition({chance.Range(-14.0f, 14.0f), chance.Range(3.0f, 5.0f), chance.Range(-6.0f, 1.0f)});
}

void BouncingObject::Reset() {
  Engine::Object& object = GetObject();
  object.SetPosition({m_direction * 14.0f, chance.Range(3.0f, 5.0f), chance.Range(-6.0f, 1.0f)});
  m_scale = chance.Range(0.3f, 1.0f);
  object.SetLocalScale(Engine::Vec3(m_scale));
  Needed<Engine::RigidBody2D>(*this).SetVelocity({-m_direction * chance.Range(6.0f, 8.0f), chance.Range(-1.0f, 3.0f)});
  // The shared count is read at every throw, so once 24 balls have started, any new throw lasts
  // 7.2 seconds.
  m_life = s_count * 0.3f;
}

void BouncingObject::OnFrame() {
  m_life -= Engine::Time::DeltaTime();
  // At 0.25 seconds left, a ball of scale 0.8 is drawn at 0.2. Below zero the scale turns
  // negative, but `Reset` replaces it in the same call.
  if (m_life < 1) GetObject().SetLocalScale(Engine::Vec3(m_scale * m_life));
  if (m_life < 0) Reset();
  if (Engine::Input::IsKeyDown(Engine::Input::Key::Space)) {
    auto& effect = Needed<Engine::SquashAndStretch>(*this);
    effect.SetSquashEnabled(!effect.SquashEnabled());
    // Reads the squash just switched, so both end up equal even if they differed before.
    effect.SetStretchEnabled(effect.SquashEnabled());
  }
}

void VFXTest::Reset() {
  for (Engine::ParticleSystem* system : particleEffect->GetComponentsInChildren<Engine::ParticleSystem>(true))
    system->Stop();
  tileAnimator->SetTrigger("Reset");
}

void VFXTest::DoTest() {
  Engine::Time::SetScale(timeScaleValue);
  for (Engine::ParticleSystem* system : particleEffect->GetComponentsInChildren<Engine::ParticleSystem>(true))
    system->Play();
  tileAnimator->SetTrigger("Kill");
}
