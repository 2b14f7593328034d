/*
 * Keeps the loaded scenes, the active one and a queue of asynchronous operations. Load builds a
 * scene completely before it touches the list, then ends the others if asked to, and activates the
 * new roots last. LoadAsync and UnloadAsync only queue; RunPending later does the work through the
 * same Load and Remove, and reports through a state shared with the caller's SceneOperation. A
 * removed scene is held until the end of the frame.
 */
#include "engine/scene/scene.h"

#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/object_access.h"
#include "engine/scene/type.h"

#include <algorithm>

namespace Engine {

namespace {

// The scene of kept objects is recognised by this name alone, in Load, Remove and KeepAcrossLoads.
constexpr const char* keptSceneName = "KeptAcrossLoads";

struct PendingOperation {
  enum class Kind { Load, Unload } kind;
  std::string name;
  LoadMode mode;
  std::shared_ptr<SceneOperation::State> state;
};

struct SceneList {
  std::vector<std::unique_ptr<Scene>> loaded;
  Scene* active = nullptr;
  std::vector<PendingOperation> pending;
};

SceneList& TheSceneList() {
  static auto& list = *new SceneList;
  return list;
}

void Finish(SceneOperation::State& state, Scene* scene, std::string error) {
  // The result is in place before the callbacks run, so one that calls WhenDone again is answered
  // at once instead of being added to a list already taken.
  state.done = true;
  state.scene = scene;
  state.error = std::move(error);
  for (const auto& callback : std::exchange(state.callbacks, {}))
    Log::Guarded([&] { callback(scene); });
}

void EndScene(Scene& scene) {
  // Each root ends in turn; a callback may add roots, which end with it.
  auto& roots = ObjectAccess::Roots(scene);
  while (!roots.empty()) {
    Object& root = *roots.back();
    ObjectAccess::DestroyNow(root);
    // Popped only if this root is still the last, so that a root added by a callback is not
    // dropped before it has ended.
    if (!roots.empty() && roots.back().get() == &root) roots.pop_back();
  }
  ObjectAccess::SetLoaded(scene, false);
}

void Remove(Scene& scene) {
  SceneList& list = TheSceneList();
  EndScene(scene);
  // Looked up only after the scene has ended, because callbacks may have changed the list, or
  // removed this scene already.
  const auto at = std::ranges::find_if(list.loaded, [&](const auto& each) { return each.get() == &scene; });
  if (at == list.loaded.end()) return;
  std::unique_ptr<Scene> ended = std::move(*at);
  list.loaded.erase(at);
  Destruction::KeepUntilFrameEnd(std::shared_ptr<Scene>(std::move(ended)));
  if (list.active == &scene) {
    list.active = nullptr;
    // The first remaining scene takes over, but not the one of kept objects; with no other left,
    // none is active.
    for (const auto& each : list.loaded) {
      if (each->Name() != keptSceneName) {
        list.active = each.get();
        break;
      }
    }
  }
}

} // namespace

Scene::~Scene() {
  // Cleared here, while the other members still exist, as objects may reach their scene when they
  // are destroyed.
  roots.clear();
}

Object& Scene::NewRoot(std::string objectName) {
  std::unique_ptr<Object> object = ObjectAccess::New(std::move(objectName));
  Object& made = *object;
  ObjectAccess::AddRoot(*this, std::move(object));
  if (loaded) ObjectAccess::Activate(made);
  return made;
}

void SceneOperation::WhenDone(std::function<void(Scene*)> callback) const {
  if (state->done) {
    callback(state->scene.Get());
  } else {
    state->callbacks.push_back(std::move(callback));
  }
}

namespace Scenes {

Scene& Load(const std::string& name, LoadMode mode) {
  const std::string key = "Scenes/" + name;
  const Json file = Loader::ReadFile(key, "scene");
  auto scene = std::make_unique<Scene>(name);
  LoadContext context(key + ".json");
  Loader::BuildScene(file, *scene, context);

  SceneList& list = TheSceneList();
  if (mode == LoadMode::Single) {
    // Collected first, since Remove erases from the list that is being walked.
    std::vector<Scene*> others;
    for (const auto& each : list.loaded) {
      if (each->Name() != keptSceneName) others.push_back(each.get());
    }
    for (Scene* other : others)
      Remove(*other);
  }
  Scene& added = *list.loaded.emplace_back(std::move(scene));
  if (!list.active || mode == LoadMode::Single) list.active = &added;
  ObjectAccess::SetLoaded(added, true);
  // Roots made while activating are activated as they are made.
  std::vector<Ref<Object>> roots;
  for (const auto& root : added.Roots())
    roots.emplace_back(root.get());
  for (const Ref<Object>& root : roots) {
    // Activating one root may destroy a later one, which then reads as null and is skipped.
    if (Object* live = root.Get()) ObjectAccess::Activate(*live);
  }
  return added;
}

SceneOperation LoadAsync(const std::string& name, LoadMode mode) {
  auto state = std::make_shared<SceneOperation::State>();
  TheSceneList().pending.push_back({PendingOperation::Kind::Load, name, mode, state});
  return SceneOperation(state);
}

SceneOperation UnloadAsync(const std::string& name) {
  auto state = std::make_shared<SceneOperation::State>();
  // The name is looked up when the operation runs, so a load queued earlier in the same frame can
  // be unloaded by it. The mode is not read for an unload.
  TheSceneList().pending.push_back({PendingOperation::Kind::Unload, name, LoadMode::Additive, state});
  return SceneOperation(state);
}

Scene& Create(const std::string& name) {
  SceneList& list = TheSceneList();
  Scene& made = *list.loaded.emplace_back(std::make_unique<Scene>(name));
  ObjectAccess::SetLoaded(made, true);
  if (!list.active && name != keptSceneName) list.active = &made;
  return made;
}

Scene* Active() {
  return TheSceneList().active;
}

void SetActive(Scene& scene) {
  TheSceneList().active = &scene;
}

// Names may repeat; the scene loaded first is found.
Scene* Find(std::string_view name) {
  for (const auto& scene : TheSceneList().loaded) {
    if (scene->Name() == name) return scene.get();
  }
  return nullptr;
}

std::vector<Scene*> Loaded() {
  std::vector<Scene*> scenes;
  for (const auto& scene : TheSceneList().loaded)
    scenes.push_back(scene.get());
  return scenes;
}

void KeepAcrossLoads(Object& object) {
  Object& root = object.Root();
  if (root.IsTemplate() || (root.GetScene() && root.GetScene()->Name() == keptSceneName)) return;
  Scene* kept = Find(keptSceneName);
  if (!kept) kept = &Create(keptSceneName);
  // The whole tree moves, because ownership passes from the old place of the root to the kept
  // scene.
  ObjectAccess::AddRoot(*kept, ObjectAccess::Detach(root));
}

void UnloadAll() {
  SceneList& list = TheSceneList();
  // Tested anew each time, so scenes that callbacks add while another ends are ended too. The
  // scene of kept objects is not spared here.
  while (!list.loaded.empty())
    Remove(*list.loaded.back());
  list.active = nullptr;
  list.pending.clear();
}

void RunPending() {
  SceneList& list = TheSceneList();
  // The queue is taken out first: an operation queued by a callback waits for the next call and
  // does not disturb this walk.
  for (PendingOperation& operation : std::exchange(list.pending, {})) {
    if (operation.kind == PendingOperation::Kind::Load) {
      try {
        Scene& scene = Load(operation.name, operation.mode);
        Finish(*operation.state, &scene, {});
      } catch (const std::exception& error) {
        Log::Error("The scene {0} could not be loaded. {1}", operation.name, std::string(error.what()));
        Finish(*operation.state, nullptr, error.what());
      }
    } else if (Scene* scene = Find(operation.name)) {
      Remove(*scene);
      // A successful unload reports a null scene with an empty error; only the error tells it from
      // a failure.
      Finish(*operation.state, nullptr, {});
    } else {
      Finish(*operation.state, nullptr, Format("There is no loaded scene {0}.", operation.name));
    }
  }
}

} // namespace Scenes

} // namespace Engine
