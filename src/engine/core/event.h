#pragma once

#include "engine/core/ref.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {

/// Names one handler of one event. The default value names none.
enum class HandlerId : uint64_t {};

/// Calls its handlers in the order in which they were added. A call walks a snapshot, so handlers may add and remove
/// handlers, themselves included, and may destroy the event. A handler whose owner is `Tracked` is dropped when that
/// owner is destroyed. An exception from a handler skips the rest and reaches the caller. Safe on any thread.
template <class... Args>
class Event {
public:
  using Function = std::function<void(Args...)>;

  HandlerId Add(Function function) { return Append({.function = std::move(function)}); }

  template <class Owner>
  HandlerId Add(Owner* owner, Function function) {
    return Append({.function = std::move(function), .owner = owner, .lifetime = Detail::LifetimeOf(owner)});
  }

  template <class Owner, class Method>
    requires std::is_member_function_pointer_v<Method>
  HandlerId Add(Owner* owner, Method method) {
    return Append({.function = [owner, method](Args... args) { (owner->*method)(args...); },
                   .owner = owner,
                   .lifetime = Detail::LifetimeOf(owner),
                   .method = KeyOf(method)});
  }

  void Remove(HandlerId id) {
    Edit([&](Handlers& list) { std::erase_if(list, [&](const Handler& handler) { return handler.id == id; }); });
  }

  /// Undoes the latest `Add` of the same arguments, if there was one.
  template <class Method>
  void Remove(const void* owner, Method method) {
    Edit([&](Handlers& list) {
      const auto found = std::find_if(list.rbegin(), list.rend(), [&](const Handler& handler) {
        return handler.owner == owner && handler.method == KeyOf(method);
      });
      if (found != list.rend()) list.erase(std::next(found).base());
    });
  }

  void RemoveAll(const void* owner) {
    Edit([&](Handlers& list) { std::erase_if(list, [&](const Handler& handler) { return handler.owner == owner; }); });
  }

  void Clear() {
    Edit([](Handlers& list) { list.clear(); });
  }

  bool HasHandlers() const {
    const auto snapshot = Snapshot();
    return snapshot && !std::ranges::all_of(*snapshot, &Handler::IsOrphan);
  }

  void operator()(Args... args) const {
    const auto snapshot = Snapshot();
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) {
      if (!handler.IsOrphan()) handler.function(args...);
    }
  }

private:
  using MethodKey = std::array<std::byte, 2 * sizeof(void*)>;

  struct Handler {
    Function function;
    const void* owner = nullptr;
    std::shared_ptr<Lifetime> lifetime;
    MethodKey method{};
    HandlerId id{};

    bool IsOrphan() const { return lifetime && !lifetime->alive; }
  };

  using Handlers = std::vector<Handler>;

  template <class Method>
  static MethodKey KeyOf(Method method) {
    static_assert(sizeof(Method) == sizeof(MethodKey));
    MethodKey key;
    std::memcpy(key.data(), &method, key.size());
    return key;
  }

  HandlerId Append(Handler handler) {
    HandlerId id{};
    Edit([&](Handlers& list) {
      id = handler.id = HandlerId{++lastId};
      list.push_back(std::move(handler));
    });
    return id;
  }

  template <class Change>
  void Edit(Change change) {
    std::shared_ptr<const Handlers> previous; // Freed after the lock is: a handler's captures may use this event.
    const std::lock_guard lock(mutex);
    auto list = handlers ? std::make_shared<Handlers>(*handlers) : std::make_shared<Handlers>();
    std::erase_if(*list, std::mem_fn(&Handler::IsOrphan));
    change(*list);
    previous = std::exchange(handlers, std::move(list));
  }

  std::shared_ptr<const Handlers> Snapshot() const {
    const std::lock_guard lock(mutex);
    return handlers;
  }

  mutable std::mutex mutex;
  std::shared_ptr<const Handlers> handlers;
  uint64_t lastId = 0;
};

} // namespace Engine
