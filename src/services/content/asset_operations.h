#pragma once

#include "platform/catalog/catalog.h"
#include "services/content/dlc_manager_state.h"
#include "services/content/dlc_operation.h"
#include "services/content/dlc_operation_context.h"
#include "services/content/web_requests.h"

#include <map>
#include <optional>
#include <sstream>

namespace Quillbrook::DLC::Operations {

/// A handle of the asset package's work: its status, error, and the catalogue ids it gives.
using AssetHandle = Platform::Catalog::Operation<std::vector<std::string>>;

/// An operation that drives one piece of the asset package's work and turns its outcome into a manager state.
class BaseAssetDLCOperation : public DLCOperation<DLCManagerState>,
                              public std::enable_shared_from_this<BaseAssetDLCOperation> {
public:
  /// Starts the package's work; throws when started before.
  void CallExecuteOperation();

protected:
  virtual DLCManagerState ProcessSuccessfulState(const AssetHandle& handle) = 0;
  virtual std::optional<AssetHandle> ExecuteOperation() = 0;
  virtual void OnOperationComplete(const AssetHandle& handle);

  void MarkOperationAsComplete(DLCOperationStatus status, DLCManagerState result);

  std::optional<AssetHandle> _internalOperation;
};

class InitializationDLCOperation : public BaseAssetDLCOperation {
public:
  void Start() { CallExecuteOperation(); }

protected:
  DLCManagerState ProcessSuccessfulState(const AssetHandle&) override { return DLCManagerState::Initialized; }
  std::optional<AssetHandle> ExecuteOperation() override;

private:
  std::optional<Platform::Catalog::Operation<bool>> _initialization;
};

/// The package's own check, and when it sees no update, the catalogue hash files compared with their remote copies.
class CheckForUpdatesDLCOperation : public BaseAssetDLCOperation {
public:
  explicit CheckForUpdatesDLCOperation(std::shared_ptr<WebRequests::IWebRequest> webRequest = nullptr);

  void Start(std::shared_ptr<IDLCOperationContext> context) {
    _currentContext = std::move(context);
    CallExecuteOperation();
  }

  struct RequestContainer {
    std::shared_ptr<DLCCatalogInfo> Info;
    std::shared_ptr<WebRequests::WebOperation> CurrentRequest;
    int RetryCount = 0;
  };

  std::shared_ptr<IDLCOperationContext> _currentContext;

protected:
  DLCManagerState ProcessSuccessfulState(const AssetHandle& handle) override;
  std::optional<AssetHandle> ExecuteOperation() override;
  void OnOperationComplete(const AssetHandle& handle) override;

private:
  void ExecuteRequest(const std::shared_ptr<RequestContainer>& container);
  void OnRequestCompleted(WebRequests::WebOperation& request, Engine::HandlerId subscription);
  void CheckAllOperationsAreFinished();
  std::ostringstream& Errors();

  bool _operationsAreBeingQueued = false;
  std::map<std::string, std::shared_ptr<RequestContainer>> _requestOperations;
  std::optional<std::ostringstream> _errorBuilder;
  std::shared_ptr<WebRequests::IWebRequest> _webRequest;
};

class UpdateDLCOperation : public BaseAssetDLCOperation {
public:
  void Start(std::shared_ptr<IDLCOperationContext> context) {
    _currentContext = std::move(context);
    CallExecuteOperation();
  }

  std::shared_ptr<IDLCOperationContext> _currentContext;

protected:
  DLCManagerState ProcessSuccessfulState(const AssetHandle&) override { return DLCManagerState::UpToDate; }
  std::optional<AssetHandle> ExecuteOperation() override;
};

} // namespace Quillbrook::DLC::Operations
