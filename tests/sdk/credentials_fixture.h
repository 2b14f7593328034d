#pragma once

#include "scripted_server.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/util/logger.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace Testing {

/// The SDK's trace log, kept as lines.
class SdkLogLines : public Orvel::TraceListener {
public:
  std::string Name() const override { return "test"; }
  void Trace(Orvel::TraceEventType, int, const std::string& message) override;
  std::vector<std::string> Lines();

private:
  std::mutex mutex;
  std::vector<std::string> lines;
};

/// A home folder of its own, none of the SDK's variables set, a clock that stands still until moved, pauses recorded
/// instead of slept, and the host's metadata and container addresses pointed at a closed loopback port.
class CredentialsTest : public testing::Test {
protected:
  CredentialsTest();
  ~CredentialsTest() override;

  /// Changes the environment once no pool work runs that may read it.
  static void SetVariable(const std::string& name, const std::string& value);
  static void UnsetVariable(const std::string& name);
  void Advance(std::chrono::milliseconds amount);
  std::vector<std::chrono::milliseconds> Pauses();
  /// What the SDK logged so far.
  std::vector<std::string> Logged() { return sdkLog->Lines(); }
  /// A file under the home folder.
  std::filesystem::path Home(const std::string& name, const std::string& text) const { return home.Write(name, text); }

  static const Engine::Clock::TimePoint Start;

  LogCapture log;
  TemporaryFolder home;
  std::shared_ptr<SdkLogLines> sdkLog = std::make_shared<SdkLogLines>();

private:
  std::string savedHome;
  std::mutex mutex;
  Engine::Clock::TimePoint now = Start;
  std::vector<std::chrono::milliseconds> pauses;
};

} // namespace Testing
