#pragma once

#include <string>
#include <string_view>

/// Digests of text for the account's login ids, temporary id and credentials.
namespace Quillbrook::Core::Util::CryptographyUtil {

/// The SHA-1 of the text's UTF-8 bytes, as 40 lower-case hexadecimal digits.
std::string SHA1Hash(std::string_view input);

/// The MD5 of the text's UTF-8 bytes, as 32 lower-case hexadecimal digits.
std::string MD5Hash(std::string_view input);

/// The SHA-1 of a new random UUID, followed by "-" and the device's unique identifier when it has one.
std::string GenerateRandomSha1Hash();

} // namespace Quillbrook::Core::Util::CryptographyUtil
