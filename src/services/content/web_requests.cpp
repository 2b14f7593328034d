#include "services/content/web_requests.h"

#include "engine/core/enum_names.h"
#include "engine/web/web.h"

namespace Quillbrook::DLC::Operations::WebRequests {

namespace {

Engine::Task<> Send(std::shared_ptr<EngineWebRequestGetDLCOperation> operation) {
  const Engine::Web::Response response = co_await Engine::Web::Get(operation->originalURL);
  operation->SetStatus(response.error.empty() ? DLCOperationStatus::Success : DLCOperationStatus::Failed);
  operation->SetErrorMessage(response.error);
  operation->SetResult(std::make_shared<WebResponse>(
      operation->originalURL, response.finalUrl.empty() ? operation->originalURL : response.finalUrl, response.body,
      static_cast<int>(response.status), response.error));
  operation->SetProgress(1);
  operation->MarkOperationAsComplete();
}

} // namespace

void EngineWebRequestGetDLCOperation::Start() {
  if (Status() != DLCOperationStatus::None) throw Engine::InvalidOperation("Operation already started");
  SetStatus(DLCOperationStatus::InProgress);
  Engine::Task<> sending = Send(shared_from_this());
  (void)sending;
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
