#include "sdk/clients/quaywright/quaywright_client.h"

#include "sdk/runtime/client/paginated_resource_info.h"
#include "sdk/runtime/transform/operation.h"
#include "sdk/runtime/transform/string_utils.h"

namespace Orvel::Quaywright {

namespace {

using namespace Model;
using Runtime::Code;
using Runtime::JsonOperation;

const Runtime::ServiceDescription service{"Orvel.Quaywright", QuaywrightService::ApiVersion,
                                          &Runtime::MakeServiceError<OrvelQuaywrightException>};

// The operations, with the codes that have exceptions of their own, in the order in which they are compared.
const JsonOperation<DoActionsRequest, DoActionsResponse> doActions(
    service, "/quaywright/doActions",
    {Code<ActionRejectedErrorException>("ActionRejectedError"), Code<BadRequestException>("BadRequestException"),
     Code<ForbiddenException>("ForbiddenException"), Code<InternalFailureException>("InternalFailureException"),
     Code<InvalidInputException>("InvalidInputException"), Code<NotFoundException>("NotFoundException"),
     Code<UnauthorizedException>("UnauthorizedException")});

const JsonOperation<CreateSnapshotRequest, CreateSnapshotResponse> createSnapshot(
    service, "/quaywright/createSnapshot",
    {Code<BadRequestException>("BadRequestException"), Code<ForbiddenException>("ForbiddenException"),
     Code<InternalFailureException>("InternalFailureException"), Code<InvalidInputException>("InvalidInputException"),
     Code<UnauthorizedException>("UnauthorizedException")});

const JsonOperation<DeleteSnapshotRequest, DeleteSnapshotResponse> deleteSnapshot(service,
                                                                                  "/quaywright/deleteSnapshot");

const JsonOperation<DescribeSnapshotRequest, DescribeSnapshotResponse> describeSnapshot(
    service, "/quaywright/describeSnapshot",
    {Code<BadRequestException>("BadRequestException"), Code<InternalFailureException>("InternalFailureException"),
     Code<InvalidInputException>("InvalidInputException"), Code<NotFoundException>("NotFoundException"),
     Code<UnauthorizedException>("UnauthorizedException")});

const JsonOperation<ListSnapshotsRequest, ListSnapshotsResponse> listSnapshots(
    service, "/quaywright/listSnapshots",
    {Code<BadRequestException>("BadRequestException"), Code<InternalFailureException>("InternalFailureException"),
     Code<InvalidInputException>("InvalidInputException"), Code<UnauthorizedException>("UnauthorizedException")},
    [](const ListSnapshotsRequest& request, Runtime::DefaultRequest& wire) {
      if (request.Amount) wire.Parameters.Add("amount", Runtime::StringUtils::FromInt(request.Amount));
      if (request.NextToken) wire.Parameters.Add("nextToken", Runtime::StringUtils::FromString(*request.NextToken));
    });

const JsonOperation<LoadSnapshotRequest, LoadSnapshotResponse> loadSnapshot(service, "/quaywright/loadSnapshot");

} // namespace

OrvelQuaywrightClient::OrvelQuaywrightClient(OrvelQuaywrightConfig config)
    : OrvelServiceClient(std::make_shared<const OrvelQuaywrightConfig>(std::move(config))) {
  Initialize();
}

OrvelQuaywrightClient::OrvelQuaywrightClient(std::optional<std::string> serverVersion, std::optional<std::string> appId)
    : OrvelQuaywrightClient([&] {
        OrvelQuaywrightConfig config;
        config.ServerVersion = std::move(serverVersion);
        config.AppId = std::move(appId);
        return config;
      }()) {}

const Runtime::IServiceMetadata& OrvelQuaywrightClient::ServiceMetadata() const {
  static const OrvelQuaywrightMetadata metadata;
  return metadata;
}

std::span<const Runtime::OperationInfo> OrvelQuaywrightClient::Operations() const {
  using Runtime::Operation;
  static const std::vector<Runtime::OperationInfo> operations = {
      Operation<CreateSnapshotRequest, CreateSnapshotResponse>("CreateSnapshot"),
      Operation<DeleteSnapshotRequest, DeleteSnapshotResponse>("DeleteSnapshot"),
      Operation<DescribeSnapshotRequest, DescribeSnapshotResponse>("DescribeSnapshot"),
      Operation<DoActionsRequest, DoActionsResponse>("DoActions"),
      Operation<ListSnapshotsRequest, ListSnapshotsResponse>("ListSnapshots"),
      Operation<LoadSnapshotRequest, LoadSnapshotResponse>("LoadSnapshot"),
  };
  return operations;
}

std::shared_ptr<Runtime::AbstractOrvelSigner> OrvelQuaywrightClient::CreateSigner() const {
  return std::make_shared<Runtime::OrvelSigner>();
}

Result<CreateSnapshotResponse> OrvelQuaywrightClient::CreateSnapshotAsync(CreateSnapshotRequest request,
                                                                          std::stop_token stop) {
  return InvokeAsync(createSnapshot, std::move(request), std::move(stop));
}

Result<DeleteSnapshotResponse> OrvelQuaywrightClient::DeleteSnapshotAsync(DeleteSnapshotRequest request,
                                                                          std::stop_token stop) {
  return InvokeAsync(deleteSnapshot, std::move(request), std::move(stop));
}

Result<DescribeSnapshotResponse> OrvelQuaywrightClient::DescribeSnapshotAsync(DescribeSnapshotRequest request,
                                                                              std::stop_token stop) {
  return InvokeAsync(describeSnapshot, std::move(request), std::move(stop));
}

Result<DoActionsResponse> OrvelQuaywrightClient::DoActionsAsync(DoActionsRequest request, std::stop_token stop) {
  return InvokeAsync(doActions, std::move(request), std::move(stop));
}

Result<ListSnapshotsResponse> OrvelQuaywrightClient::ListSnapshotsAsync(ListSnapshotsRequest request,
                                                                        std::stop_token stop) {
  return InvokeAsync(listSnapshots, std::move(request), std::move(stop));
}

Result<ListSnapshotsResponse> OrvelQuaywrightClient::ListSnapshotsAsync(std::shared_ptr<ListSnapshotsRequest> request,
                                                                        std::stop_token stop) {
  return InvokeAsync<ListSnapshotsResponse>(std::move(request), listSnapshots.Options(), std::move(stop));
}

Result<LoadSnapshotResponse> OrvelQuaywrightClient::LoadSnapshotAsync(LoadSnapshotRequest request,
                                                                      std::stop_token stop) {
  return InvokeAsync(loadSnapshot, std::move(request), std::move(stop));
}

std::shared_ptr<CreateSnapshotResponse> OrvelQuaywrightClient::CreateSnapshot(CreateSnapshotRequest request) {
  return Invoke(createSnapshot, std::move(request));
}

std::shared_ptr<DeleteSnapshotResponse> OrvelQuaywrightClient::DeleteSnapshot(DeleteSnapshotRequest request) {
  return Invoke(deleteSnapshot, std::move(request));
}

std::shared_ptr<DescribeSnapshotResponse> OrvelQuaywrightClient::DescribeSnapshot(DescribeSnapshotRequest request) {
  return Invoke(describeSnapshot, std::move(request));
}

std::shared_ptr<DoActionsResponse> OrvelQuaywrightClient::DoActions(DoActionsRequest request) {
  return Invoke(doActions, std::move(request));
}

std::shared_ptr<ListSnapshotsResponse> OrvelQuaywrightClient::ListSnapshots(ListSnapshotsRequest request) {
  return Invoke(listSnapshots, std::move(request));
}

std::shared_ptr<LoadSnapshotResponse> OrvelQuaywrightClient::LoadSnapshot(LoadSnapshotRequest request) {
  return Invoke(loadSnapshot, std::move(request));
}

QuaywrightPaginatorFactory OrvelQuaywrightClient::Paginators() {
  return QuaywrightPaginatorFactory(std::static_pointer_cast<OrvelQuaywrightClient>(shared_from_this()));
}

std::shared_ptr<ListSnapshotsPaginator> QuaywrightPaginatorFactory::ListSnapshots(ListSnapshotsRequest request) const {
  auto owner = client.lock();
  if (!owner) throw Engine::Disposed("The client of this paginator factory is gone.");
  return std::make_shared<ListSnapshotsPaginator>(std::move(owner), std::move(request));
}

/// The pages of one enumeration.
class ListSnapshotsPaginator::Pages : public Runtime::IAsyncEnumerator<ListSnapshotsResponse> {
public:
  Pages(ListSnapshotsPaginator& paginator, std::stop_token stop) : paginator(paginator), stop(std::move(stop)) {}

  Engine::Task<bool> MoveNextAsync() override {
    if (!started) {
      started = true;
      if (paginator.used.exchange(true)) {
        throw Engine::InvalidOperation(
            "Paginator has already been consumed and cannot be reused. Please create a new instance.");
      }
      Runtime::PaginatorUtils::SetUserAgentAdditionOnRequest(*paginator.request);
      next = paginator.request->NextToken;
    } else if (!next) {
      co_return false;
    }
    paginator.request->NextToken = next;
    current = co_await paginator.client->ListSnapshotsAsync(paginator.request, stop).Anywhere();
    next = current ? current->NextToken : std::nullopt;
    Engine::ThrowIfCancelled(stop);
    co_return current != nullptr;
  }

  const ListSnapshotsResponse& Current() const override { return *current; }

private:
  ListSnapshotsPaginator& paginator;
  std::stop_token stop;
  bool started = false;
  Text next;
  std::shared_ptr<ListSnapshotsResponse> current;
};

ListSnapshotsPaginator::ListSnapshotsPaginator(std::shared_ptr<OrvelQuaywrightClient> client,
                                               ListSnapshotsRequest request)
    : client(std::move(client)), request(std::make_shared<ListSnapshotsRequest>(std::move(request))) {}

std::unique_ptr<Runtime::IAsyncEnumerator<ListSnapshotsResponse>>
ListSnapshotsPaginator::PaginateAsync(std::stop_token stop) {
  return std::make_unique<Pages>(*this, std::move(stop));
}

Runtime::PaginatedResponse<ListSnapshotsResponse> ListSnapshotsPaginator::Responses() {
  return Runtime::PaginatedResponse<ListSnapshotsResponse>(shared_from_this());
}

Runtime::PaginatedResultKeyResponse<ListSnapshotsResponse, std::optional<Snapshot>>
ListSnapshotsPaginator::Snapshots() {
  return {shared_from_this(), [](const ListSnapshotsResponse& page) { return page.Snapshots; }};
}

} // namespace Orvel::Quaywright
