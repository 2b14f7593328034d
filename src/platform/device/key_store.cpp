/*
 * Seals texts with AES-256-GCM under one key kept in the app's data folder, and opens them again.
 * A sealed text is the prefix, then the lowercase hex of nonce, ciphertext and tag in that order;
 * Open splits the bytes by the same sizes. Both get the key from Key, which makes one when there
 * is none, so a text opens only with the key it was sealed under.
 */
#include "platform/device/key_store.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

#include <openssl/evp.h>

#include <memory>
#include <mutex>

namespace Platform::Device::KeyStore {

namespace {

constexpr std::string_view prefix = "sealed1:";
constexpr size_t keySize = 32, nonceSize = 12, tagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw Engine::InvalidOperation("No cipher context could be made.");
  return context;
}

const uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

uint8_t* Bytes(std::string& text) {
  return reinterpret_cast<uint8_t*>(text.data());
}

std::string ToHex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += digits[uint8_t(c) >> 4];
    hex += digits[uint8_t(c) & 15];
  }
  return hex;
}

// Takes only what ToHex writes, so capital digits and an odd length give nothing. "1f" becomes 1 *
// 16 + 15 = 31.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += char(high * 16 + low);
  }
  return bytes;
}

/// The app's key, or a new one when there is none that can be used. It is read at each use, so that it follows the
/// data folder.
std::string Key() {
  // One lock for reading and making, so two first callers cannot end up with different keys.
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const std::filesystem::path path = Engine::Application::DataPath() / "keystore" / "app.key";
  std::optional<std::string> stored = Engine::Files::Read(path);
  if (stored && stored->size() != keySize) {
    Engine::Log::Warning(
        "The app's key in {0} is damaged; it is set aside as {1}, and what it sealed cannot be opened.", path,
        Engine::Files::MoveAside(path));
    stored.reset();
  }
  if (!stored) {
    stored = Engine::Random::SecureBytes(keySize);
    // Written before it is returned: if the write throws, nothing gets sealed under a key that
    // would be lost.
    Engine::Files::Replace(path, *stored, Engine::Files::Access::OwnerOnly);
  }
  return *stored;
}

} // namespace

std::string Seal(std::string_view plain) {
  const std::string key = Key();
  // New for each call, since GCM breaks down when a nonce repeats under one key.
  const std::string nonce = Engine::Random::SecureBytes(nonceSize);
  // GCM adds no padding, so the ciphertext is as long as the text. Five bytes give 12 + 5 + 16 =
  // 33 bytes, 66 hex digits and 74 characters with the prefix.
  std::string cipher(plain.size(), '\0');
  std::string tag(tagSize, '\0');
  const CipherContext context = NewContext();
  int length = 0;
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(context.get(), Bytes(cipher), &length, Bytes(plain), int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), Bytes(cipher) + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize), Bytes(tag)) != 1) {
    throw Engine::InvalidOperation("A text could not be sealed.");
  }
  return std::string(prefix) + ToHex(nonce + cipher + tag);
}

std::optional<std::string> Open(std::string_view sealed) {
  if (!IsSealed(sealed)) return std::nullopt;
  const std::optional<std::string> bytes = FromHex(sealed.substr(prefix.size()));
  // An empty text still takes 28 bytes; with fewer, the sizes worked out below would wrap around.
  if (!bytes || bytes->size() < nonceSize + tagSize) return std::nullopt;
  const std::string key = Key();
  const std::string_view all = *bytes;
  const std::string_view nonce = all.substr(0, nonceSize);
  const std::string_view cipher = all.substr(nonceSize, all.size() - nonceSize - tagSize);
  std::string tag(all.substr(all.size() - tagSize));
  std::string plain(cipher.size(), '\0');
  const CipherContext context = NewContext();
  int length = 0;
  // The tag must be set before the final call, which checks it. Until that succeeds the plain text
  // is unproven, so a wrong key or a changed byte gives nothing.
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(cipher), int(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), Bytes(tag)) != 1 ||
      EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &length) != 1) {
    return std::nullopt;
  }
  return plain;
}

bool IsSealed(std::string_view text) {
  return text.starts_with(prefix);
}

} // namespace Platform::Device::KeyStore
