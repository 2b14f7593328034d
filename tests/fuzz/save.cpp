// The saved game, as the game reads it back from the data folder.

#include "engine/core/errors.h"
#include "shell/save/save_state_manager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    SaveStateManager::SaveState::Read(std::string_view(reinterpret_cast<const char*>(data), size), "gameState.dat");
  } catch (const Engine::Error&) {
  }
  return 0;
}
