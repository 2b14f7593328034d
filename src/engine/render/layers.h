#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The names of the object layers (0 to 31) that cameras' culling masks select by: the content list
/// "Settings/Layers", a JSON list whose places are the layers' numbers, "" for a layer without a name. Layer 0 is
/// "Default" unless the list names it otherwise. Main thread only.
namespace Engine::Layers {

/// The number of the layer of this name, or -1 if no layer has it.
int IndexOf(std::string_view name);

/// Replaces the list; `Reload` reads the content's again.
void Set(std::vector<std::string> names);
void Reload();

} // namespace Engine::Layers
