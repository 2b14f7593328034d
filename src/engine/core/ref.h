#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

/// What outlives a `Tracked` thing: its identity, and whether it is still there.
struct Lifetime {
  const uint64_t serial;
  std::atomic<bool> alive = true;
};

/// The base of everything that a `Ref` can point at and that an event handler can be bound to.
class Tracked {
public:
  Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { Expire(); }

  const std::shared_ptr<Lifetime>& GetLifetime() const { return lifetime; }

protected:
  /// Empties every `Ref` to this, ahead of the destructor.
  void Expire() { lifetime->alive = false; }

private:
  std::shared_ptr<Lifetime> lifetime;
};

namespace Detail {

[[noreturn]] void ThrowNullReference(bool destroyed);

/// The lifetime of what `target` points at, or null if that is not `Tracked`.
template <class T>
std::shared_ptr<Lifetime> LifetimeOf(T* target) {
  const Tracked* tracked = nullptr;
  if constexpr (std::derived_from<T, Tracked>) {
    tracked = target;
  } else if constexpr (std::is_polymorphic_v<T>) {
    tracked = dynamic_cast<const Tracked*>(target);
  }
  return tracked ? tracked->GetLifetime() : nullptr;
}

} // namespace Detail

/// A reference to an object, a component or one of a component's interfaces. It owns nothing. It reads as empty once
/// its target has been destroyed, and using it then throws `NullReference`. As a key it keeps its identity for ever,
/// and keys sort in the order in which their targets were made. `T` may be only declared.
template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target(target), lifetime(Detail::LifetimeOf(target)) {}

  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : target(other.Get()), lifetime(other.lifetime) {}

  /// The target, or null. Do not keep the pointer past the end of the frame.
  T* Get() const { return lifetime && lifetime->alive ? target : nullptr; }

  T* operator->() const { return &**this; }

  T& operator*() const {
    T* live = Get();
    if (!live) Detail::ThrowNullReference(lifetime != nullptr);
    return *live;
  }

  explicit operator bool() const { return Get() != nullptr; }

  /// The same target as a `U`; empty if it is not one.
  template <class U>
  Ref<U> As() const {
    return dynamic_cast<U*>(Get());
  }

  /// The target's identity; 0 if there never was a target.
  uint64_t Serial() const { return lifetime ? lifetime->serial : 0; }

  bool operator==(std::nullptr_t) const { return !Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Serial() == other.Serial();
  }
  template <class U>
  std::strong_ordering operator<=>(const Ref<U>& other) const {
    return Serial() <=> other.Serial();
  }

private:
  template <class>
  friend class Ref;

  T* target = nullptr;
  std::shared_ptr<Lifetime> lifetime;
};

} // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
  size_t operator()(const Engine::Ref<T>& ref) const { return ref.Serial(); }
};
