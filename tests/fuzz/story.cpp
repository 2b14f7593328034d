// A story script, as the story engine reads it before it plays the first line.

#include "engine/core/errors.h"
#include "platform/narrative/script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Platform::Narrative::Script::Parse("Fuzzed", std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const Engine::Error&) {
  }
  return 0;
}
