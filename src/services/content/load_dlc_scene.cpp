/*
 * Loads and unloads one additive scene through a `SceneHandle` shared by the component and its
 * pending callbacks. A load runs from `LoadScene` to `OnSceneLoaded`, and a new one is possible
 * only after `UnloadScene` has led to the handle's release. That holds for a failed load too: the
 * first toggle after a failure releases the handle, and the next one loads again.
 */
#include "services/content/load_dlc_scene.h"

#include "engine/assets/addressed.h"
#include "engine/async/main_thread.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

void LoadDLCScene::ToggleLoadScene() {
  if (CanLoadScene()) {
    LoadScene();
  } else if (CanUnloadScene()) {
    UnloadScene();
  } else {
    Engine::Log::Warning("Cannot load nor unload scene at the moment, wait until scene is fully loaded");
  }
}

void LoadDLCScene::LoadScene() {
  if (!CanLoadScene()) return;
  auto handle = std::make_shared<SceneHandle>();
  // Stored before the load starts, so `CanLoadScene` is false at once and a second call returns
  // early.
  _currentHandle = handle;
  // Scenes are addressed through the catalogue like any asset; their key names the scene file.
  const auto locations = Engine::Addressed::Locate(_address);
  constexpr std::string_view folder = "Scenes/";
  const auto self = Engine::Ref<LoadDLCScene>(this);
  if (locations.empty() || !locations.front().key.starts_with(folder)) {
    Engine::MainThread::Post([self, handle] {
      if (self) self->OnSceneLoaded(handle);
    });
    return;
  }
  // The folder is cut off: `Scenes/Town` becomes `Town`.
  handle->sceneName = locations.front().key.substr(folder.size());
  Engine::Scenes::LoadAsync(handle->sceneName, Engine::LoadMode::Additive)
      .WhenDone([self, handle](Engine::Scene* scene) {
        handle->succeeded = scene != nullptr;
        if (self) self->OnSceneLoaded(handle);
      });
}

void LoadDLCScene::OnSceneLoaded(const std::shared_ptr<SceneHandle>& handle) {
  handle->done = true;
  if (handle->succeeded) {
    Engine::Log::Info("Scene Loaded: " + _address);
  } else {
    Engine::Log::Error("Failed to load Scene: " + _address);
  }
}

void LoadDLCScene::UnloadScene() {
  if (!CanUnloadScene()) return;
  const auto handle = _currentHandle;
  // A failed load left no scene to unload, so releasing the handle is enough to allow another
  // load.
  if (!handle->succeeded) {
    handle->released = true;
    OnSceneUnloaded(false);
    return;
  }
  handle->unloading = true;
  const auto self = Engine::Ref<LoadDLCScene>(this);
  const auto unloading = Engine::Scenes::UnloadAsync(handle->sceneName);
  unloading.WhenDone([self, handle, unloading](Engine::Scene*) {
    // Released whether or not the unload reported an error, so loading is possible again.
    handle->released = true;
    if (self) self->OnSceneUnloaded(unloading.Error().empty());
  });
}

void LoadDLCScene::OnSceneUnloaded(bool succeeded) {
  if (succeeded) {
    Engine::Log::Info("Scene Unloaded: " + _address);
  } else {
    Engine::Log::Error("Failed to unload Scene: " + _address);
  }
}
