/*
 * Renders the state flags as text by testing them one at a time in a fixed order.
 */
#include "services/content/dlc_manager_state.h"

#include "engine/core/enum_names.h"
#include "engine/core/text.h"

#include <vector>

namespace Quillbrook::DLC {

std::string ToString(DLCManagerState state) {
  std::vector<std::string> names;
  // None is left out of the list, since `HasFlag` holds for it in any state (x & 0 == 0).
  for (const auto flag : {DLCManagerState::Configured, DLCManagerState::Initialized, DLCManagerState::UpdatesAvailable,
                          DLCManagerState::UpToDate}) {
    if (HasFlag(state, flag)) names.push_back(Engine::EnumName(flag));
  }
  return names.empty() ? "None" : Engine::Text::Join(names, ", ");
}

} // namespace Quillbrook::DLC
