#pragma once

#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/transform/members.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

/// The wire format of the data service "2021-01-15": every record states its members once, in the order of their
/// keys, and is written, read and tested from that table. A request states its properties the same way.
namespace Orvel::Quaywright {

using Runtime::Field;
using Text = std::optional<std::string>;

struct OrvelQuaywrightRequest : Runtime::OrvelWebServiceRequest {};

/// The base of every error of this service.
struct OrvelQuaywrightException : Runtime::OrvelServiceException {
  using OrvelServiceException::OrvelServiceException;
};

namespace Model {

// Errors, by the code that the service names them with.
struct ActionRejectedErrorException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};
struct BadRequestException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};
struct ForbiddenException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};
struct InternalFailureException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};
struct InvalidInputException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};
struct NotFoundException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};
struct UnauthorizedException : OrvelQuaywrightException {
  using OrvelQuaywrightException::OrvelQuaywrightException;
};

/// One model row.
struct Model {
  Text Data; ///< the row as JSON text
  Text ModelClass;
  static constexpr auto Members = std::tuple(Field("data", &Model::Data), Field("modelClass", &Model::ModelClass));
};

struct Snapshot {
  Text Name;
  Text Owner;
  static constexpr auto Members = std::tuple(Field("name", &Snapshot::Name), Field("owner", &Snapshot::Owner));
};

/// What the server adds to one input of an action: each a JSON text for the store's scripts.
struct DoActionResult {
  Text Result;
  Text Seed;
  static constexpr auto Members =
      std::tuple(Field("result", &DoActionResult::Result), Field("seed", &DoActionResult::Seed));
};

struct DoActionsPayload {
  Text Action;
  Text CreationTimestamp; ///< "yyyy-MM-ddTHH:mm:ss.fffZ"
  Text DeduplicationId;   ///< with the timestamp, names the action
  std::vector<std::string> Inputs;
  Text Version;
  static constexpr auto Members = std::tuple(
      Field("action", &DoActionsPayload::Action), Field("creationTimestamp", &DoActionsPayload::CreationTimestamp),
      Field("deduplicationId", &DoActionsPayload::DeduplicationId), Field("inputs", &DoActionsPayload::Inputs),
      Field("version", &DoActionsPayload::Version));
};

struct CreateSnapshotPayload {
  std::vector<std::optional<Model>> Models;
  Text Name;
  Text Version;
  static constexpr auto Members =
      std::tuple(Field("models", &CreateSnapshotPayload::Models), Field("name", &CreateSnapshotPayload::Name),
                 Field("version", &CreateSnapshotPayload::Version));
};

struct DeleteSnapshotPayload {
  Text Name;
  static constexpr auto Members = std::tuple(Field("name", &DeleteSnapshotPayload::Name));
};

struct DescribeSnapshotPayload {
  Text Name;
  static constexpr auto Members = std::tuple(Field("name", &DescribeSnapshotPayload::Name));
};

struct ListSnapshotsFilter {
  Text NamePrefix;
  Text Owner;
  static constexpr auto Members =
      std::tuple(Field("namePrefix", &ListSnapshotsFilter::NamePrefix), Field("owner", &ListSnapshotsFilter::Owner));
};

struct ListSnapshotsPayload {
  std::optional<ListSnapshotsFilter> Filter;
  static constexpr auto Members = std::tuple(Field("filter", &ListSnapshotsPayload::Filter));
};

struct LoadSnapshotPayload {
  Text Name;
  Text Version;
  static constexpr auto Members =
      std::tuple(Field("name", &LoadSnapshotPayload::Name), Field("version", &LoadSnapshotPayload::Version));
};

struct DoActionsRequest : OrvelQuaywrightRequest {
  std::optional<DoActionsPayload> Payload;
  static constexpr auto Properties = std::tuple(Field("Payload", &DoActionsRequest::Payload));
};
struct CreateSnapshotRequest : OrvelQuaywrightRequest {
  std::optional<CreateSnapshotPayload> Payload;
  static constexpr auto Properties = std::tuple(Field("Payload", &CreateSnapshotRequest::Payload));
};
struct DeleteSnapshotRequest : OrvelQuaywrightRequest {
  std::optional<DeleteSnapshotPayload> Payload;
  static constexpr auto Properties = std::tuple(Field("Payload", &DeleteSnapshotRequest::Payload));
};
struct DescribeSnapshotRequest : OrvelQuaywrightRequest {
  std::optional<DescribeSnapshotPayload> Payload;
  static constexpr auto Properties = std::tuple(Field("Payload", &DescribeSnapshotRequest::Payload));
};
struct LoadSnapshotRequest : OrvelQuaywrightRequest {
  std::optional<LoadSnapshotPayload> Payload;
  static constexpr auto Properties = std::tuple(Field("Payload", &LoadSnapshotRequest::Payload));
};
/// Its `Amount` and `NextToken` go in the query string.
struct ListSnapshotsRequest : OrvelQuaywrightRequest {
  std::optional<int32_t> Amount;
  Text NextToken;
  std::optional<ListSnapshotsPayload> Payload;
  static constexpr auto Properties =
      std::tuple(Field("Amount", &ListSnapshotsRequest::Amount), Field("NextToken", &ListSnapshotsRequest::NextToken),
                 Field("Payload", &ListSnapshotsRequest::Payload));
};

struct DoActionsResponse : Runtime::OrvelWebServiceResponse {
  /// Absent when the answer has no "results", which is not the same as an empty list.
  std::optional<std::vector<std::optional<DoActionResult>>> Results;
  static constexpr auto Members = std::tuple(Field("results", &DoActionsResponse::Results));
};

struct CreateSnapshotResponse : Runtime::OrvelWebServiceResponse {
  Text Name;
  Text Owner;
  static constexpr auto Members =
      std::tuple(Field("name", &CreateSnapshotResponse::Name), Field("owner", &CreateSnapshotResponse::Owner));
};

struct DescribeSnapshotResponse : Runtime::OrvelWebServiceResponse {
  std::vector<std::optional<Model>> Models;
  Text OriginalUID;
  static constexpr auto Members = std::tuple(Field("models", &DescribeSnapshotResponse::Models),
                                             Field("originalUID", &DescribeSnapshotResponse::OriginalUID));
};

struct ListSnapshotsResponse : Runtime::OrvelWebServiceResponse {
  Text NextToken;
  std::vector<std::optional<Snapshot>> Snapshots;
  static constexpr auto Members = std::tuple(Field("nextToken", &ListSnapshotsResponse::NextToken),
                                             Field("snapshots", &ListSnapshotsResponse::Snapshots));
};

/// Neither reads its body.
struct DeleteSnapshotResponse : Runtime::OrvelWebServiceResponse {};
struct LoadSnapshotResponse : Runtime::OrvelWebServiceResponse {};

} // namespace Model

} // namespace Orvel::Quaywright
