// A content catalogue as the content host sends it, read before any of its files is fetched.

#include "engine/core/errors.h"
#include "platform/catalog/catalog_entries.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Platform::Catalog::ReadEntries(Engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size)),
                                   "fuzzed");
  } catch (const Engine::Error&) {
  }
  return 0;
}
