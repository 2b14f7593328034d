/*
 * Turns a component's enabled flag into its life-cycle calls and keeps a list of the live ones.
 * SetEnabled hands over to ObjectAccess::Enable and Disable, which update the live flag and the
 * list before the callback runs. The list is ordered by a rising serial that the component stores
 * too, and removal only blanks an entry until Compact.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/object_access.h"

#include <algorithm>

namespace Engine {

Component::~Component() {
  // A component that ends while it is listed, as one of a tree freed whole does, leaves no entry behind.
  LiveComponents::Remove(*this);
}

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  if (!object || object->IsTemplate() || object->IsDestroyed() || !object->IsActiveInHierarchy()) return;
  if (value && !created) {
    created = true;
    Log::Guarded([&] { OnCreate(); });
  }
  // OnCreate may itself have called SetEnabled, so both flags are read again: after a nested
  // disable, OnEnable must not run.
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

constinit uint64_t lastSerial = 0;

} // namespace

std::vector<Entry>& Entries() {
  static auto& entries = *new std::vector<Entry>;
  return entries;
}

void Add(Component& component) {
  // The first serial is 1, which leaves 0 to mean unlisted.
  ObjectAccess::LiveSerial(component) = ++lastSerial;
  Entries().push_back({&component, lastSerial});
}

void Remove(Component& component) {
  uint64_t& serial = ObjectAccess::LiveSerial(component);
  if (serial == 0) return;
  auto& entries = Entries();
  // Serials rise and entries are appended, so the list is sorted. Blanking an entry keeps the
  // others in place.
  const auto found = std::ranges::lower_bound(entries, serial, {}, &Entry::serial);
  if (found != entries.end() && found->serial == serial) found->component = nullptr;
  serial = 0;
}

void Compact() {
  std::erase_if(Entries(), [](const Entry& entry) { return !entry.component; });
}

size_t Count() {
  return Entries().size();
}

} // namespace LiveComponents

} // namespace Engine
