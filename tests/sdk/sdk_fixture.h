#pragma once

#include "scripted_server.h"
#include "sdk/clients/quaywright/quaywright_client.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/errors/retry_policy.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <mutex>

namespace Testing {

/// Fresh SDK settings that point every client at a scripted server, with pauses recorded instead of waited.
class SdkTest : public testing::Test {
protected:
  SdkTest();
  ~SdkTest() override;

  std::vector<std::chrono::milliseconds> Pauses();

  /// The exception that a failed call ended with.
  template <class Result>
  static std::exception_ptr FailureOf(const Engine::Task<Result>& task) {
    task.WaitFor(std::chrono::seconds(30));
    return task.Failure();
  }

  static Orvel::Quaywright::Model::DoActionsRequest SomeAction();

  /// Runs at each pause between attempts.
  std::function<void()> onPause;

  LogCapture log;
  ScriptedServer server;

private:
  std::mutex mutex;
  std::vector<std::chrono::milliseconds> pauses;
};

} // namespace Testing
