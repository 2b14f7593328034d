// The SDK's shared credentials file and the config file beside it, read through the profile store as the SDK reads
// them from the disk. The bytes before the first NUL are the credentials file; those after it, if any, the config file.

#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "scratch.h"
#include "sdk/runtime/credentials/shared_credentials_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Orvel::Runtime;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto split = bytes.find('\0');
  const auto credentials = Fuzz::Scratch("credentials") / "credentials";
  const auto config = Fuzz::Scratch("credentials") / SharedCredentialsFile::ConfigFileName;
  Engine::Files::Replace(credentials, bytes.substr(0, split));
  if (split == std::string_view::npos) {
    std::filesystem::remove(config);
  } else {
    Engine::Files::Replace(config, bytes.substr(split + 1));
  }
  try {
    const SharedCredentialsFile store(credentials);
    store.ListProfiles();
    for (const auto& name : store.ListProfileNames()) {
      store.TryGetProfile(name);
      store.TryGetClientSettings(name);
    }
  } catch (const Engine::Error&) {
  }
  return 0;
}
