// A model row of the store's database, as the store reads it back: the value and every part of it, walked as the
// store's observers walk them.

#include "engine/core/errors.h"
#include "store/runtime/json_data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using Quillbrook::Core::Quaywright::JsonData;

void Walk(const JsonData& value, int depth) {
  (void)value.ToString();
  if (depth > 8 || !(value.IsArray() || value.IsObject())) return;
  (void)value.Size();
  for (const auto& item : value) {
    if (const auto* element = std::get_if<JsonData>(&item)) {
      Walk(*element, depth + 1);
    } else {
      Walk(std::get<1>(item).second, depth + 1);
    }
  }
  if (value.IsObject()) {
    for (const auto& [name, member] : value.ToDict())
      (void)value[name];
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    if (const auto value = JsonData::FromString(std::string_view(reinterpret_cast<const char*>(data), size))) {
      Walk(*value, 0);
      (void)JsonData::FromString(value->ToJson());
    }
  } catch (const Engine::Error&) {
  }
  return 0;
}
