// The account identity files in the data folder, read as the account service reads them at start-up: a file that
// cannot be used is set aside and counts as none.

#include "engine/core/application.h"
#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "scratch.h"
#include "services/accounts/user_id_data.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Quillbrook::Core::UserID::UserIDData;
  const auto& folder = Fuzz::Scratch("accounts");
  static const bool configured = (Engine::Application::Configure({.dataPath = folder}), true);
  (void)configured;
  const auto path = folder / "userid.json";
  std::filesystem::remove(path.string() + ".damaged");
  Engine::Files::Replace(path, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    if (const auto identity = UserIDData::Load(path)) (void)identity->Serialize();
  } catch (const Engine::Error&) {
  }
  return 0;
}
