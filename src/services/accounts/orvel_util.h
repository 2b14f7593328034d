#pragma once

#include "engine/async/task.h"
#include "sdk/runtime/client/request.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace Quillbrook::Core::Util {

/// The outcome of one backend call: its answer, or what it failed with.
template <class Response>
struct OrvelResult {
  std::shared_ptr<Response> response;
  std::exception_ptr exception;
};

/// Backend calls as outcomes that the caller classifies, so that no failure of the backend is thrown into the game.
namespace OrvelUtil {

/// Never fails: a call that throws gives its error, one that completes gives its answer, whatever its status.
template <class Response>
Engine::Task<OrvelResult<Response>> OrvelRequest(Engine::Task<std::shared_ptr<Response>> task) {
  std::exception_ptr failure;
  try {
    co_return OrvelResult<Response>{co_await task, nullptr};
  } catch (...) {
    failure = std::current_exception();
  }
  co_return OrvelResult<Response>{nullptr, failure};
}

/// The same for a call that may fail before it is under way, as when no client can be made: `start` makes the client
/// and begins the call, and what it throws is the outcome too. It runs at once, before the first wait, so it may refer
/// to the caller's locals.
template <class Start>
auto OrvelRequest(Start start) -> decltype(OrvelRequest(start())) {
  decltype(start()) call;
  std::exception_ptr failure;
  try {
    call = start();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) co_return {nullptr, failure};
  co_return co_await OrvelRequest(std::move(call));
}

bool IsHttpStatusCode2xx(const Orvel::Runtime::OrvelWebServiceResponse* response);

/// The call never got an HTTP answer because the network failed: no connection, a cut one, or a time-out. A
/// cancelled call is not counted here.
bool IsExceptionRelatedToInternetConnectivity(const std::exception_ptr& exception);

bool IsTaskCanceledException(const std::exception_ptr& exception);

/// The call ran out of time before an answer came.
bool IsTimeout(const std::exception_ptr& exception);

/// The name, then " [status StatusName]" for an answer, then " [Error: Type: message]" for an error.
std::string FormatOrvelRequestResponse(std::string_view name, const Orvel::Runtime::OrvelWebServiceResponse* response,
                                       const std::exception_ptr& exception);

void LogResponseError(std::string_view name, const Orvel::Runtime::OrvelWebServiceResponse* response,
                      const std::exception_ptr& exception);
void LogResponseWarning(std::string_view name, const Orvel::Runtime::OrvelWebServiceResponse* response,
                        const std::exception_ptr& exception);

} // namespace OrvelUtil

} // namespace Quillbrook::Core::Util
