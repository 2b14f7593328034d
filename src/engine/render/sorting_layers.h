#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The sorting layers by name, back to front: the content list "Settings/SortingLayers" (a JSON list of names).
/// "Default" is always one of them, first unless the list places it. Read again when the content folders change.
/// Main thread only.
namespace Engine::SortingLayers {

const std::vector<std::string>& Names();

bool Exists(std::string_view name);

/// The place of a layer among the others; a name that is no layer sorts as "Default".
int ValueOf(std::string_view name);

/// Grows each time the list is read again or replaced: a place that `ValueOf` gave holds until then.
uint64_t Generation();

/// While one lives, the list is taken as it stands, without looking whether the content folders changed: the drawing
/// of a frame, which asks every drawable's place and mounts nothing, holds one.
class Hold {
public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

/// Replaces the list; `Reload` reads the content's again.
void Set(std::vector<std::string> names);
void Reload();

} // namespace Engine::SortingLayers
