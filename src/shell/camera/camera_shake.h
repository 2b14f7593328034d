#pragma once

#include "engine/motion/easing.h"
#include "engine/render/camera.h"
#include "engine/scene/type.h"

/// Shakes its camera, easing the shake out.
class CameraShake : public Engine::Component {
public:
  static void Describe(Engine::Type<CameraShake>& type) {
    type.Field("shakingFunction", &CameraShake::shakingFunction);
  }

  void Shake(float shakeTime, float shakeIntensity);

  Engine::Ease shakingFunction = Engine::Ease::EaseOutCubic;
  Engine::Ref<Engine::Camera> camera;
  float currentShakeIntensity = 0;

protected:
  void OnCreate() override { camera = GetComponent<Engine::Camera>(); }
  void OnLateFrame() override;

private:
  Engine::Routine StartShakeAsync(float shakeTime, float shakeIntensity);
};

/// Layers of a camera's culling mask, by number or by name. An unknown name is layer -1, which acts on bit 31.
namespace CameraCulling {

void LayerCullingShow(Engine::Camera& camera, int layerMask);
void LayerCullingShow(Engine::Camera& camera, const std::string& layer);
void LayerCullingHide(Engine::Camera& camera, int layerMask);
void LayerCullingHide(Engine::Camera& camera, const std::string& layer);
void LayerCullingToggle(Engine::Camera& camera, int layerMask);
void LayerCullingToggle(Engine::Camera& camera, const std::string& layer);
bool LayerCullingIncludes(const Engine::Camera& camera, int layerMask);
bool LayerCullingIncludes(const Engine::Camera& camera, const std::string& layer);
void LayerCullingToggle(Engine::Camera& camera, int layerMask, bool isOn);
void LayerCullingToggle(Engine::Camera& camera, const std::string& layer, bool isOn);

} // namespace CameraCulling
