#pragma once

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

#include <mutex>

namespace Quillbrook::Util {

/// The base of components of which one instance exists per class, reachable through `Instance()`. An instance is
/// registered by the component itself (`SetInstance`), made on purpose (`CreateInstance`), or, as a reported
/// fallback, made on first access. A destroyed instance counts as absent.
template <class T>
class Singleton : public Engine::Component {
public:
  static T& Instance() {
    T* made = nullptr;
    {
      const std::lock_guard lock(instanceLock);
      if (T* live = _instance.Get()) return *live;
      if (!_allowLazyInitialization) {
        Engine::Log::Error("Auto initialization of singleton {0} not allowed.", Engine::FullTypeName(typeid(T)));
      }
      _createdInternally = true;
      made = &Make();
      made->AutoInitialized = true;
    }
    made->AutoInitialize();
    return *made;
  }

  static bool DoesInstanceExist() {
    const std::lock_guard lock(instanceLock);
    return bool(_instance);
  }

  /// The instance, or null when there is none; unlike `Instance()`, it never makes one.
  static T* TryInstance() {
    const std::lock_guard lock(instanceLock);
    return _instance.Get();
  }

  static T& CreateInstance() {
    const std::lock_guard lock(instanceLock);
    if (T* live = _instance.Get()) {
      Engine::Log::Error("Calling CreateInstance for {0} when instance already created.",
                         Engine::FullTypeName(typeid(T)));
      return *live;
    }
    _createdInternally = true;
    return Make();
  }

  static void SetInstance(T* instance) {
    const std::lock_guard lock(instanceLock);
    if (_createdInternally && instance != _instance.Get()) {
      Engine::Log::Error("Setting Instance for {0} when instance created internally.", Engine::FullTypeName(typeid(T)));
      DestroyInstance();
    }
    _instance = instance;
  }

  static void DestroyInstance() {
    const std::lock_guard lock(instanceLock);
    T* live = _instance.Get();
    if (!live) return;
    if (!_createdInternally) {
      Engine::Log::Error(
          "Shared instance not created with CreateInstance() method, use SetInstance to null to clear reference.");
      return;
    }
    Engine::Destroy(&live->GetObject());
    _instance = nullptr;
    _createdInternally = false;
  }

  static bool AllowLazyInitialization() { return _allowLazyInitialization; }
  static void SetAllowLazyInitialization(bool allow) { _allowLazyInitialization = allow; }

  /// Called once on an instance that `Instance()` made on first access.
  virtual void AutoInitialize() {}

  bool AutoInitialized = false;

private:
  static T& Make() {
    const Engine::Ref<Engine::Object> object = Engine::CreateObject(Engine::FullTypeName(typeid(T)));
    T& made = object->template AddComponent<T>();
    Engine::Scenes::KeepAcrossLoads(*object);
    _instance = &made;
    return made;
  }

  static inline std::recursive_mutex instanceLock;
  static inline Engine::Ref<T> _instance;
  static inline bool _createdInternally = false;
  static inline bool _allowLazyInitialization = false;
};

} // namespace Quillbrook::Util
