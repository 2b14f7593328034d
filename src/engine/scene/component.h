#pragma once

#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

#include <functional>
#include <string>

namespace Engine {

/// Behaviour attached to an object. The engine calls the `On...` functions below on the main thread: `OnCreate` once,
/// when the object is first active in a scene, after every field and reference of what was loaded or instantiated
/// with it is set; `OnEnable` and `OnDisable` each time the component starts or stops being active and enabled;
/// `OnStart` before its first frame; `OnDestroy` when it ends, if `OnCreate` ran. An exception that leaves one is
/// logged, and the frame goes on.
class Component : public Tracked {
public:
  Component() = default;
  ~Component() override;

  Object& GetObject() const { return *object; }
  const std::string& Name() const { return object->Name(); }

  template <class T>
  T* GetComponent() const {
    return object->GetComponent<T>();
  }

  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value);
  /// Enabled, on an object that is active in a scene.
  bool IsActiveAndEnabled() const { return enabled && !object->IsTemplate() && object->IsActiveInHierarchy(); }

  /// Runs `routine` at once, up to its first wait, then on each frame until it ends, its object is deactivated or
  /// destroyed, or it is stopped. On an inactive object this does nothing and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  /// Calls `action` after `delay` seconds of scaled time, and then every `interval` seconds, as a routine of this
  /// component: it ends with the routines. A call that throws is logged, and the calls go on.
  RoutineHandle Repeat(std::function<void()> action, float delay, float interval);

  /// "Name (Type)", for messages.
  std::string ToString() const;

  // Application events, for every active and enabled component.
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnQuit() {}
  virtual void OnLowMemory() {}

protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  /// The default draws nothing, and tells the loop so: it calls this component's GUI no more.
  virtual void OnGui() { drawsGui = false; }
  /// Where what `OnGui` draws lies among the others' drawings: a smaller depth over a greater one, and at one depth a
  /// component that became live later over an earlier one. Read once on every pass.
  virtual int GuiDepth() const { return 0; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

private:
  friend class ObjectAccess;

  Object* object = nullptr;
  bool enabled = true;
  bool created = false;
  bool live = false; ///< Between `OnEnable` and `OnDisable`.
  bool started = false;
  uint64_t liveSerial = 0; ///< Names its entry in the list of live components.
  bool drawsGui = true;    ///< Until the default `OnGui` has run.
  int guiDepth = 0;        ///< What `GuiDepth` gave in the GUI pass `guiPass`.
  uint32_t guiPass = 0;
};

} // namespace Engine
