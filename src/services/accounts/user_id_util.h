#pragma once

#include "sdk/clients/userid/userid_model.h"
#include "services/accounts/user_id_data.h"

#include <optional>
#include <string>
#include <string_view>

/// The login kinds' wire names, e-mail addresses and the device identifiers that an anonymous login sends.
namespace Quillbrook::Core::UserID::UserIDUtil {

/// The kind of the exact, case-sensitive wire name; `None` for an empty or unknown one.
LoginType LoginTypeFromServerString(std::string_view serverTypeString);

/// The wire name of the kind; nothing for `None` and for numbers that are no kind.
std::optional<Orvel::UserID::LoginTypeId> CredentialsLoginTypeFromLoginType(LoginType loginType);

/// Whether the text, trimmed, is an e-mail address that the account service accepts: a dot-separated or quoted local
/// part, "@", and a domain of at least two labels whose last begins and ends with a letter, optionally followed by
/// one ".". Letters outside ASCII count as letters. Runs in time linear in the length of the text.
bool IsValidEmail(std::string_view email);

/// The address as the backend knows it: lower-cased, then trimmed of white space, both by Unicode's rules.
std::string NormalizeEmail(std::string_view email);

/// The text without Unicode white space at either end.
std::string_view TrimWhiteSpace(std::string_view text);

/// The length of the text in UTF-16 code units, as password rules count it.
size_t Utf16Length(std::string_view text);

/// The system's advertising id, or nothing when there is none, ad tracking is limited, or reading it failed (logged).
std::optional<std::string> AdvertiserIdentifier();

/// The id that the operating system gives this app, or nothing when it has none or reading it failed (logged).
std::optional<std::string> VendorIdentifier();

} // namespace Quillbrook::Core::UserID::UserIDUtil
