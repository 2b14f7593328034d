#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// A list of names that the content gives as a JSON list under a key: read when first asked for, and again when the
/// content folders change. A broken list is logged and taken as empty. Main thread only.
class ContentNames {
public:
  /// `complete` makes what was read whole, as by adding names that must be there.
  ContentNames(std::string key, size_t most, std::function<std::vector<std::string>(std::vector<std::string>)> complete)
      : key(std::move(key)), most(most), complete(std::move(complete)) {}

  const std::vector<std::string>& Get();
  /// Grows each time the list is read again or replaced.
  uint64_t Generation() {
    Get();
    return generation;
  }

  /// While held, `Get` takes the list as it stands without looking whether the content folders changed: a frame's
  /// drawing asks it of every drawable, and mounts nothing.
  void Hold(bool held) { holds += held ? 1 : -1; }

  /// Replaces the content's list until `Reload`.
  void Set(std::vector<std::string> replacement);
  void Reload();

private:
  std::string key;
  size_t most;
  std::function<std::vector<std::string>(std::vector<std::string>)> complete;
  std::optional<std::vector<std::string>> names;
  std::vector<std::filesystem::path> readFrom;
  bool replaced = false;
  uint64_t generation = 0;
  int holds = 0;
};

} // namespace Engine
