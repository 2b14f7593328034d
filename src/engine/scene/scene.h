#pragma once

#include "engine/core/ref.h"
#include "engine/scene/object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// A tree of objects loaded from a scene file, or made empty. Scenes are loaded beside each other, or alone.
class Scene final : public Tracked {
public:
  explicit Scene(std::string name) : name(std::move(name)) {}
  ~Scene() override;

  const std::string& Name() const { return name; }
  const std::vector<std::unique_ptr<Object>>& Roots() const { return roots; }
  bool IsLoaded() const { return loaded; }

  /// Makes an object at the root of this scene; it stays inactive until `Activate` if the scene is not loaded yet.
  Object& NewRoot(std::string objectName);

private:
  friend class ObjectAccess;

  std::string name;
  std::vector<std::unique_ptr<Object>> roots;
  bool loaded = false;
};

enum class LoadMode { Single, Additive };

/// An asynchronous scene load or unload, done at the end of a frame.
class SceneOperation {
public:
  bool IsDone() const { return state->done; }
  /// The scene that was loaded; null until done, or if the load failed.
  Scene* GetScene() const { return state->scene.Get(); }
  /// Set when the load failed.
  const std::string& Error() const { return state->error; }
  /// Called once when done, at once if it is done already.
  void WhenDone(std::function<void(Scene*)> callback) const;

  struct State {
    bool done = false;
    Ref<Scene> scene;
    std::string error;
    std::vector<std::function<void(Scene*)>> callbacks;
  };

  explicit SceneOperation(std::shared_ptr<State> state) : state(std::move(state)) {}

private:
  std::shared_ptr<State> state;
};

/// The loaded scenes. Main thread only.
namespace Scenes {

/// Loads "Scenes/<name>" now. Single ends every other scene but the one of objects kept across loads. Throws
/// `FormatError` naming the file and the place when the scene cannot be loaded; nothing is changed then.
Scene& Load(const std::string& name, LoadMode mode = LoadMode::Single);

/// The same at the end of the frame. A failure is logged and reported by the operation.
SceneOperation LoadAsync(const std::string& name, LoadMode mode = LoadMode::Additive);

/// Ends a loaded scene at the end of the frame.
SceneOperation UnloadAsync(const std::string& name);

/// Makes an empty scene, loaded beside the others.
Scene& Create(const std::string& name);

/// The scene that new objects go to: the first loaded, unless set.
Scene* Active();
void SetActive(Scene& scene);

Scene* Find(std::string_view name);
std::vector<Scene*> Loaded();

/// Moves a root object (or the root of the object's tree) to the scene that no load ends.
void KeepAcrossLoads(Object& object);

/// Ends every scene at once, as when the loop stops.
void UnloadAll();

/// Called by the loop at the end of each frame: the asynchronous loads and unloads.
void RunPending();

} // namespace Scenes

} // namespace Engine
