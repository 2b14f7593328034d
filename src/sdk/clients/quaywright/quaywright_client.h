#pragma once

#include "sdk/clients/quaywright/quaywright_model.h"
#include "sdk/runtime/client/paginator.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/config/service_config.h"

#include <memory>
#include <stop_token>

namespace Orvel::Quaywright {

struct QuaywrightService {
  static constexpr std::string_view Name = "quaywright";
  static constexpr std::string_view ApiVersion = "2021-01-15";
  static constexpr std::string_view SdkVersion = "1.0.17.0";
};

class OrvelQuaywrightConfig : public Runtime::ServiceConfig<QuaywrightService> {};

using OrvelQuaywrightMetadata = Runtime::ServiceMetadataOf<QuaywrightService>;

using Runtime::Result;

class OrvelQuaywrightClient;

/// Pages through the snapshot listing, once.
class ListSnapshotsPaginator : public Runtime::IPaginator<Model::ListSnapshotsResponse>,
                               public std::enable_shared_from_this<ListSnapshotsPaginator> {
public:
  ListSnapshotsPaginator(std::shared_ptr<OrvelQuaywrightClient> client, Model::ListSnapshotsRequest request);

  /// Every page, and every snapshot of every page.
  Runtime::PaginatedResponse<Model::ListSnapshotsResponse> Responses();
  Runtime::PaginatedResultKeyResponse<Model::ListSnapshotsResponse, std::optional<Model::Snapshot>> Snapshots();

  /// Throws `Engine::InvalidOperation` on its first step when the paginator was enumerated before.
  std::unique_ptr<Runtime::IAsyncEnumerator<Model::ListSnapshotsResponse>> PaginateAsync(std::stop_token stop) override;

private:
  class Pages;

  std::shared_ptr<OrvelQuaywrightClient> client;
  std::shared_ptr<Model::ListSnapshotsRequest> request;
  std::atomic<bool> used = false;
};

/// Makes the paginators of one client.
class QuaywrightPaginatorFactory {
public:
  explicit QuaywrightPaginatorFactory(std::weak_ptr<OrvelQuaywrightClient> client) : client(std::move(client)) {}

  std::shared_ptr<ListSnapshotsPaginator> ListSnapshots(Model::ListSnapshotsRequest request) const;

private:
  std::weak_ptr<OrvelQuaywrightClient> client;
};

/// What the game-state store holds of the data service.
class IOrvelQuaywright : public virtual Runtime::IOrvelService {
public:
  virtual Result<Model::CreateSnapshotResponse> CreateSnapshotAsync(Model::CreateSnapshotRequest request,
                                                                    std::stop_token stop = {}) = 0;
  virtual Result<Model::DeleteSnapshotResponse> DeleteSnapshotAsync(Model::DeleteSnapshotRequest request,
                                                                    std::stop_token stop = {}) = 0;
  virtual Result<Model::DescribeSnapshotResponse> DescribeSnapshotAsync(Model::DescribeSnapshotRequest request,
                                                                        std::stop_token stop = {}) = 0;
  virtual Result<Model::DoActionsResponse> DoActionsAsync(Model::DoActionsRequest request,
                                                          std::stop_token stop = {}) = 0;
  virtual Result<Model::ListSnapshotsResponse> ListSnapshotsAsync(Model::ListSnapshotsRequest request,
                                                                  std::stop_token stop = {}) = 0;
  virtual Result<Model::LoadSnapshotResponse> LoadSnapshotAsync(Model::LoadSnapshotRequest request,
                                                                std::stop_token stop = {}) = 0;
  /// The paginators of this client.
  virtual QuaywrightPaginatorFactory Paginators() = 0;
};

/// The client of the data service: doActions and the snapshots. Make it with `std::make_shared`.
class OrvelQuaywrightClient : public Runtime::OrvelServiceClient, public IOrvelQuaywright {
public:
  OrvelQuaywrightClient() : OrvelQuaywrightClient(OrvelQuaywrightConfig()) {}
  explicit OrvelQuaywrightClient(OrvelQuaywrightConfig config);
  /// The server version and app id replace those copied from the settings.
  OrvelQuaywrightClient(std::optional<std::string> serverVersion, std::optional<std::string> appId);

  const Runtime::IServiceMetadata& ServiceMetadata() const override;
  std::span<const Runtime::OperationInfo> Operations() const override;

  Result<Model::CreateSnapshotResponse> CreateSnapshotAsync(Model::CreateSnapshotRequest request,
                                                            std::stop_token stop = {}) override;
  Result<Model::DeleteSnapshotResponse> DeleteSnapshotAsync(Model::DeleteSnapshotRequest request,
                                                            std::stop_token stop = {}) override;
  Result<Model::DescribeSnapshotResponse> DescribeSnapshotAsync(Model::DescribeSnapshotRequest request,
                                                                std::stop_token stop = {}) override;
  Result<Model::DoActionsResponse> DoActionsAsync(Model::DoActionsRequest request, std::stop_token stop = {}) override;
  Result<Model::ListSnapshotsResponse> ListSnapshotsAsync(Model::ListSnapshotsRequest request,
                                                          std::stop_token stop = {}) override;
  Result<Model::LoadSnapshotResponse> LoadSnapshotAsync(Model::LoadSnapshotRequest request,
                                                        std::stop_token stop = {}) override;
  QuaywrightPaginatorFactory Paginators() override;

  // The same, blocking the calling thread.
  std::shared_ptr<Model::CreateSnapshotResponse> CreateSnapshot(Model::CreateSnapshotRequest request);
  std::shared_ptr<Model::DeleteSnapshotResponse> DeleteSnapshot(Model::DeleteSnapshotRequest request);
  std::shared_ptr<Model::DescribeSnapshotResponse> DescribeSnapshot(Model::DescribeSnapshotRequest request);
  std::shared_ptr<Model::DoActionsResponse> DoActions(Model::DoActionsRequest request);
  std::shared_ptr<Model::ListSnapshotsResponse> ListSnapshots(Model::ListSnapshotsRequest request);
  std::shared_ptr<Model::LoadSnapshotResponse> LoadSnapshot(Model::LoadSnapshotRequest request);

  /// For the paginator, which writes each page's token into the request it was made with.
  Result<Model::ListSnapshotsResponse> ListSnapshotsAsync(std::shared_ptr<Model::ListSnapshotsRequest> request,
                                                          std::stop_token stop);

protected:
  std::shared_ptr<Runtime::AbstractOrvelSigner> CreateSigner() const override;
};

} // namespace Orvel::Quaywright
