/*
 * Puts the process into a known state for each credentials test and undoes it afterwards. Setup
 * clears the SDK's variables, moves HOME to a temporary folder and resets the cached providers,
 * and only then installs the test's clock, sleep and log hooks, because the same reset removes
 * them at the end. The hooks can run on other threads, so the clock and the recorded pauses share
 * one mutex.
 */
#include "credentials_fixture.h"

#include "engine/async/pool.h"
#include "sdk/runtime/config/region_providers.h"
#include "sdk/runtime/config/regions.h"
#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/credentials/container_credentials.h"
#include "sdk/runtime/credentials/credentials_factory.h"
#include "sdk/runtime/credentials/instance_metadata.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <cstdlib>

extern char** environ;

namespace Testing {

namespace {

/// The environment may change only while no other thread reads it: what a provider started on the pool (the first
/// renewal of a host provider that was disposed at once, say) is let finish first.
void AwaitQuietEnvironment() {
  EXPECT_TRUE(Engine::Pool::WaitUntilIdle(std::chrono::seconds(20))) << "the pool's work did not end";
}

void ClearSdkVariables() {
  AwaitQuietEnvironment();
  std::vector<std::string> names;
  // Names are collected first and removed in a second loop, since unsetenv changes the array that
  // environ points to while it is being walked.
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // Cuts an entry at its first equals sign, so "Orvel_X=1" gives "Orvel_X".
    if (text.starts_with("Orvel_")) names.push_back(text.substr(0, text.find('=')));
  }
  for (const auto& name : names)
    unsetenv(name.c_str());
}

void ResetProviders() {
  using namespace Orvel::Runtime;
  Orvel::OrvelConfigs::Reset();
  CorrectClockSkew::Reset();
  DefaultInstanceProfileOrvelCredentials::DisposeInstance();
  HostInstanceMetadata::Reset();
  HostInstanceMetadata::SetServiceAddress("http://127.0.0.1:9");
  ContainerTaskCredentials::SetServerAddress("http://127.0.0.1:9");
  UserCrypto::SetProtection(nullptr);
  FallbackCredentialsFactory::Reset();
  FallbackRegionFactory::Reset();
  FallbackEndpointDiscoveryEnabledFactory::Reset();
  Orvel::Util::OrvelSDKUtils::SetSleep(nullptr);
  Orvel::Runtime::Logger::ClearLoggerCache();
}

} // namespace

// The clock starts at 23:00 UTC on 28 December 2026, so advancing it by one hour already changes
// the date.
const Engine::Clock::TimePoint CredentialsTest::Start =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 28} + std::chrono::hours(23);

void SdkLogLines::Trace(Orvel::TraceEventType, int, const std::string& message) {
  const std::lock_guard lock(mutex);
  lines.push_back(message);
}

std::vector<std::string> SdkLogLines::Lines() {
  const std::lock_guard lock(mutex);
  return lines;
}

CredentialsTest::CredentialsTest() {
  // Copied into a string before HOME is replaced, as setenv may invalidate the pointer that getenv
  // returned.
  if (const char* value = std::getenv("HOME")) savedHome = value;
  ClearSdkVariables();
  setenv("HOME", home.Path().c_str(), 1);
  ResetProviders();
  Orvel::OrvelConfigs::SetUtcNowSource([this] {
    const std::lock_guard lock(mutex);
    return now;
  });
  // Returns at once after noting the pause, so waits between retries cost a test no time and can
  // be checked through Pauses.
  Orvel::Util::OrvelSDKUtils::SetSleep([this](std::chrono::milliseconds pause) {
    const std::lock_guard lock(mutex);
    pauses.push_back(pause);
  });
  Orvel::OrvelConfigs::SetLogging(Orvel::LoggingOptions::SystemDiagnostics);
  Orvel::OrvelConfigs::AddTraceListener("Orvel", sdkLog);
}

CredentialsTest::~CredentialsTest() {
  // Runs first because the clock and sleep hooks capture this object and must be gone before its
  // mutex and lists are destroyed.
  ResetProviders();
  ClearSdkVariables();
  setenv("HOME", savedHome.c_str(), 1);
}

void CredentialsTest::SetVariable(const std::string& name, const std::string& value) {
  AwaitQuietEnvironment();
  setenv(name.c_str(), value.c_str(), 1);
}

void CredentialsTest::UnsetVariable(const std::string& name) {
  AwaitQuietEnvironment();
  unsetenv(name.c_str());
}

void CredentialsTest::Advance(std::chrono::milliseconds amount) {
  const std::lock_guard lock(mutex);
  now += amount;
}

std::vector<std::chrono::milliseconds> CredentialsTest::Pauses() {
  const std::lock_guard lock(mutex);
  return pauses;
}

} // namespace Testing
