#include "services/accounts/user_id_util.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/device/device.h"

#include <cwctype>
#include <locale>

namespace Quillbrook::Core::UserID::UserIDUtil {

namespace {

struct WireName {
  LoginType type;
  const Orvel::UserID::LoginTypeId* id;
};

const std::array<WireName, 5>& WireNames() {
  static const std::array<WireName, 5> names = {{
      {LoginType::HashRandom, &Orvel::UserID::LoginTypeId::HashRandom},
      {LoginType::HashIDFA, &Orvel::UserID::LoginTypeId::HashIDFA},
      {LoginType::HashIDFV, &Orvel::UserID::LoginTypeId::HashIDFV},
      {LoginType::Email, &Orvel::UserID::LoginTypeId::Email},
      {LoginType::SocialLogin, &Orvel::UserID::LoginTypeId::SocialLogin},
  }};
  return names;
}

bool IsWhiteSpace(char32_t c) {
  // Unicode's White_Space property.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

/// The characters outside ASCII that an address may hold anywhere: those of the Basic Multilingual Plane but the
/// surrogates, the private use area, the non-characters and the specials.
bool IsWide(char32_t c) {
  return (c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF);
}

bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsWide(c);
}

bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

bool IsAtomText(char32_t c) {
  static constexpr std::u32string_view specials = U"!#$%&'*+-/=?^_`{|}~";
  return IsLetter(c) || IsDigit(c) || specials.find(c) != std::u32string_view::npos;
}

/// A character of a label's inside, where a label may also hold dots.
bool IsLabelText(char32_t c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsDotAtom(std::u32string_view local) {
  if (local.empty() || local.front() == '.' || local.back() == '.') return false;
  for (size_t i = 0; i < local.size(); ++i) {
    if (local[i] == '.' ? local[i - 1] == '.' : !IsAtomText(local[i])) return false;
  }
  return true;
}

bool IsFoldingSpace(char32_t c) {
  return c == ' ' || c == '\t';
}

bool IsQuotedText(char32_t c) {
  return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0x7F || c == 0x21 ||
         (c >= 0x23 && c <= 0x5B) || (c >= 0x5D && c <= 0x7E) || IsWide(c);
}

bool IsQuotedPairText(char32_t c) {
  return (c >= 0x01 && c <= 0x7F && c != 0x0A) || IsWide(c);
}

/// A quoted local part: characters and escaped pairs, where each run of white space is blanks and tabs, or blanks and
/// tabs, one line break and at least one blank or tab.
bool IsQuotedString(std::u32string_view local) {
  if (local.size() < 2 || local.front() != '"' || local.back() != '"') return false;
  const std::u32string_view inside = local.substr(1, local.size() - 2);
  for (size_t i = 0; i < inside.size();) {
    const char32_t c = inside[i];
    if (c == '\\') {
      if (i + 1 >= inside.size() || !IsQuotedPairText(inside[i + 1])) return false;
      i += 2;
    } else if (IsFoldingSpace(c) || c == '\r') {
      size_t end = i;
      while (end < inside.size() && IsFoldingSpace(inside[end]))
        ++end;
      if (end + 1 < inside.size() && inside[end] == '\r' && inside[end + 1] == '\n') {
        const size_t after = end + 2;
        end = after;
        while (end < inside.size() && IsFoldingSpace(inside[end]))
          ++end;
        if (end == after) return false;
      } else if (end == i) {
        return false;
      }
      // The run is over; a line break right after it would be a second fold with nothing quoted between.
      if (end < inside.size() && inside[end] == '\r') return false;
      i = end;
    } else if (IsQuotedText(c)) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

/// Labels ending in "." and then a last label, whose ends are letters; each earlier run of labels begins and ends with
/// a letter or a digit.
bool IsDomain(std::u32string_view domain) {
  if (domain.ends_with(U".")) domain.remove_suffix(1);
  if (domain.size() < 3) return false;
  if (!std::ranges::all_of(domain, IsLabelText)) return false;
  const auto isEnd = [](char32_t c) { return IsLetter(c) || IsDigit(c); };
  if (!isEnd(domain.front()) || !IsLetter(domain.back())) return false;
  for (size_t dot = 1; dot + 1 < domain.size(); ++dot) {
    if (domain[dot] == '.' && isEnd(domain[dot - 1]) && IsLetter(domain[dot + 1])) return true;
  }
  return false;
}

constexpr std::string_view advertisingFailure = "Error retrieving google ad id: ";

const std::ctype<wchar_t>& UnicodeCase() {
  static const std::locale locale = [] {
    try {
      return std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
      Engine::Log::Warning("The locale C.UTF-8 is missing, so e-mail addresses are lower-cased in ASCII only.");
      return std::locale::classic();
    }
  }();
  return std::use_facet<std::ctype<wchar_t>>(locale);
}

/// Reads an identifier; a failure gives nothing and one line, led by `failurePrefix`.
std::optional<std::string> Identifier(std::string_view failurePrefix,
                                      const std::function<std::optional<std::string>()>& read) {
  try {
    return read();
  } catch (const std::exception& error) {
    const std::string message = error.what();
    const std::string_view trimmed = Engine::Text::Trim(message);
    if (failurePrefix == advertisingFailure &&
        (trimmed == "java.io.IOException: Google Play services not available" ||
         trimmed == "com.google.android.gms.common.GooglePlayServicesNotAvailableException")) {
      Engine::Log::Warning("Google play services not available: " + message);
    } else {
      Engine::Log::Error(std::string(failurePrefix) + message);
    }
    return std::nullopt;
  }
}

} // namespace

LoginType LoginTypeFromServerString(std::string_view serverTypeString) {
  for (const WireName& name : WireNames()) {
    if (name.id->Value() == serverTypeString) return name.type;
  }
  return LoginType::None;
}

std::optional<Orvel::UserID::LoginTypeId> CredentialsLoginTypeFromLoginType(LoginType loginType) {
  for (const WireName& name : WireNames()) {
    if (name.type == loginType) return *name.id;
  }
  return std::nullopt;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  const std::u32string points = Engine::Text::Decode(text);
  size_t first = 0, last = points.size();
  while (first < last && IsWhiteSpace(points[first]))
    ++first;
  while (last > first && IsWhiteSpace(points[last - 1]))
    --last;
  // Measure the trimmed ends in bytes, by encoding what was dropped.
  const size_t head = Engine::Text::Encode(std::u32string_view(points).substr(0, first)).size();
  const size_t tail = Engine::Text::Encode(std::u32string_view(points).substr(last)).size();
  if (head + tail >= text.size()) return {};
  return text.substr(head, text.size() - head - tail);
}

bool IsValidEmail(std::string_view email) {
  const std::u32string text = Engine::Text::Decode(TrimWhiteSpace(email));
  if (text.empty()) return false;
  // The domain can hold no "@", so the last one ends the local part.
  const size_t at = text.rfind(U'@');
  if (at == std::u32string::npos) return false;
  const std::u32string_view local = std::u32string_view(text).substr(0, at);
  const std::u32string_view domain = std::u32string_view(text).substr(at + 1);
  return (IsDotAtom(local) || IsQuotedString(local)) && IsDomain(domain);
}

std::string NormalizeEmail(std::string_view email) {
  std::u32string points = Engine::Text::Decode(email);
  const std::ctype<wchar_t>& cases = UnicodeCase();
  for (char32_t& c : points)
    c = char32_t(cases.tolower(wchar_t(c)));
  return std::string(TrimWhiteSpace(Engine::Text::Encode(points)));
}

size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (const char32_t c : Engine::Text::Decode(text))
    units += c > 0xFFFF ? 2 : 1;
  return units;
}

std::optional<std::string> AdvertiserIdentifier() {
  return Identifier(advertisingFailure, []() -> std::optional<std::string> {
    const auto info = Platform::Device::CurrentIdentifiers()->Advertising();
    if (!info || info->limitAdTracking) return std::nullopt;
    return info->id;
  });
}

std::optional<std::string> VendorIdentifier() {
  return Identifier("Error retrieving android_id: ", []() -> std::optional<std::string> {
    auto id = Platform::Device::CurrentIdentifiers()->SystemId();
    if (id && id->empty()) return std::nullopt;
    return id;
  });
}

} // namespace Quillbrook::Core::UserID::UserIDUtil
