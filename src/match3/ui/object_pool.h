#pragma once

#include "engine/scene/type.h"

#include <vector>

namespace Tessellary::Core {

class ObjectPool;

/// Marks an object that a pool made, and names that pool, so that whoever is done with it can give it back.
class PooledObject : public Engine::Component {
public:
  static void Describe(Engine::Type<PooledObject>& type) { type.Field("pool", &PooledObject::pool); }

  Engine::Ref<ObjectPool> pool;
};

/// Reusable copies of one template under the pool's object. An object is either in the pool, inactive, or out,
/// active. The pool grows without limit when it is empty.
class ObjectPool : public Engine::Component {
public:
  static void Describe(Engine::Type<ObjectPool>& type) {
    type.Field("template", &ObjectPool::template_).Field("initialSize", &ObjectPool::initialSize);
  }

  /// Makes `initialSize` objects ready for use.
  void Initialize();
  /// An object from the pool, or a new one, active.
  Engine::Object& GetObject();
  /// Deactivates the object and keeps it for reuse; giving it back twice keeps it once. The caller gives an object
  /// back to the pool that its `PooledObject` names.
  void ReturnObject(Engine::Object& object);
  /// Gives back every object of this pool that is out.
  void Reset();

  /// The object that holds the pool and its copies (`GetObject` hands out a copy).
  Engine::Object& Holder() const { return Component::GetObject(); }

  /// Inactive objects, ready for reuse.
  size_t Available() const { return instances.size(); }

  /// Gives an object back to the pool that made it, wherever that is; false for an object that no pool made.
  static bool ReturnToItsPool(Engine::Object& object);

  Engine::Ref<Engine::Object> template_;
  int initialSize = 0;

private:
  Engine::Object& CreateInstance();

  std::vector<Engine::Ref<Engine::Object>> instances;
};

/// Gives its object back to its pool `time` seconds after it was last enabled: effects return themselves.
class AutoKillPooled : public Engine::Component {
public:
  static void Describe(Engine::Type<AutoKillPooled>& type) { type.Field("time", &AutoKillPooled::time); }

  float time = 2;

protected:
  void OnEnable() override { accTime = 0; }
  void OnStart() override;
  void OnFrame() override;

private:
  Engine::Ref<PooledObject> pooledObject;
  float accTime = 0;
};

} // namespace Tessellary::Core
