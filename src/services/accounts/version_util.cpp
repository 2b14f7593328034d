/*
 * Packs a dotted version into one integer: every part is checked first, then only the first two
 * are combined. The running application's version takes the same path.
 */
#include "services/accounts/version_util.h"

#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/text.h"

namespace Quillbrook::Core::Util::VersionUtil {

namespace {

constexpr int minorLimit = 100;

} // namespace

int GetClientVersion(std::string_view versionString) {
  const std::vector<std::string> parts = Engine::Text::Split(versionString, '.');
  std::vector<int> numbers;
  for (const std::string& part : parts) {
    const bool digitsOnly = !part.empty() && std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
    const std::optional<int> number = digitsOnly ? Engine::Text::ParseNumber<int>(part) : std::nullopt;
    // Stopping here leaves `numbers` shorter than `parts`, which the count check turns into a
    // format error: "1.x.3" yields one number for three parts.
    if (!number) break;
    numbers.push_back(*number);
  }
  if (parts.size() < 2 || parts.size() > 4 || numbers.size() != parts.size()) {
    throw Engine::FormatError(Engine::Format("\"{0}\" is not a version of two to four numbers.", versionString));
  }
  if (numbers[1] >= minorLimit) {
    throw Engine::ArgumentError(Engine::Format("Minor version should be in the range [0, {0})", minorLimit));
  }
  // "2.7.1" gives 207. A minor part of 100 would make 2.100 equal to 3.0, hence the limit.
  return numbers[0] * 100 + numbers[1];
}

int ClientVersion() {
  return GetClientVersion(Engine::Application::Version());
}

} // namespace Quillbrook::Core::Util::VersionUtil
