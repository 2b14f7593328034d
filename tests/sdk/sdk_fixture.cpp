/*
 * Puts the SDK's static settings into a known state for a test: a full reset, then the scripted
 * server's address and fixed credentials, and another reset at the end so the next test starts
 * clean. Retry pauses finish at once.
 */
#include "sdk_fixture.h"

#include "sdk/runtime/config/client_config.h"

namespace Testing {

namespace {

Engine::Task<> Done() {
  co_return;
}

void ResetSdk() {
  Orvel::OrvelConfigs::Reset();
  Orvel::Runtime::CorrectClockSkew::Reset();
  Orvel::Runtime::CapacityManager::Reset();
  Orvel::Runtime::InternalConfiguration::Reset();
  Orvel::Runtime::SetRetryPause(nullptr);
  Orvel::Runtime::StandardRetryPolicy::SetRandomSource(nullptr);
  Orvel::Runtime::SetProfileSettingsSource(nullptr);
}

} // namespace

SdkTest::SdkTest() {
  ResetSdk();
  Orvel::OrvelConfigs::SetServiceURL(server.Url());
  Orvel::OrvelConfigs::SetAppId("larkhaven");
  Orvel::OrvelConfigs::SetAuthToken("token-1");
  Orvel::OrvelConfigs::SetUserId("user-1");
  Orvel::Runtime::SetRetryPause([this](std::chrono::milliseconds pause, std::stop_token) {
    {
      const std::lock_guard lock(mutex);
      pauses.push_back(pause);
    }
    // Called outside the lock, so the hook may call Pauses(), which takes the same mutex. The new
    // pause is already in the list by then.
    if (onPause) onPause();
    return Done();
  });
}

SdkTest::~SdkTest() {
  // The installed pause function captures `this`, so it has to be removed before the fixture is
  // gone.
  ResetSdk();
}

std::vector<std::chrono::milliseconds> SdkTest::Pauses() {
  const std::lock_guard lock(mutex);
  return pauses;
}

Orvel::Quaywright::Model::DoActionsRequest SdkTest::SomeAction() {
  Orvel::Quaywright::Model::DoActionsRequest request;
  request.Payload.emplace();
  request.Payload->Action = "AddItemsAction";
  request.Payload->CreationTimestamp = "2026-12-28T23:47:21.000Z";
  request.Payload->DeduplicationId = "0";
  request.Payload->Inputs = {R"({"items":{"gem":2}})"};
  request.Payload->Version = "7";
  return request;
}

} // namespace Testing
