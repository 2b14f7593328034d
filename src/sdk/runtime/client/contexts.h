/*
 * Holds the state of one service call and the argument bundles handed to the client's event
 * callbacks. An ExecutionContext pairs the request side with the response side, and the pipeline
 * handlers share it: they fill the request side on the way in and the response side on the way
 * back. The event structs mostly refer to data held elsewhere, so they must not be kept after the
 * objects they point into are gone.
 */
#pragma once

#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/auth/signer.h"
#include "sdk/runtime/client/request.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/transform/response_unmarshaller.h"
#include "sdk/runtime/util/request_metrics.h"

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace Orvel::Runtime {

class IWebResponseData;

/// What names a service.
struct IServiceMetadata {
  virtual ~IServiceMetadata() = default;
  virtual std::optional<std::string> ServiceId() const = 0;
  /// A new map on every call.
  virtual std::map<std::string, std::string> OperationNameMapping() const { return {}; }
};

struct ServiceMetadata : IServiceMetadata {
  std::optional<std::string> ServiceId() const override { return std::nullopt; }
};

/// How much retry capacity an attempt takes: a first attempt gives some back, a retry or a retried time-out costs.
enum class CapacityType { Increment = 0, Retry = 1, Timeout = 2 };

/// The request side of one call, as it passes the handlers.
struct RequestContext {
  RequestContext(bool enableMetrics, std::shared_ptr<AbstractOrvelSigner> clientSigner);

  // Null until the Marshaller builds it from OriginalRequest. The handlers for the endpoint, the
  // signature and compression dereference it unchecked, so they must run inside the Marshaller.
  std::unique_ptr<DefaultRequest> Request;
  RequestMetrics Metrics;
  std::shared_ptr<const ClientConfig> ClientConfig;
  int Retries = 0;
  CapacityType LastCapacityType = CapacityType::Increment;
  int EndpointDiscoveryRetries = 0;
  // Set by the Signer after signing. A later pass then keeps the signature unless the
  // configuration has ResignRetries.
  bool IsSigned = false;
  bool IsAsync = true;
  std::shared_ptr<OrvelWebServiceRequest> OriginalRequest;
  InvokeOptions Options;
  // Emptied at the start of each CredentialsRetriever pass. It stays empty for anonymous or absent
  // credentials, and the Signer then leaves the request unsigned.
  std::optional<ImmutableCredentials> ImmutableCredentials;
  std::stop_token CancellationToken;
  const IServiceMetadata* ServiceMetaData = nullptr;
  bool MonitoringEnabled = false;
  bool IsLastExceptionRetryable = false;

  /// The request's own signer, else the client's.
  std::shared_ptr<AbstractOrvelSigner> Signer() const;
  std::string RequestName() const { return OriginalRequest->RequestName(); }

private:
  std::shared_ptr<AbstractOrvelSigner> clientSigner;
};

struct ResponseContext {
  std::shared_ptr<OrvelWebServiceResponse> Response;
  std::shared_ptr<IWebResponseData> HttpResponse;
};

struct ExecutionContext {
  ExecutionContext(bool enableMetrics, std::shared_ptr<AbstractOrvelSigner> clientSigner)
      : RequestContext(enableMetrics, std::move(clientSigner)) {}

  // The type is written with its namespace because the member has the same name.
  Orvel::Runtime::RequestContext RequestContext;
  Orvel::Runtime::ResponseContext ResponseContext;
};

// The arguments of the client events.

struct PreRequestEventArgs {
  const OrvelWebServiceRequest& Request;
};

struct WebServiceRequestEventArgs {
  HeaderMap& Headers;
  ParameterCollection& Parameters;
  const std::string& ServiceName;
  const std::optional<Uri>& Endpoint;
  const OrvelWebServiceRequest& Request;
};

struct WebServiceResponseEventArgs {
  const HeaderMap& RequestHeaders;
  std::map<std::string, std::string> ResponseHeaders;
  const ParameterCollection& Parameters;
  const std::string& ServiceName;
  const std::optional<Uri>& Endpoint;
  const OrvelWebServiceRequest& Request;
  const OrvelWebServiceResponse* Response;
};

struct WebServiceExceptionEventArgs {
  const HeaderMap* Headers = nullptr;
  const ParameterCollection* Parameters = nullptr;
  const std::string* ServiceName = nullptr;
  const std::optional<Uri>* Endpoint = nullptr;
  const OrvelWebServiceRequest* Request = nullptr;
  std::exception_ptr Exception;
  bool ShouldRethrow = true;
};

} // namespace Orvel::Runtime
