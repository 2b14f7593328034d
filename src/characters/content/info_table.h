#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

/// Rows by key, enumerated in the order in which their keys were first added.
template <class T>
class InfoTable {
public:
  using Entry = std::pair<std::string, std::shared_ptr<const T>>;

  /// Null when there is no such key.
  std::shared_ptr<const T> Find(std::string_view key) const {
    const auto found = positions.find(std::string(key));
    return found == positions.end() ? nullptr : entries[found->second].second;
  }

  bool Contains(std::string_view key) const { return positions.contains(std::string(key)); }

  /// Adds the row, or replaces the one under the same key in its place. Says whether the key was new.
  bool Set(std::string key, std::shared_ptr<const T> row) {
    if (const auto found = positions.find(key); found != positions.end()) {
      entries[found->second].second = std::move(row);
      return false;
    }
    positions.emplace(key, entries.size());
    entries.emplace_back(std::move(key), std::move(row));
    return true;
  }

  size_t Size() const { return entries.size(); }
  bool Empty() const { return entries.empty(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

private:
  std::vector<Entry> entries;
  std::unordered_map<std::string, size_t> positions;
};
