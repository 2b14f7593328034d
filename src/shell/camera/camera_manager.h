#pragma once

#include "engine/render/camera.h"

#include <memory>

namespace Managers {

/// The main scene's camera and event system, which the level bridge and the story switch off and on.
class CameraManager {
public:
  static inline std::unique_ptr<CameraManager> instance;

  Engine::Ref<Engine::Camera> MainSceneGameCamera;
  Engine::Ref<Engine::Component> MainSceneAudioListener;
  Engine::Ref<Engine::Component> MainSceneEventSystem;
};

} // namespace Managers
