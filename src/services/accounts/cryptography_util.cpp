#include "services/accounts/cryptography_util.h"

#include "engine/core/digest.h"
#include "engine/core/random.h"
#include "platform/device/device.h"

namespace Quillbrook::Core::Util::CryptographyUtil {

std::string SHA1Hash(std::string_view input) {
  return Engine::Digest::Sha1Hex(input);
}

std::string MD5Hash(std::string_view input) {
  return Engine::Digest::Md5Hex(input);
}

std::string GenerateRandomSha1Hash() {
  std::string text = Engine::Random::Uuid();
  if (const std::string device = Platform::Device::UniqueIdentifier(); !device.empty()) text += "-" + device;
  return SHA1Hash(text);
}

} // namespace Quillbrook::Core::Util::CryptographyUtil
