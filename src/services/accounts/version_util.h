#pragma once

#include <string_view>

/// The whole-number client version that analytics events carry.
namespace Quillbrook::Core::Util::VersionUtil {

/// Major × 100 + minor of a dotted version of two to four numbers. Throws `Engine::FormatError` for text of another
/// form, and `Engine::ArgumentError` for a minor part of 100 or more.
int GetClientVersion(std::string_view versionString);

/// The client version of the running application.
int ClientVersion();

} // namespace Quillbrook::Core::Util::VersionUtil
