#pragma once

#include <memory>
#include <string>

namespace Platform::Crash {
class Client;
struct Report;
} // namespace Platform::Crash

namespace Quillbrook::Reporting {

/// Starts the crash-report client with the game's settings and identity, and adds the abrupt-termination observer.
class CrashReportLauncher {
public:
  /// The client that started; null before.
  static std::shared_ptr<Platform::Crash::Client> s_CrashReportClient;

  /// Where reports go: the backend's address, a setting that the host's --backend fills.
  static std::string ServiceHost;

  static bool CrashReportEnabled() { return s_CrashReportClient != nullptr; }

  static void InitializeCrashReport(const std::string& apiKey, const std::string& userId, bool isProduction,
                                    const std::string& gitCommitHash);

  static void AddCrashReportMetadata(const std::string& section, const std::string& key, const std::string& data);

  /// Runs before every report: the innermost method becomes the report's context, the message its metadata.
  static bool FormatCrashReport(Platform::Crash::Report& report);

  /// Stops the client, for a new run in the same process.
  static void Reset();
};

} // namespace Quillbrook::Reporting
