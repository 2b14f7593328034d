// The level engine's configuration, as the board reads it before a level.

#include "engine/core/errors.h"
#include "match3/board/file_utils.h"
#include "match3/board/level.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Tessellary;
  try {
    const auto json =
        Core::FileUtils::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), "game_configuration");
    (void)Core::JsonSerializer().Deserialize<Game::Common::GameConfiguration>(json, "game_configuration");
  } catch (const Engine::Error&) {
  }
  return 0;
}
