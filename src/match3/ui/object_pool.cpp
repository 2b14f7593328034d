/*
 * Hands out copies of a template and takes them back for reuse. The PooledObject on a copy names
 * its pool, which is how ReturnToItsPool, Reset and AutoKillPooled find the way back. The list
 * holds idle copies, and the last one returned goes out first.
 */
#include "match3/ui/object_pool.h"

#include "engine/core/errors.h"
#include "engine/scene/loader.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace Tessellary::Core {

void ObjectPool::Initialize() {
  for (int made = 0; made < initialSize; ++made) {
    Engine::Object& object = CreateInstance();
    object.SetActive(false);
    instances.emplace_back(&object);
  }
}

Engine::Object& ObjectPool::CreateInstance() {
  if (!template_) throw Engine::InvalidOperation(ToString() + " has no template.");
  Engine::Ref<Engine::Object> copy = Engine::Instantiate(*template_, &Holder());
  PooledObject* marker = copy->GetComponent<PooledObject>();
  // A template may bring its own marker, so one is added only when missing.
  if (!marker) marker = &copy->AddComponent<PooledObject>();
  marker->pool = this;
  return *copy;
}

Engine::Object& ObjectPool::GetObject() {
  Engine::Object* object = nullptr;
  // References that have gone empty are dropped on the way; when none is left, a new copy is made.
  while (!instances.empty() && !object) {
    object = instances.back().Get();
    instances.pop_back();
  }
  if (!object) object = &CreateInstance();
  object->SetActive(true);
  return *object;
}

void ObjectPool::ReturnObject(Engine::Object& object) {
  object.SetActive(false);
  if (std::ranges::find(instances, Engine::Ref<Engine::Object>(&object)) == instances.end())
    instances.emplace_back(&object);
}

void ObjectPool::Reset() {
  // Collected first and returned afterwards, so that no object is deactivated while the children
  // are being walked.
  std::vector<Engine::Object*> out;
  for (PooledObject* marker : Holder().GetComponentsInChildren<PooledObject>()) {
    if (marker->pool == this && marker->GetObject().IsActiveInHierarchy()) out.push_back(&marker->GetObject());
  }
  for (Engine::Object* object : out)
    ReturnObject(*object);
}

bool ObjectPool::ReturnToItsPool(Engine::Object& object) {
  const PooledObject* marker = object.GetComponent<PooledObject>();
  if (!marker || !marker->pool) return false;
  marker->pool->ReturnObject(object);
  return true;
}

void AutoKillPooled::OnStart() {
  pooledObject = GetComponent<PooledObject>();
}

void AutoKillPooled::OnFrame() {
  accTime += Engine::Time::DeltaTime();
  if (accTime >= time && pooledObject && pooledObject->pool) pooledObject->pool->ReturnObject(GetObject());
}

} // namespace Tessellary::Core
