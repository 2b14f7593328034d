// A level file, as the board reads it before it lays out the level.

#include "match3/board/level.h"

#include "engine/core/errors.h"
#include "match3/board/file_utils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Tessellary;
  try {
    const std::string key = "Levels/1";
    Game::Common::Level::Read(
        Core::FileUtils::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), key), key);
  } catch (const Engine::Error&) {
  }
  return 0;
}
