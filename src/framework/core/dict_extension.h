#pragma once

#include <utility>

/// Helpers for maps whose values are collections.
namespace Quillbrook::Core::PubSub::DictExtension {

/// Adds the value to the collection under the key, making the collection first if the key has none.
template <class Map, class Key, class Value>
void AddToCollection(Map& dict, const Key& key, Value&& value) {
  auto& collection = dict.try_emplace(key).first->second;
  if constexpr (requires { collection.push_back(std::forward<Value>(value)); }) {
    collection.push_back(std::forward<Value>(value));
  } else {
    collection.insert(std::forward<Value>(value));
  }
}

/// The value under the key, stored first as a default value if the key has none.
template <class Map, class Key>
auto& GetOrNew(Map& dict, const Key& key) {
  return dict.try_emplace(key).first->second;
}

/// Removes the value from the collection under the key, if there is one. An emptied collection stays.
template <class Map, class Key, class Value>
void RemoveFromSet(Map& dict, const Key& key, const Value& value) {
  const auto found = dict.find(key);
  if (found == dict.end()) return;
  auto& collection = found->second;
  if constexpr (requires { collection.erase(value); }) {
    collection.erase(value);
  } else {
    std::erase(collection, value);
  }
}

} // namespace Quillbrook::Core::PubSub::DictExtension
