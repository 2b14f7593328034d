/*
 * Runs a web GET as an operation object whose state callers can follow. ExecuteRequest creates the
 * operation and starts it, Start moves it out of None and launches Send, and Send awaits the
 * answer, then records status, error, result and progress before marking completion.
 */
#include "services/content/web_requests.h"

#include "engine/core/enum_names.h"

namespace Quillbrook::DLC::Operations::WebRequests {

Engine::Task<> BaseEngineWebRequestDLCOperation::Send(std::shared_ptr<BaseEngineWebRequestDLCOperation> operation) {
  const Engine::Web::Response response = co_await operation->CreateRequest();
  // The error text alone decides the outcome; the numeric response status is only passed on inside
  // the result.
  operation->SetStatus(response.error.empty() ? DLCOperationStatus::Success : DLCOperationStatus::Failed);
  operation->SetErrorMessage(response.error);
  operation->PostProcessOperationResult(response);
  operation->SetProgress(1);
  // Comes last, so that status, error and result are in place once the operation counts as
  // complete.
  operation->MarkOperationAsComplete();
}

void BaseEngineWebRequestDLCOperation::Start() {
  if (Status() != DLCOperationStatus::None) throw Engine::InvalidOperation("Operation already started");
  SetStatus(DLCOperationStatus::InProgress);
  // Send's by-value shared pointer lives in the coroutine frame and keeps the operation alive
  // during the await. The object must already be owned by a shared_ptr, as ExecuteRequest
  // arranges, or shared_from_this throws.
  Engine::Task<> sending = Send(shared_from_this());
  (void)sending;
}

Engine::Task<Engine::Web::Response> EngineWebRequestGetDLCOperation::CreateRequest() {
  return Engine::Web::Get(originalURL);
}

void EngineWebRequestGetDLCOperation::PostProcessOperationResult(const Engine::Web::Response& response) {
  SetResult(std::make_shared<WebResponse>(originalURL, response.finalUrl.empty() ? originalURL : response.finalUrl,
                                          response.body, static_cast<int>(response.status), response.error));
}

std::shared_ptr<WebOperation> EngineWebRequestWrapper::ExecuteRequest(WebRequestMethod method, const std::string& url) {
  if (method != WebRequestMethod::Get) {
    throw Engine::InvalidOperation(Engine::Format("Method [{0}] not implemented", Engine::EnumName(method)));
  }
  auto operation = std::make_shared<EngineWebRequestGetDLCOperation>(url);
  operation->Start();
  return operation;
}

} // namespace Quillbrook::DLC::Operations::WebRequests
