/*
 * Runs the asset package's initialization, update check and catalogue update as operations that
 * end once with a status and a manager state. CallExecuteOperation asks the subclass for a handle,
 * waits for it, and passes the outcome to OnOperationComplete. The update check overrides that
 * step: when the package reports nothing new, it fetches each catalogue's remote hash and
 * concludes only when no request is left. Operations must be owned by a shared_ptr, since their
 * callbacks reach them through weak pointers.
 */
#include "services/content/asset_operations.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace Quillbrook::DLC::Operations {

// A subclass refuses to run by returning no handle; the operation then ends as Failed without ever
// being InProgress. Any error text has to be set by the subclass beforehand.
void BaseAssetDLCOperation::CallExecuteOperation() {
  if (Status() != DLCOperationStatus::None) throw Engine::InvalidOperation("Operation already started");
  auto handle = ExecuteOperation();
  if (!handle) {
    MarkOperationAsComplete(DLCOperationStatus::Failed, DLCManagerState::None);
    return;
  }
  // Status and handle are set before the continuation is attached, because the continuation does
  // nothing while _internalOperation is empty.
  SetStatus(DLCOperationStatus::InProgress);
  _internalOperation = handle;
  // The package keeps its continuations until it is done, which it may never be when the game quits: they hold the
  // operation weakly, so that it lives only as long as whoever waits for it.
  handle->WhenDone([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self || !self->_internalOperation) return;
    // A copy, because completing the operation resets _internalOperation and a reference into it
    // would dangle.
    const AssetHandle done = *self->_internalOperation;
    self->OnOperationComplete(done);
  });
}

// Any status other than Failed or Succeeded leaves the operation open.
void BaseAssetDLCOperation::OnOperationComplete(const AssetHandle& handle) {
  if (handle.Status() == Platform::Catalog::AsyncStatus::Failed) {
    SetErrorMessage(handle.Error());
    MarkOperationAsComplete(DLCOperationStatus::Failed, DLCManagerState::None);
  } else if (handle.Status() == Platform::Catalog::AsyncStatus::Succeeded) {
    MarkOperationAsComplete(DLCOperationStatus::Success, ProcessSuccessfulState(handle));
  }
}

// Result, progress and status are in place before the base class completes the operation, so
// whatever reacts to completion sees the final values. Dropping the handle also makes a late
// continuation return early.
void BaseAssetDLCOperation::MarkOperationAsComplete(DLCOperationStatus status, DLCManagerState result) {
  SetResult(result);
  SetProgress(1);
  SetStatus(status);
  _internalOperation.reset();
  DLCOperation<DLCManagerState>::MarkOperationAsComplete();
}

// Bridges two handle types: the package's initialization yields a bool, while the base class waits
// for a list of ids. A fresh handle is returned at once and settled when the initialization ends,
// with an empty list on success. The lambda's copy and the returned handle share one outcome.
std::optional<AssetHandle> InitializationDLCOperation::ExecuteOperation() {
  if (Platform::Catalog::HasLoadedCatalogs()) {
    SetErrorMessage("The asset package was initialized before DLCManager.Initialize was called.");
    return std::nullopt;
  }
  // Kept as a member because the callback reads its status and error from there.
  _initialization = Platform::Catalog::Initialize();
  AssetHandle handle;
  _initialization->WhenDone(
      [weak = std::weak_ptr(std::static_pointer_cast<InitializationDLCOperation>(shared_from_this())), handle] {
        const auto self = weak.lock();
        if (!self) return;
        if (self->_initialization->Status() == Platform::Catalog::AsyncStatus::Succeeded) {
          handle.Succeed({});
        } else {
          handle.Fail(self->_initialization->Error());
        }
      });
  return handle;
}

CheckForUpdatesDLCOperation::CheckForUpdatesDLCOperation(std::shared_ptr<WebRequests::IWebRequest> webRequest)
    : _webRequest(webRequest ? std::move(webRequest) : std::make_shared<WebRequests::EngineWebRequestWrapper>()) {}

std::optional<AssetHandle> CheckForUpdatesDLCOperation::ExecuteOperation() {
  return Platform::Catalog::CheckForCatalogUpdates();
}

// Reached only when the package itself listed updates. It does not say which catalogue info each
// id belongs to, so every info is marked.
DLCManagerState CheckForUpdatesDLCOperation::ProcessSuccessfulState(const AssetHandle& handle) {
  if (_currentContext) {
    for (const auto& info : _currentContext->CatalogInfos())
      info->IsUpdateAvailable = true;
  }
  return handle.Result().empty() ? DLCManagerState::None : DLCManagerState::UpdatesAvailable;
}

// A failure or a non-empty list goes to the base class. An empty list is not taken as proof that
// all is current: the hashes are compared first.
void CheckForUpdatesDLCOperation::OnOperationComplete(const AssetHandle& handle) {
  if (handle.Status() == Platform::Catalog::AsyncStatus::Failed || !handle.Result().empty()) {
    BaseAssetDLCOperation::OnOperationComplete(handle);
    return;
  }
  const auto infos = _currentContext ? _currentContext->CatalogInfos() : std::vector<std::shared_ptr<DLCCatalogInfo>>{};
  if (infos.empty()) {
    SetErrorMessage("Missing Catalog files. Please make sure you are using the correct configuration.");
    MarkOperationAsComplete(DLCOperationStatus::Failed, DLCManagerState::None);
    return;
  }
  // Holds back the final check while the loop runs. Without it, a first request that is answered
  // at once would leave the map empty, and the operation would conclude before the second
  // catalogue was queued or its local hash read.
  _operationsAreBeingQueued = true;
  for (const auto& info : infos) {
    info->ClearContent();
    if (!info->remoteAddress.empty()) {
      auto container = std::make_shared<RequestContainer>();
      container->Info = info;
      ExecuteRequest(container);
    }
    if (!info->localAddress.empty()) {
      std::error_code error;
      // The error_code overload reports a bad path as false instead of throwing. A file that is
      // absent leaves localHash as ClearContent left it.
      if (std::filesystem::is_regular_file(info->localAddress, error)) {
        info->localHash = Engine::Files::Read(info->localAddress).value_or("");
      }
    }
  }
  _operationsAreBeingQueued = false;
  CheckAllOperationsAreFinished();
}

// Serves first attempts and retries alike. On a retry try_emplace finds the address present and
// keeps the same container, so RetryCount carries on.
void CheckForUpdatesDLCOperation::ExecuteRequest(const std::shared_ptr<RequestContainer>& container) {
  container->RetryCount += 1;
  auto request = _webRequest->ExecuteRequest(WebRequests::WebRequestMethod::Get, container->Info->remoteAddress);
  container->CurrentRequest = request;
  _requestOperations.try_emplace(container->Info->remoteAddress, container);
  // A request that is already finished is handled directly, with an empty subscription id, since
  // no handler was added.
  if (request->Status() != DLCOperationStatus::InProgress) {
    OnRequestCompleted(*request, {});
    return;
  }
  // The check holds its requests; a request holds the check only weakly, or one that never answers would keep both.
  auto subscription = std::make_shared<Engine::HandlerId>();
  *subscription = request->AddCompleted(std::function<void(WebRequests::WebOperation&)>(
      [weak = std::weak_ptr(std::static_pointer_cast<CheckForUpdatesDLCOperation>(shared_from_this())),
       subscription](WebRequests::WebOperation& done) {
        if (const auto self = weak.lock()) self->OnRequestCompleted(done, *subscription);
      }));
}

void CheckForUpdatesDLCOperation::OnRequestCompleted(WebRequests::WebOperation& request,
                                                     Engine::HandlerId subscription) {
  request.RemoveCompleted(subscription);
  const auto response = request.Result();
  // The map is keyed by remote address, so the response's request URL must equal the address that
  // was asked for. An answer with no entry is ignored.
  const auto found = _requestOperations.find(response->RequestURL());
  if (found == _requestOperations.end()) return;
  const auto container = found->second;
  const int status = response->Status();
  if (status >= 200 && status <= 299) {
    container->Info->remoteHash = response->Text();
  } else if (status >= 300 && status <= 399) {
    container->Info->remoteHash = response->Text();
    Engine::Log::Warning("Request redirected[{0}]: {1}", status, response->FinalURL());
  } else if (container->RetryCount < 3) {
    ExecuteRequest(container);
    return;
  } else {
    Errors() << "Failed to get remote file with server status:\n"
             << Engine::Format(" - Retries: {0}\n", container->RetryCount)
             << Engine::Format(" - Status:  {0}\n", status) << " - URL:     " + response->RequestURL() + "\n"
             << " - Error:   " + response->Error() + "\n";
  }
  _requestOperations.erase(response->RequestURL());
  CheckAllOperationsAreFinished();
}

// Created on first use. The collected text reaches the operation's error message only if the final
// check fails.
std::ostringstream& CheckForUpdatesDLCOperation::Errors() {
  if (!_errorBuilder) _errorBuilder.emplace();
  return *_errorBuilder;
}

// Concludes when queuing is over, no request is pending and the operation is not complete yet. The
// context is non-null here, because the hash comparison starts only with at least one catalogue
// info.
void CheckForUpdatesDLCOperation::CheckAllOperationsAreFinished() {
  if (_operationsAreBeingQueued || !_requestOperations.empty() || IsComplete) return;
  bool updated = false;
  for (const auto& info : _currentContext->CatalogInfos()) {
    // Matching hashes need no action. A mismatch counts as an update only if a remote hash and
    // address are known; otherwise the whole check fails at that catalogue, even if an earlier one
    // had an update.
    if (info->ValidateHashes()) continue;
    if (!info->remoteHash.empty() && !info->remoteAddress.empty()) {
      info->IsUpdateAvailable = true;
      updated = true;
      continue;
    }
    Errors() << "Missing remote information: [" << (info->remoteHash.empty() ? "RemoteHash " : "")
             << (info->remoteAddress.empty() ? "RemoteAddress" : "") << "]";
    SetErrorMessage(Errors().str());
    MarkOperationAsComplete(DLCOperationStatus::Failed, DLCManagerState::None);
    return;
  }
  MarkOperationAsComplete(DLCOperationStatus::Success,
                          updated ? DLCManagerState::UpdatesAvailable : DLCManagerState::None);
}

// Returning nothing, for want of a context, an available update or a matching remote catalogue,
// ends the operation as Failed.
std::optional<AssetHandle> UpdateDLCOperation::ExecuteOperation() {
  if (!_currentContext || !_currentContext->AreUpdatesAvailable()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& remote : Platform::Catalog::RemoteCatalogs()) {
    for (const auto& info : _currentContext->CatalogInfos()) {
      // A remote catalogue is matched by finding the info's file name inside its hash string. The
      // break adds each id once, even if several infos match.
      if (info->IsUpdateAvailable && remote.hash.find(info->FileName) != std::string::npos) {
        ids.push_back(remote.id);
        break;
      }
    }
  }
  if (ids.empty()) return std::nullopt;
  return Platform::Catalog::UpdateCatalogs(std::move(ids));
}

} // namespace Quillbrook::DLC::Operations
