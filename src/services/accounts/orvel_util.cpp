#include "services/accounts/orvel_util.h"

#include "engine/core/log.h"
#include "sdk/runtime/errors/exceptions.h"

namespace Quillbrook::Core::Util::OrvelUtil {

bool IsHttpStatusCode2xx(const Orvel::Runtime::OrvelWebServiceResponse* response) {
  return response && Orvel::Runtime::Extensions::Is2xx(response->HttpStatusCode);
}

bool IsExceptionRelatedToInternetConnectivity(const std::exception_ptr& exception) {
  if (!exception || IsTaskCanceledException(exception)) return false;
  // The transport hands on the network's own error; one that carries a status came with an answer after all.
  if (Orvel::Runtime::DetermineHttpStatusCode(exception)) return false;
  return Engine::ErrorAs<Orvel::Runtime::WebException>(exception) || Engine::ErrorAs<Engine::IoError>(exception) ||
         Engine::ErrorAs<Engine::TimeoutError>(exception);
}

bool IsTaskCanceledException(const std::exception_ptr& exception) {
  return Engine::ErrorAs<Engine::Cancelled>(exception) != nullptr;
}

bool IsTimeout(const std::exception_ptr& exception) {
  const auto* web = Engine::ErrorAs<Orvel::Runtime::WebException>(exception);
  return (web && web->Status() == Orvel::Runtime::WebExceptionStatus::Timeout) ||
         Engine::ErrorAs<Engine::TimeoutError>(exception);
}

std::string FormatOrvelRequestResponse(std::string_view name, const Orvel::Runtime::OrvelWebServiceResponse* response,
                                       const std::exception_ptr& exception) {
  std::string text(name);
  if (response) {
    text += Engine::Format(" [{0} {1}]", response->HttpStatusCode,
                           Orvel::Runtime::HttpStatusName(response->HttpStatusCode));
  }
  if (exception) {
    text += Engine::Format(" [Error: {0}: {1}]", Engine::ErrorTypeName(exception), Engine::ErrorMessage(exception));
  }
  return text;
}

void LogResponseError(std::string_view name, const Orvel::Runtime::OrvelWebServiceResponse* response,
                      const std::exception_ptr& exception) {
  Engine::Log::Error(FormatOrvelRequestResponse(name, response, exception));
}

void LogResponseWarning(std::string_view name, const Orvel::Runtime::OrvelWebServiceResponse* response,
                        const std::exception_ptr& exception) {
  Engine::Log::Warning(FormatOrvelRequestResponse(name, response, exception));
}

} // namespace Quillbrook::Core::Util::OrvelUtil
