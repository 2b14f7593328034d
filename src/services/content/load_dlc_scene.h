#pragma once

#include "engine/scene/component.h"
#include "engine/scene/type.h"

#include <memory>
#include <string>

/// Loads one scene of the asset package by its address, beside the scenes already open, and unloads it again. The
/// address passes the downloadable-content rewrite, so a scene published with remote content is found there.
class LoadDLCScene : public Engine::Component {
public:
  static void Describe(Engine::Type<LoadDLCScene>& type) {
    type.Field("_address", &LoadDLCScene::_address)
        .Operation("ToggleLoadScene", &LoadDLCScene::ToggleLoadScene)
        .Operation("LoadScene", &LoadDLCScene::LoadScene)
        .Operation("UnloadScene", &LoadDLCScene::UnloadScene);
  }

  void ToggleLoadScene();
  void LoadScene();
  void UnloadScene();

  bool CanLoadScene() const { return !IsValid(); }
  bool CanUnloadScene() const { return IsValid() && _currentHandle->done && !_currentHandle->unloading; }

  std::string _address;

private:
  /// A scene load of the package: valid from the start of the load until the unload releases it.
  struct SceneHandle {
    bool done = false;
    bool succeeded = false;
    bool released = false;
    /// Released only once the unload is done, so that no new load starts on a scene still going away.
    bool unloading = false;
    std::string sceneName;
  };

  bool IsValid() const { return _currentHandle && !_currentHandle->released; }
  void OnSceneLoaded(const std::shared_ptr<SceneHandle>& handle);
  void OnSceneUnloaded(bool succeeded);

  std::shared_ptr<SceneHandle> _currentHandle;
};
