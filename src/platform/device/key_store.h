#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Device {

/// Keeps secrets of the app unreadable at rest with a key that only the app holds. On the desktop the key is random,
/// made on first use and kept in an owner-only file of the data folder; the texts are sealed with authenticated
/// encryption, so that a changed text fails to open instead of opening to something else.
namespace KeyStore {

/// A sealed text, which `Open` turns back into `plain`.
std::string Seal(std::string_view plain);

/// The plain text, or nothing when `sealed` was not made by `Seal` with this app's key or was changed since.
std::optional<std::string> Open(std::string_view sealed);

/// Whether the text has the form of a sealed one, whether or not it opens.
bool IsSealed(std::string_view text);

} // namespace KeyStore

} // namespace Platform::Device
