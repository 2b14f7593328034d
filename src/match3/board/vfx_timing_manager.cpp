/*
 * Registers the first component created as the shared tuning and has later ones destroy their own
 * object; a static default-constructed record serves code that runs without one.
 */
#include "match3/board/vfx_timing_manager.h"

#include "engine/scene/scene.h"

namespace Tessellary::Game::Common {

void VFXTimingManager::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
}

void VFXTimingManager::RunCameraShake() const {
  if (cameraShake) cameraShake->Shake(twoBombCameraShakeTime, twoBombCameraShakeIntensity);
}

const VFXTimingManager& VFXTimingManager::Defaults() {
  static const VFXTimingManager defaults;
  return defaults;
}

} // namespace Tessellary::Game::Common
