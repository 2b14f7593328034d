#pragma once

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

/// The engine's own ways into objects, components and scenes, for building trees without callbacks and for ending
/// them. Not for game code.
class ObjectAccess {
public:
  static std::unique_ptr<Object> New(std::string name);

  /// Adds a child or a component without any callback.
  static Object& AddChild(Object& parent, std::unique_ptr<Object> child);
  static Component& Attach(Object& object, std::unique_ptr<Component> component);
  static void AddRoot(Scene& scene, std::unique_ptr<Object> root);

  /// Takes the object out of its parent or scene.
  static std::unique_ptr<Object> Detach(Object& object);

  /// Gives the tree to a scene (or to none, for a template).
  static void SetScene(Object& tree, Scene* scene);

  /// Runs `OnCreate` and `OnEnable` for what is active in the tree.
  static void Activate(Object& tree);

  /// Ends an object or a component now: `OnDisable`, `OnDestroy`, and the memory.
  static void DestroyNow(Object& object);
  static void DestroyNow(Component& component);

  static void SetActiveSelf(Object& object, bool active) { object.activeSelf = active; }
  static bool IsCreated(const Component& component) { return component.created; }
  static bool IsLive(const Component& component) { return component.live; }
  static bool IsStarted(const Component& component) { return component.started; }
  static void MarkStarted(Component& component) { component.started = true; }
  static uint64_t& LiveSerial(Component& component) { return component.liveSerial; }
  static void SetEnabledSilently(Component& component, bool enabled) { component.enabled = enabled; }
  static std::vector<std::unique_ptr<Object>>& Roots(Scene& scene) { return scene.roots; }
  static void SetLoaded(Scene& scene, bool loaded) { scene.loaded = loaded; }

  // The callbacks.
  static void Created(Component& component) { component.created = true; }
  static void Create(Component& component) { component.OnCreate(); }
  static void Enable(Component& component);
  static void Disable(Component& component);
  static void Start(Component& component) { component.OnStart(); }
  static void FixedStep(Component& component) { component.OnFixedStep(); }
  static void Frame(Component& component) { component.OnFrame(); }
  static void LateFrame(Component& component) { component.OnLateFrame(); }
  static void Gui(Component& component) { component.OnGui(); }
  static bool DrawsGui(const Component& component) { return component.drawsGui; }
  /// The component's GUI depth in this pass, asked of it once a pass.
  static int GuiDepth(Component& component, uint32_t pass) {
    if (component.guiPass != pass) {
      component.guiDepth = component.GuiDepth();
      component.guiPass = pass;
    }
    return component.guiDepth;
  }
};

/// The components that are active and enabled, in the order in which they became so. Entries of components that have
/// since stopped, or ended, are emptied at once: `ForEach` skips them and `Compact` drops them.
namespace LiveComponents {

/// A component of the list, null once it stopped; serials grow along the list.
struct Entry {
  Component* component;
  uint64_t serial;
};

/// The list itself, for `ForEach`.
std::vector<Entry>& Entries();

void Add(Component& component);
/// Empties the component's entry, if it has one.
void Remove(Component& component);
void Compact();
size_t Count();

/// Calls `visit` for each live component of the list as it was when called.
template <class Visit>
void ForEach(Visit&& visit) {
  auto& entries = Entries();
  const size_t count = entries.size();
  for (size_t index = 0; index < count; ++index) {
    // The list may grow while it is walked, so the entry is looked up each time.
    if (Component* component = entries[index].component) visit(*component);
  }
}

} // namespace LiveComponents

} // namespace Engine

namespace Engine::Destruction {

/// Ends the objects and components whose `Destroy` is due. Called by the loop at the end of each frame.
void RunDue();
/// Holds the memory of an ended object or scene until `ReleaseEnded`, which the loop calls at the end of each frame.
void KeepUntilFrameEnd(std::shared_ptr<void> ended);
void ReleaseEnded();

} // namespace Engine::Destruction
