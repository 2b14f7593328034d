/*
 * Hashes the whole input in one OpenSSL call and spells the result in hexadecimal. The public
 * functions differ only in the algorithm they pass.
 */
#include "engine/core/digest.h"

#include "engine/core/errors.h"

#include <openssl/evp.h>

#include <memory>

namespace Engine::Digest {

namespace {

std::string HexDigest(const EVP_MD* kind, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr) != 1) {
    throw InvalidOperation("The digest could not be computed.");
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  // The high half of each byte comes first: 167 splits into 10 and 7 and is written "a7".
  for (unsigned int i = 0; i < length; ++i) {
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

} // namespace

std::string Sha1Hex(std::string_view bytes) {
  return HexDigest(EVP_sha1(), bytes);
}

std::string Md5Hex(std::string_view bytes) {
  return HexDigest(EVP_md5(), bytes);
}

} // namespace Engine::Digest
