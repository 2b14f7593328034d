#pragma once

#include <string>
#include <string_view>

/// Digests worked out by the `openssl` command, so that the signers' expected values do not come from the code under
/// test.
namespace Testing::OpenSsl {

/// Lower-case hex of the SHA-256 of `data`.
std::string Sha256Hex(std::string_view data);
/// Lower-case hex of HMAC-SHA256 (or SHA-1) of `data`, keyed by the bytes that `hexKey` spells.
std::string HmacHex(std::string_view hexKey, std::string_view data, std::string_view digest = "sha256");
/// Base64 of the same.
std::string HmacBase64(std::string_view hexKey, std::string_view data, std::string_view digest = "sha256");
/// Lower-case hex of the bytes of a text.
std::string Hex(std::string_view text);
/// Bytes from lower-case hex.
std::string Unhex(std::string_view hex);

} // namespace Testing::OpenSsl
