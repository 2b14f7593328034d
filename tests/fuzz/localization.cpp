// The localization settings and a locale's table of strings, as the localization package reads them from the
// content folders. The bytes before the first NUL are the settings; those after it, if any, the table
// "Localization/Strings_en".

#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "platform/localization/localization_package.h"
#include "scratch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& content = Fuzz::Scratch("localization");
  static const bool mounted = (Engine::Resources::Mount({content}), true);
  (void)mounted;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto split = bytes.find('\0');
  Engine::Files::Replace(content / "Localization" / "Settings.json", bytes.substr(0, split));
  const auto table = content / "Localization" / "Strings_en.json";
  if (split == std::string_view::npos) {
    std::filesystem::remove(table);
  } else {
    Engine::Files::Replace(table, bytes.substr(split + 1));
  }
  auto& settings = Platform::Localization::LocalizationSettings::Instance();
  try {
    settings.Initialize([&settings] { (void)settings.GetLocalizedString("Play"); });
  } catch (const Engine::Error&) {
  }
  Engine::MainThread::RunPending();
  return 0;
}
