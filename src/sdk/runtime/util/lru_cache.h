#pragma once

#include "engine/core/errors.h"

#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Orvel::Runtime {

/// A bounded cache that evicts the entry used least recently. Every operation holds one lock; the factory of
/// `GetOrAdd` runs outside it, so two threads that miss at once may both call it, and the later store wins.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
  explicit LruCache(size_t maxEntries) : maxEntries(maxEntries) {
    if (maxEntries == 0) throw Engine::ArgumentError("maxEntries must be greater than zero.");
  }

  std::optional<Value> TryGetValue(const Key& key) {
    const std::lock_guard lock(mutex);
    const auto found = index.find(key);
    if (found == index.end()) return std::nullopt;
    order.splice(order.begin(), order, found->second);
    return found->second->second;
  }

  void AddOrUpdate(const Key& key, Value value) {
    const std::lock_guard lock(mutex);
    if (const auto found = index.find(key); found != index.end()) {
      found->second->second = std::move(value);
      order.splice(order.begin(), order, found->second);
      return;
    }
    while (index.size() >= maxEntries) {
      index.erase(order.back().first);
      order.pop_back();
    }
    order.emplace_front(key, std::move(value));
    index.emplace(key, order.begin());
  }

  Value GetOrAdd(const Key& key, const std::function<Value(const Key&)>& factory) {
    if (auto found = TryGetValue(key)) return *found;
    Value value = factory(key);
    AddOrUpdate(key, value);
    return value;
  }

  void Evict(const Key& key) {
    const std::lock_guard lock(mutex);
    if (const auto found = index.find(key); found != index.end()) {
      order.erase(found->second);
      index.erase(found);
    }
  }

  void Clear() {
    const std::lock_guard lock(mutex);
    index.clear();
    order.clear();
  }

  size_t Count() const {
    const std::lock_guard lock(mutex);
    return index.size();
  }

  size_t MaxEntries() const { return maxEntries; }

private:
  const size_t maxEntries;
  mutable std::mutex mutex;
  std::list<std::pair<Key, Value>> order; ///< most recently used first
  std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator, Hash> index;
};

} // namespace Orvel::Runtime
