#include "sdk/runtime/util/sdk_utils.h"

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "sdk/runtime/client/request.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/config/region_endpoint.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/logger.h"

#include <cmath>
#include <ctime>
#include <regex>

namespace Orvel::Util::OrvelSDKUtils {

namespace {

struct Marker {};

bool Allowed(std::string_view set, char c) {
  return set.find(c) != std::string_view::npos;
}

constexpr std::string_view dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm Utc(Engine::Clock::TimePoint time) {
  const auto seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return parts;
}

int Millis(Engine::Clock::TimePoint time) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000 + 1000) %
         1000;
}

std::optional<Engine::Clock::TimePoint> FromParts(int year, int month, int day, int hour, int minute, int second) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const auto date = std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day));
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

double SecondsSinceEpoch(Engine::Clock::TimePoint time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

} // namespace

std::string UrlEncode(std::string_view data, bool path) {
  return UrlEncode(3986, data, path);
}

std::string UrlEncode(int rfcNumber, std::string_view data, bool path) {
  std::string allowed(rfcNumber == 1738 ? ValidUrlCharactersRFC1738 : ValidUrlCharacters);
  if (path) allowed += ValidPathCharacters;
  std::string encoded;
  encoded.reserve(data.size() * 2);
  for (const char c : data) {
    if (Allowed(allowed, c)) {
      encoded += c;
    } else {
      encoded += Engine::Format("%{0:02X}", unsigned(static_cast<unsigned char>(c)));
    }
  }
  return encoded;
}

std::string ProtectEncodedSlashUrlEncode(std::string_view data, bool path) {
  if (data.empty()) return std::string(data);
  std::string result;
  size_t start = 0;
  for (;;) {
    size_t cut = std::string_view::npos;
    for (size_t at = start; at + 3 <= data.size(); ++at) {
      if (Engine::Text::EqualsIgnoreCase(data.substr(at, 3), EncodedSlash)) {
        cut = at;
        break;
      }
    }
    if (cut == std::string_view::npos) break;
    result += UrlEncode(data.substr(start, cut - start), path) + std::string(EncodedSlash);
    start = cut + 3;
  }
  return result + UrlEncode(data.substr(start), path);
}

std::string UrlEncodeSlash(std::string_view data) {
  return Engine::Text::Replace(data, "/", "%2F");
}

std::vector<std::string> SplitResourcePathIntoSegments(std::string_view resourcePath,
                                                       const std::map<std::string, std::string>& pathResources) {
  auto segments = Engine::Text::Split(resourcePath, '/');
  if (pathResources.empty()) return segments;
  std::vector<std::string> resolved;
  for (auto& segment : segments) {
    const auto found = pathResources.find(segment);
    if (found == pathResources.end()) {
      resolved.push_back(std::move(segment));
    } else if (segment.ends_with("+}")) {
      for (auto& piece : Engine::Text::Split(found->second, '/'))
        resolved.push_back(std::move(piece));
    } else {
      resolved.push_back(found->second);
    }
  }
  return resolved;
}

std::string JoinResourcePathSegments(const std::vector<std::string>& segments, bool path) {
  std::vector<std::string> encoded;
  for (const auto& segment : segments) {
    encoded.push_back(path ? Engine::Text::Replace(UrlEncode(segment, true), "/", "%2F") : UrlEncode(segment, false));
  }
  return Engine::Text::Join(encoded, "/");
}

std::string ResolveResourcePath(std::string_view resourcePath,
                                const std::map<std::string, std::string>& pathResources) {
  if (resourcePath.empty()) return std::string(resourcePath);
  return JoinResourcePathSegments(SplitResourcePathIntoSegments(resourcePath, pathResources), true);
}

std::string CanonicalizeResourcePath(const Runtime::Uri* endpoint, std::string_view resourcePath, bool detectPreEncode,
                                     const std::map<std::string, std::string>& pathResources, int marshallerVersion) {
  std::string path(resourcePath);
  if (endpoint) {
    std::string base = endpoint->AbsolutePath == "/" ? "" : endpoint->AbsolutePath;
    if (path.starts_with('/')) path.erase(0, 1);
    path = path.empty() ? base : base + "/" + path;
  }
  if (path.empty()) return "/";
  const auto segments =
      marshallerVersion > 1 ? SplitResourcePathIntoSegments(path, pathResources) : Engine::Text::Split(path, '/');
  const bool storage = endpoint && IsStorageUri(*endpoint);
  if (detectPreEncode && !endpoint) {
    throw Engine::ArgumentError(
        "A non-null endpoint is necessary to decide whether or not to pre URL encode. (Parameter 'endpoint')");
  }
  std::vector<std::string> encoded;
  const bool twice = detectPreEncode && !storage;
  for (const auto& segment : segments) {
    std::string once = segment;
    if (twice) {
      once = marshallerVersion > 1 ? Engine::Text::Replace(UrlEncode(segment, true), "/", "%2F")
                                   : ProtectEncodedSlashUrlEncode(segment, true);
    }
    encoded.push_back(UrlEncode(once, false));
  }
  auto result = Engine::Text::Join(encoded, "/");
  Runtime::Logger::For<Marker>()->DebugFormat("{0} encoded {1}{2} for canonicalization: {3}",
                                              twice ? "Double" : "Single", path,
                                              endpoint ? " with endpoint " + endpoint->AbsoluteUri() : "", result);
  return result;
}

bool IsBidiControlChar(char32_t c) {
  return c == U'\u200E' || c == U'\u200F' || (c >= U'\u202A' && c <= U'\u202E');
}

bool HasBidiControlCharacters(std::string_view text) {
  if (text.empty()) return false;
  return std::ranges::any_of(Engine::Text::Decode(text), IsBidiControlChar);
}

std::string GetParametersAsString(const Runtime::ParameterCollection& parameters) {
  std::string text;
  text.reserve(512);
  for (const auto& [name, value] : parameters.GetSortedParametersList()) {
    if (!value) continue;
    text += name + "=" + UrlEncode(*value, false) + "&";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string GetParametersAsString(const Runtime::DefaultRequest& request) {
  return GetParametersAsString(request.Parameters);
}

std::map<std::string, std::optional<std::string>> ParseQueryParameters(std::string_view url) {
  std::map<std::string, std::optional<std::string>> parameters;
  const auto question = url.find('?');
  if (question == std::string_view::npos) return parameters;
  for (const auto& piece : Engine::Text::Split(url.substr(question + 1), '&')) {
    if (piece.empty()) continue;
    const auto equals = piece.find('=');
    if (equals == std::string::npos) {
      parameters[piece] = std::nullopt;
    } else {
      parameters[piece.substr(0, equals)] = piece.substr(equals + 1);
    }
  }
  return parameters;
}

std::optional<std::string> CompressSpaces(const std::optional<std::string>& data) {
  if (!data) return std::nullopt;
  static const std::regex spaces("\\s+");
  return std::regex_replace(*data, spaces, " ");
}

std::optional<std::string> DetermineRegion(const std::string& url) {
  const auto region = Runtime::RegionEndpoint::FindRegion(url);
  return region ? std::optional(region->SystemName) : std::nullopt;
}

bool IsStorageUri(const Runtime::Uri& uri) {
  static const std::regex endpoint("^([a-z0-9.-]+\\.)?" + std::string(StorageServiceLabel) + "[.-][a-z0-9-]+\\.");
  static const std::regex control("^([a-z0-9.-]+\\.)?" + std::string(StorageServiceLabel) + "-control\\.");
  return std::regex_search(uri.Host, endpoint) && !std::regex_search(uri.Host, control);
}

std::string GetFormattedTimestampISO8601(int minutesFromNow) {
  return FormatIso8601(CorrectedUtcNow() + std::chrono::minutes(minutesFromNow));
}

std::string GetFormattedTimestampISO8601(Engine::Clock::TimePoint time) {
  return FormatIso8601(time);
}

std::string GetFormattedTimestampISO8601(const Runtime::ClientConfig& config) {
  return FormatIso8601(config.CorrectedUtcNow());
}

std::string GetFormattedTimestampRFC822(int minutesFromNow) {
  return FormatGmt(CorrectedUtcNow() + std::chrono::minutes(minutesFromNow));
}

int64_t GetTimeSpanInTicks(Engine::Clock::TimePoint time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() / 100;
}

int64_t ConvertTimeSpanToMilliseconds(std::chrono::nanoseconds span) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

int GetConnectionLimit(std::optional<int> configured) {
  return configured.value_or(DefaultConnectionLimit);
}

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

std::string DetermineService(std::string_view url) {
  if (const auto slashes = url.find("//"); slashes != std::string_view::npos) url.remove_prefix(slashes + 2);
  std::vector<std::string> parts;
  for (auto& part : Engine::Text::Split(url, '.')) {
    if (!part.empty()) parts.push_back(std::move(part));
  }
  if (parts.empty()) return "";
  auto service = parts.front().substr(0, parts.front().find('-'));
  return service == "queue" ? std::string(QueueServiceSigningName) : service;
}

std::string ToHex(std::string_view data, bool lowercase) {
  std::string text;
  for (const char c : data) {
    const auto byte = unsigned(static_cast<unsigned char>(c));
    text += lowercase ? Engine::Format("{0:02x}", byte) : Engine::Format("{0:02X}", byte);
  }
  return text;
}

std::string BytesToHexString(std::string_view data) {
  return ToHex(data, false);
}

std::string HexStringToBytes(std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0) {
    throw Engine::ArgumentError("Specified argument was out of the range of valid values. (Parameter 'hex')");
  }
  std::string bytes;
  for (size_t at = 0; at < hex.size(); at += 2) {
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(hex.data() + at, hex.data() + at + 2, byte, 16);
    if (error != std::errc() || end != hex.data() + at + 2) {
      throw Engine::FormatError(Engine::Format("\"{0}\" is not a hexadecimal byte.", hex.substr(at, 2)));
    }
    bytes += char(byte);
  }
  return bytes;
}

std::string FormatGmt(Engine::Clock::TimePoint time) {
  const auto parts = Utc(time);
  return Engine::Format("{0}, {1:02} {2} {3:04} {4:02}:{5:02}:{6:02} GMT", dayNames[parts.tm_wday], parts.tm_mday,
                        monthNames[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::string FormatIso8601(Engine::Clock::TimePoint time) {
  const auto parts = Utc(time);
  return Engine::Format("{0:04}-{1:02}-{2:02}T{3:02}:{4:02}:{5:02}.{6:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, Millis(time));
}

std::string FormatIso8601NoMs(Engine::Clock::TimePoint time) {
  const auto parts = Utc(time);
  return Engine::Format("{0:04}-{1:02}-{2:02}T{3:02}:{4:02}:{5:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::string FormatIso8601Basic(Engine::Clock::TimePoint time) {
  const auto parts = Utc(time);
  return Engine::Format("{0:04}{1:02}{2:02}T{3:02}{4:02}{5:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                        parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::optional<Engine::Clock::TimePoint> ParseGmt(std::string_view text) {
  static const std::regex pattern(
      "^(Sun|Mon|Tue|Wed|Thu|Fri|Sat), (\\d{2}) ([A-Z][a-z]{2}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(text.begin(), text.end(), match, pattern)) return std::nullopt;
  const auto month = std::ranges::find(monthNames, std::string_view(&*match[3].first, size_t(match[3].length())));
  if (month == std::end(monthNames)) return std::nullopt;
  const auto number = [&](int group) { return std::stoi(match[group].str()); };
  return FromParts(number(4), int(month - std::begin(monthNames)) + 1, number(2), number(5), number(6), number(7));
}

std::optional<Engine::Clock::TimePoint> ParseIso8601Basic(std::string_view text) {
  static const std::regex pattern("^(\\d{4})(\\d{2})(\\d{2})T(\\d{2})(\\d{2})(\\d{2})Z$");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(text.begin(), text.end(), match, pattern)) return std::nullopt;
  const auto number = [&](int group) { return std::stoi(match[group].str()); };
  return FromParts(number(1), number(2), number(3), number(4), number(5), number(6));
}

Engine::Clock::TimePoint CorrectedUtcNow() {
  return OrvelConfigs::UtcNow() + OrvelConfigs::ManualClockCorrection().value_or(std::chrono::milliseconds(0));
}

std::string FormattedCurrentTimestampGMT() {
  return FormatGmt(CorrectedUtcNow());
}

std::string FormattedCurrentTimestampRFC822() {
  return FormatGmt(CorrectedUtcNow());
}

std::string FormattedCurrentTimestampISO8601() {
  return FormatIso8601(CorrectedUtcNow());
}

int32_t ConvertToUnixEpochSeconds(Engine::Clock::TimePoint time) {
  const double seconds = std::nearbyint(SecondsSinceEpoch(time));
  if (seconds < double(INT32_MIN) || seconds > double(INT32_MAX)) {
    throw Engine::FormatError("The time does not fit 32-bit Unix seconds.");
  }
  return int32_t(seconds);
}

std::string ConvertToUnixEpochSecondsString(Engine::Clock::TimePoint time) {
  return std::to_string(int64_t(std::nearbyint(SecondsSinceEpoch(time))));
}

double ConvertToUnixEpochSecondsDouble(Engine::Clock::TimePoint time) {
  const double millis = std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
  return std::nearbyint(millis) / 1000.0;
}

double ConvertToUnixEpochMilliSeconds(Engine::Clock::TimePoint time) {
  return ConvertToUnixEpochSecondsDouble(time);
}

int64_t ConvertDateTimetoMilliseconds(Engine::Clock::TimePoint time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

Engine::Clock::TimePoint ConvertFromUnixEpochSeconds(int64_t seconds) {
  return Engine::Clock::TimePoint(std::chrono::seconds(seconds));
}

int64_t ComputeChunkedContentLength(int64_t originalLength) {
  if (originalLength < 0) {
    throw Engine::ArgumentError("Expected 0 or greater value for originalLength. (Parameter 'originalLength')");
  }
  constexpr int64_t chunk = 81920;
  const auto chunkLength = [](int64_t size) {
    return int64_t(Engine::Format("{0:X}", size).size()) + 17 + 64 + 2 + size + 2;
  };
  int64_t length = (originalLength / chunk) * chunkLength(chunk);
  if (originalLength % chunk > 0) length += chunkLength(originalLength % chunk);
  return length + chunkLength(0);
}

std::optional<std::string> GetExtension(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  for (size_t at = path->size(); at-- > 0;) {
    const char c = (*path)[at];
    if (c == '/' || c == '\\' || c == ':') return "";
    if (c == '.') return at + 1 == path->size() ? "" : path->substr(at);
  }
  return "";
}

} // namespace Orvel::Util::OrvelSDKUtils
