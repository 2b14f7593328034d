/*
 * Runs three sample steps for the execution queue: one blocks its thread on a two-second delay,
 * the other two fetch the time over HTTP and log the answer. Both time steps take their address
 * from TimeUrl and their request from Get, one as a task and one as a routine. Each clears the
 * completion flag before it asks and sets it once the outcome is logged.
 */
#include "debug/examples/example_steps.h"

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/transport.h"

#include <chrono>

namespace {

/// Sends a GET and completes with the answer, whatever its status.
Engine::Task<std::shared_ptr<Orvel::Runtime::HttpClientResponseData>> Get(std::string url) {
  // The client lives in this frame for as long as its request.
  Orvel::Runtime::HttpClient client({});
  co_return co_await client.SendAsync({.Method = "GET", .Url = std::move(url)}, {});
}

} // namespace

void BackgroundAsyncExampleStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&,
                                                  const Quillbrook::Util::Metadata&) {
  AwaitAsync().Get();
}

void BackgroundAsyncExampleStep::ResumeExecution(Quillbrook::Util::ExecutionStepQueue&,
                                                 const Quillbrook::Util::Metadata&) {
  AwaitAsync().Get();
}

Engine::Task<void> BackgroundAsyncExampleStep::AwaitAsync() {
  co_await Engine::Delay(std::chrono::milliseconds(2000));
}

std::string ServerTimeStep::TimeUrl() const {
  // The path is appended as it is, so both addresses are expected without a trailing slash.
  return Orvel::OrvelConfigs::ServiceURL().value_or(TimeServiceHost) + "/time";
}

Engine::Task<void> ServerTimeAwaitStep::ServerTimeAwaitAsync(Engine::Ref<ServerTimeAwaitStep> step) {
  step->_isAsyncExecutionCompleted = false;
  try {
    const auto response = co_await Get(step->TimeUrl());
    // Only 200 counts as an answer here; the routine step takes whatever IsSuccessStatusCode
    // accepts.
    if (response->StatusCode() == 200) {
      Engine::Log::Info("Server Time w/ Await: " + response->ResponseBody().OpenResponse());
    } else {
      Engine::Log::Error("Time request status code: {0}", Orvel::Runtime::HttpStatusName(response->StatusCode()));
    }
  } catch (const std::exception& error) {
    // Without an answer the step completes all the same, so that its queue never waits for it.
    Engine::Log::Error("{0}", std::string(error.what()));
  }
  step->_isAsyncExecutionCompleted = true;
}

void ServerTimeRoutineStep::GetServerTime() {
  _isAsyncExecutionCompleted = false;
  // A resume can come while the start-up request still runs. The older routine is stopped first,
  // so that it can't raise the flag on behalf of the newer one.
  if (_timeRoutine) StopRoutine(_timeRoutine);
  _timeRoutine = StartRoutine(ServerTimeRoutine(TimeUrl()));
}

// The address is taken by value, so that the routine's frame owns the text across its suspensions.
Engine::Routine ServerTimeRoutineStep::ServerTimeRoutine(std::string url) {
  // These two carry the outcome out of the try block: a null response means that the request
  // threw, and the text then says why.
  std::string failure;
  std::shared_ptr<Orvel::Runtime::HttpClientResponseData> response;
  try {
    response = co_await Get(url);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!response) {
    Engine::Log::Error("{0}", failure);
  } else if (!response->IsSuccessStatusCode()) {
    Engine::Log::Error("HTTP/1.1 {0} {1}", response->StatusCode(),
                       Orvel::Runtime::HttpStatusName(response->StatusCode()));
  } else {
    Engine::Log::Info("Server Time w/ Routine: " + response->ResponseBody().OpenResponse());
  }
  _isAsyncExecutionCompleted = true;
  co_await Engine::NextFrame{};
}
