#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/object_access.h"

namespace Engine {

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  if (!object || object->IsTemplate() || object->IsDestroyed() || !object->IsActiveInHierarchy()) return;
  if (value && !created) {
    created = true;
    Log::Guarded([&] { OnCreate(); });
  }
  if (value && enabled && !live) {
    ObjectAccess::Enable(*this);
  } else if (!value && live) {
    ObjectAccess::Disable(*this);
  }
}

std::string Component::ToString() const {
  return Format("{0} ({1})", object ? object->Name() : std::string("?"), ShortTypeName(typeid(*this)));
}

void ObjectAccess::Enable(Component& component) {
  component.live = true;
  LiveComponents::Add(component);
  Log::Guarded([&] { component.OnEnable(); });
}

void ObjectAccess::Disable(Component& component) {
  component.live = false;
  LiveComponents::Remove(component);
  Log::Guarded([&] { component.OnDisable(); });
}

namespace LiveComponents {

namespace {

struct Entry {
  Ref<Component> component;
  uint64_t serial;

  Component* Live() const {
    Component* target = component.Get();
    return target && ObjectAccess::IsLive(*target) && ObjectAccess::LiveSerial(*target) == serial ? target : nullptr;
  }
};

std::vector<Entry>& Entries() {
  static auto& entries = *new std::vector<Entry>;
  return entries;
}

constinit uint64_t lastSerial = 0;

} // namespace

void Add(Component& component) {
  ObjectAccess::LiveSerial(component) = ++lastSerial;
  Entries().push_back({&component, lastSerial});
}

void Remove(Component& component) {
  ObjectAccess::LiveSerial(component) = 0;
}

void ForEach(const std::function<void(Component&)>& visit) {
  auto& entries = Entries();
  const size_t count = entries.size();
  for (size_t index = 0; index < count; ++index) {
    // The list may grow while it is walked, so the entry is looked up each time.
    if (Component* component = entries[index].Live()) visit(*component);
  }
}

void Compact() {
  std::erase_if(Entries(), [](const Entry& entry) { return !entry.Live(); });
}

size_t Count() {
  return Entries().size();
}

} // namespace LiveComponents

} // namespace Engine
