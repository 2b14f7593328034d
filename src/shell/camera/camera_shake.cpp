/*
 * Shakes a camera at random with a fading strength, and edits culling masks. Shake starts a
 * routine that writes currentShakeIntensity frame by frame; OnLateFrame reads it to displace the
 * camera, and the end of the routine sets the rest pose. The CameraCulling functions are
 * independent of this: the overloads that take a name turn it into a one-bit mask and call those
 * that take a mask.
 */
#include "shell/camera/camera_shake.h"

#include "engine/core/random.h"
#include "engine/render/layers.h"
#include "engine/scene/time.h"

void CameraShake::Shake(float shakeTime, float shakeIntensity) {
  StartRoutine(StartShakeAsync(shakeTime, shakeIntensity));
}

void CameraShake::OnLateFrame() {
  if (currentShakeIntensity <= 0.005f || !camera) return;
  const float intensity = currentShakeIntensity;
  Engine::Object& object = camera->GetObject();
  const Engine::Vec3 offset = Engine::Random::InsideUnitSphere();
  // The offset adds to the current position, so displacements build up during a shake, while the
  // turn below replaces the rotation.
  object.SetLocalPosition(object.LocalPosition() +
                          Engine::Vec3(offset.x * intensity, offset.y * intensity, offset.z * intensity * 0.1f));
  const Engine::Vec3 turn = Engine::Random::InsideUnitSphere();
  object.SetLocalEulerAngles({turn.x * intensity * 0.5f, turn.y * intensity * 0.5f, turn.z * intensity * 0.25f});
}

Engine::Routine CameraShake::StartShakeAsync(float shakeTime, float shakeIntensity) {
  const auto curve = Engine::Easing::Of(shakingFunction);
  // A shakeTime of 0 or less skips the loop, and with it the division, and goes straight to the
  // reset.
  for (float counter = 0; counter < shakeTime; counter += Engine::Time::DeltaTime()) {
    currentShakeIntensity = curve ? curve(shakeIntensity, 0, counter / shakeTime) : 0;
    co_await Engine::NextFrame();
  }
  currentShakeIntensity = 0;
  if (camera) {
    // The rest pose is fixed; it is not the pose the camera had before the shake.
    camera->GetObject().SetLocalPosition({0, 0, -10});
    camera->GetObject().SetLocalRotation(Engine::noRotation);
  }
}

namespace CameraCulling {

namespace {

int Bits(const std::string& layer) {
  // Layer 5 gives 1 << 5 = 32. The & 31 keeps the shift within the mask's 32 bits, as a wider one
  // is undefined, and turns -1 into 31.
  return static_cast<int>(1u << (static_cast<unsigned>(Engine::Layers::IndexOf(layer)) & 31u));
}

} // namespace

void LayerCullingShow(Engine::Camera& camera, int layerMask) {
  camera.SetCullingMask(camera.CullingMask() | layerMask);
}

void LayerCullingShow(Engine::Camera& camera, const std::string& layer) {
  LayerCullingShow(camera, Bits(layer));
}

void LayerCullingHide(Engine::Camera& camera, int layerMask) {
  camera.SetCullingMask(camera.CullingMask() & ~layerMask);
}

void LayerCullingHide(Engine::Camera& camera, const std::string& layer) {
  LayerCullingHide(camera, Bits(layer));
}

void LayerCullingToggle(Engine::Camera& camera, int layerMask) {
  camera.SetCullingMask(camera.CullingMask() ^ layerMask);
}

void LayerCullingToggle(Engine::Camera& camera, const std::string& layer) {
  LayerCullingToggle(camera, Bits(layer));
}

bool LayerCullingIncludes(const Engine::Camera& camera, int layerMask) {
  return static_cast<int32_t>(static_cast<uint32_t>(layerMask) & static_cast<uint32_t>(camera.CullingMask())) > 0;
}

bool LayerCullingIncludes(const Engine::Camera& camera, const std::string& layer) {
  return LayerCullingIncludes(camera, Bits(layer));
}

void LayerCullingToggle(Engine::Camera& camera, int layerMask, bool isOn) {
  // Decided for the mask as a whole: with culling mask 4, turning 6 on changes nothing, since 4 is
  // shared, and turning 6 off leaves 0.
  const bool included = LayerCullingIncludes(camera, layerMask);
  if (isOn && !included) LayerCullingShow(camera, layerMask);
  if (!isOn && included) LayerCullingHide(camera, layerMask);
}

void LayerCullingToggle(Engine::Camera& camera, const std::string& layer, bool isOn) {
  LayerCullingToggle(camera, Bits(layer), isOn);
}

} // namespace CameraCulling
