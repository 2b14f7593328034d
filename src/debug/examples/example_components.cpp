#include "debug/examples/example_components.h"

#include "engine/render/particle_system.h"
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
    satellite->SetLocalPosition({i & 1 ? -1 : 1, i & 2 ? -1 : 1, i & 4 ? -1 : 1});
    m_aSatellite[i] = satellite;
  }
  const Engine::Quat left = glm::angleAxis(glm::radians(45.0f), Engine::Vec3(-1, 0, 0));
  const Engine::Quat up = glm::angleAxis(glm::radians(45.0f), Engine::Vec3(0, 1, 0));
  m_satelliteRot = left * up;
  GetObject().SetRotation(m_satelliteRot);
}

void Planet::OnLateFrame() {
  for (const Engine::Ref<Engine::Object>& satellite : m_aSatellite) {
    if (satellite) satellite->SetRotation(m_satelliteRot);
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
