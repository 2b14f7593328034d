// The catalogue of addressed content, as the asset package reads it from the content folders, which a folder laid
// over the built content may replace.

#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "scratch.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& content = Fuzz::Scratch("addressed_catalog");
  static const bool mounted = [&content] {
    Engine::Files::Replace(content / "Harbour" / "Banner.txt", "Welcome");
    Engine::Files::Replace(content / "Scenes" / "Pier.json", "{}");
    Engine::Resources::Mount({content});
    return true;
  }();
  (void)mounted;
  Engine::Files::Replace(content / "AddressedCatalog.json",
                         std::string_view(reinterpret_cast<const char*>(data), size));
  // A catalogue that cannot be used is logged and counts as empty: nothing here may throw.
  Engine::Addressed::LoadCatalog();
  (void)Engine::Addressed::Locate("Harbour/Banner");
  (void)Engine::Addressed::Locate("scenes");
  return 0;
}
