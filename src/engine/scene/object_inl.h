#pragma once

// The templates of object.h.

#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace Engine {

template <class T, class From>
T* ComponentCast(From* component) {
  if (!component) return nullptr;
  // One answer for each class of component: a cast that fails compares type names along the class tree, and the
  // lookups of a frame make thousands of them. The answers of the classes met lately sit in a few slots, in front of
  // the table of all of them.
  struct Recent {
    const std::type_info* type = nullptr;
    bool answer = false;
  };
  static thread_local std::array<Recent, 16> recent;
  const std::type_info* type = &typeid(*component);
  Recent& slot = recent[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 60];
  if (slot.type != type) {
    static thread_local std::unordered_map<const std::type_info*, bool> answers;
    const auto [answer, added] = answers.try_emplace(type, false);
    if (added) answer->second = dynamic_cast<T*>(component) != nullptr;
    slot = {type, answer->second};
  }
  if (!slot.answer) return nullptr;
  // A class known to be a T is reached down the class tree directly, where it can be; across it only by a cast.
  if constexpr (requires { static_cast<T*>(component); }) {
    return static_cast<T*>(component);
  } else {
    return dynamic_cast<T*>(component);
  }
}

namespace Detail {

template <class T>
void Collect(const Object& object, bool includeInactive, std::vector<T*>& found, bool firstOnly) {
  if (!includeInactive && !object.IsActiveSelf()) return;
  for (const auto& component : object.Components()) {
    if (auto* match = ComponentCast<T>(component.get())) {
      found.push_back(match);
      if (firstOnly) return;
    }
  }
  for (const auto& child : object.Children()) {
    Collect(*child, includeInactive, found, firstOnly);
    if (firstOnly && !found.empty()) return;
  }
}

} // namespace Detail

template <class T, class... Arguments>
T& Object::AddComponent(Arguments&&... arguments) {
  return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Arguments>(arguments)...)));
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& component : components) {
    if (auto* match = ComponentCast<T>(component.get())) return match;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components) {
    if (auto* match = ComponentCast<T>(component.get())) found.push_back(match);
  }
  return found;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> found;
  Detail::Collect(*this, includeInactive, found, true);
  return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  Detail::Collect(*this, includeInactive, found, false);
  return found;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* at = this; at; at = at->parent) {
    if (T* found = at->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindComponents(bool includeInactive) {
  std::vector<T*> found;
  for (Object* object : AllObjects(includeInactive)) {
    for (const auto& component : object->Components()) {
      if (auto* match = ComponentCast<T>(component.get())) found.push_back(match);
    }
  }
  return found;
}

} // namespace Engine
