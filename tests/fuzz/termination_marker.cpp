// The marker that a session in the foreground leaves in the data folder, as the next start reads it back to tell
// whether the last session ended abruptly.

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "scratch.h"
#include "services/crash/abrupt_termination.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Quillbrook::Reporting::AbruptTerminationObserver;
  static const bool configured =
      (Engine::Application::Configure({.dataPath = Fuzz::Scratch("termination_marker")}), true);
  (void)configured;
  Engine::Files::Replace(AbruptTerminationObserver::SessionDataPath(),
                         std::string_view(reinterpret_cast<const char*>(data), size));
  // Whatever the marker holds, it is read or dropped, and deleted.
  (void)AbruptTerminationObserver::PreviousTerminationSessionData();
  return 0;
}
