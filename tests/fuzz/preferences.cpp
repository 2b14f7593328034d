// The preferences file in the data folder, read as the game reads it at the first use of a preference.

#include "engine/core/preferences.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "scratch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = Fuzz::Scratch("preferences");
  static const bool configured = (Engine::Application::Configure({.dataPath = folder}), true);
  (void)configured;
  std::filesystem::remove(folder / "preferences.json.damaged");
  Engine::Files::Replace(folder / "preferences.json", std::string_view(reinterpret_cast<const char*>(data), size));
  (void)Engine::Preferences::GetInt("SessionID");
  (void)Engine::Preferences::GetString("user_id");
  (void)Engine::Preferences::HasKey("AcceptedTermsOfService");
  Engine::Preferences::DeleteAll();
  Engine::Preferences::Close();
  return 0;
}
