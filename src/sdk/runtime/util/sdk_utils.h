#pragma once

#include "engine/async/task.h"
#include "engine/core/clock.h"
#include "sdk/runtime/util/parameter_collection.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Runtime {
class ClientConfig;
class DefaultRequest;
struct Uri;
} // namespace Orvel::Runtime

/// The SDK's toolbox: URL and path encoding, parameter strings, hex, dates and epochs. Stateless; safe on any thread.
namespace Orvel::Util::OrvelSDKUtils {

inline constexpr std::string_view ValidUrlCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~";
inline constexpr std::string_view ValidUrlCharactersRFC1738 =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
/// Left as they are in paths.
inline constexpr std::string_view ValidPathCharacters = "/:'()!*[]$";
inline constexpr std::string_view Slash = "/";
inline constexpr std::string_view EncodedSlash = "%2F";
/// The signing name of the queue service.
inline constexpr std::string_view QueueServiceSigningName = "msq";
/// The host label of the storage service.
inline constexpr std::string_view StorageServiceLabel = "blob";
inline constexpr int DefaultBufferSize = 8192;
inline constexpr int DefaultConnectionLimit = 50;
inline constexpr std::string_view UserAgentHeader = "User-Agent";

/// Percent-encodes every byte outside the scheme's set (3986, or 1738 without "~"); with `path`, "/:'()!*[]$" stay.
std::string UrlEncode(std::string_view data, bool path);
std::string UrlEncode(int rfcNumber, std::string_view data, bool path);
/// Encodes around every "%2F" (of any case), which is kept as "%2F".
std::string ProtectEncodedSlashUrlEncode(std::string_view data, bool path);
std::string UrlEncodeSlash(std::string_view data);

/// Splits on "/", putting in the values of "{name}" labels; a "{name+}" value may hold slashes.
std::vector<std::string> SplitResourcePathIntoSegments(std::string_view resourcePath,
                                                       const std::map<std::string, std::string>& pathResources);
std::string JoinResourcePathSegments(const std::vector<std::string>& segments, bool path);
std::string ResolveResourcePath(std::string_view resourcePath, const std::map<std::string, std::string>& pathResources);
/// The canonical path of a request for the keyed signers.
std::string CanonicalizeResourcePath(const Runtime::Uri* endpoint, std::string_view resourcePath, bool detectPreEncode,
                                     const std::map<std::string, std::string>& pathResources, int marshallerVersion);

bool IsBidiControlChar(char32_t c);
bool HasBidiControlCharacters(std::string_view text);

/// "name=value&..." with the values encoded; pairs without a value are left out.
std::string GetParametersAsString(const Runtime::ParameterCollection& parameters);
std::string GetParametersAsString(const Runtime::DefaultRequest& request);
std::map<std::string, std::optional<std::string>> ParseQueryParameters(std::string_view url);

/// Every run of white space becomes one blank.
std::optional<std::string> CompressSpaces(const std::optional<std::string>& data);
/// The name of the region that a URL names, as the region finder says; nothing without one.
std::optional<std::string> DetermineRegion(const std::string& url);
/// The service named by the first label of a URL's host, up to its first "-".
std::string DetermineService(std::string_view url);

std::string ToHex(std::string_view data, bool lowercase);
std::string BytesToHexString(std::string_view data);
std::string HexStringToBytes(std::string_view hex);

// Dates, always in the invariant culture; "Z" and "GMT" are literal.
std::string FormatGmt(Engine::Clock::TimePoint time);          ///< "Mon, 28 Dec 2026 23:47:21 GMT"
std::string FormatIso8601(Engine::Clock::TimePoint time);      ///< "2026-12-28T23:47:21.000Z"
std::string FormatIso8601NoMs(Engine::Clock::TimePoint time);  ///< "2026-12-28T23:47:21Z"
std::string FormatIso8601Basic(Engine::Clock::TimePoint time); ///< "20261228T234721Z"
std::optional<Engine::Clock::TimePoint> ParseGmt(std::string_view text);
std::optional<Engine::Clock::TimePoint> ParseIso8601Basic(std::string_view text);

std::string GetFormattedTimestampISO8601(int minutesFromNow);
/// The time's date and time to the millisecond, as it is given: nothing is converted.
std::string GetFormattedTimestampISO8601(Engine::Clock::TimePoint time);
/// The configuration's corrected now.
std::string GetFormattedTimestampISO8601(const Runtime::ClientConfig& config);
std::string GetFormattedTimestampRFC822(int minutesFromNow);
/// 100-nanosecond ticks since 1970.
int64_t GetTimeSpanInTicks(Engine::Clock::TimePoint time);
int64_t ConvertTimeSpanToMilliseconds(std::chrono::nanoseconds span);
/// The configured connection limit, else 50.
int GetConnectionLimit(std::optional<int> configured);
bool IsPathSeparator(char c);
/// Whether a host is one of the storage service's (and not its control endpoint).
bool IsStorageUri(const Runtime::Uri& uri);

/// The clock of `OrvelConfigs` plus its manual correction.
Engine::Clock::TimePoint CorrectedUtcNow();
std::string FormattedCurrentTimestampGMT();
std::string FormattedCurrentTimestampRFC822();
std::string FormattedCurrentTimestampISO8601();

/// Whole seconds, halves to even; throws `Engine::FormatError` when they do not fit 32 bits.
int32_t ConvertToUnixEpochSeconds(Engine::Clock::TimePoint time);
std::string ConvertToUnixEpochSecondsString(Engine::Clock::TimePoint time);
double ConvertToUnixEpochSecondsDouble(Engine::Clock::TimePoint time);
/// Despite its name this returns seconds, as it always has; use `ConvertToUnixEpochSecondsDouble`.
[[deprecated("This method isn't named correctly: it returns seconds instead of milliseconds. Use "
             "ConvertToUnixEpochSecondsDouble instead.")]] double
ConvertToUnixEpochMilliSeconds(Engine::Clock::TimePoint time);
int64_t ConvertDateTimetoMilliseconds(Engine::Clock::TimePoint time);
Engine::Clock::TimePoint ConvertFromUnixEpochSeconds(int64_t seconds);

/// The length on the wire of a chunk-signed body of `originalLength` bytes.
int64_t ComputeChunkedContentLength(int64_t originalLength);

/// The file extension of a path, "" when it has none, nothing for no path.
std::optional<std::string> GetExtension(const std::optional<std::string>& path);

/// The texts separated by ", ".
std::string Join(const std::vector<std::string>& texts);

/// True for the same object or both absent, false when only one is absent, else whether the two are equal.
template <class T>
bool AreEqual(const T* a, const T* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

template <class Map>
bool DictionariesAreEqual(const Map* a, const Map* b) {
  if (a == b) return true;
  if (!a || !b || a->size() != b->size()) return false;
  for (const auto& [key, value] : *a) {
    const auto found = b->find(key);
    if (found == b->end() || !(found->second == value)) return false;
  }
  return true;
}

// Paths, for the credential files.
constexpr bool IsWindows() {
  return false;
}
bool IsWindowsDirectorySeparator(char c);
bool IsValidWindowsDriveChar(char c);
bool IsPartiallyQualifiedForWindows(std::string_view path);
bool IsAbsolutePath(std::string_view path);

/// The text that the version-2 query signature covers.
std::string CalculateStringToSignV2(const Runtime::ParameterCollection& parameters, const std::string& serviceUrl);

/// Blocks the calling thread, or runs the pause that a test put in its place.
void Sleep(std::chrono::milliseconds duration);
/// The same for the whole milliseconds of any span.
template <class Rep, class Period>
  requires(!std::is_same_v<std::chrono::duration<Rep, Period>, std::chrono::milliseconds>)
void Sleep(std::chrono::duration<Rep, Period> span) {
  Sleep(std::chrono::duration_cast<std::chrono::milliseconds>(span));
}
void SetSleep(std::function<void(std::chrono::milliseconds)> pause);

/// Runs the action on the SDK's one background thread, after those dispatched before it.
void InvokeInBackground(std::function<void()> action);

// Small HTTP operations of the credential and region providers; they block the calling thread.

/// The body of a GET; a status outside 2xx throws `HttpErrorResponseException`, a network failure `WebException`.
std::string DownloadStringContent(const std::string& url,
                                  std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                  std::optional<std::string> proxy = std::nullopt);
/// One request of that method, with a plain-text body when `content` is not empty.
std::string ExecuteHttpRequest(const std::string& url, const std::string& method, const std::string& content,
                               std::optional<std::chrono::milliseconds> timeout, std::optional<std::string> proxy,
                               const std::vector<std::pair<std::string, std::string>>& headers);

/// The body of a GET, to be read as a stream; fails as `DownloadStringContent` does.
std::unique_ptr<std::istream> OpenStream(const std::string& url, std::optional<std::string> proxy = std::nullopt);

// Streams.

/// A stream holding the text, at its start.
std::stringstream GenerateMemoryStreamFromString(std::string_view text);
/// Copies what is left of `source` into `destination`, `bufferSize` bytes at a time. Throws `Engine::ArgumentError`
/// for a missing stream or a size below 1, and `Engine::IoError` when a stream fails.
void CopyStream(std::istream* source, std::ostream* destination, int bufferSize = DefaultBufferSize);

struct ProcessExecutionResult {
  int ExitCode = 0;
  std::string StandardOutput;
  std::string StandardError;
};

/// Runs a command through the shell and waits for it, keeping what it writes to standard output and error.
ProcessExecutionResult RunProcess(const std::string& command);
/// The same on the pool, without blocking the caller.
Engine::Task<ProcessExecutionResult> RunProcessAsync(std::string command);

} // namespace Orvel::Util::OrvelSDKUtils

namespace Orvel::Util::InternalExtensions {

/// The text in capitals by the rules of no particular language. Only the classic locale is accepted: any other
/// throws `Engine::ArgumentError`, since its rules would differ.
std::string ToUpper(std::string_view text, const std::locale& culture);

} // namespace Orvel::Util::InternalExtensions
