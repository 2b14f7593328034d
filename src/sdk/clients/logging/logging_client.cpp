/*
 * Sends batches of events to the logging service through a single operation. The constructor
 * stores the config as shared const and calls Initialize; LogEventsAsync then passes its request
 * and stop token on to the base client.
 */
#include "sdk/clients/logging/logging_client.h"

#include "sdk/runtime/transform/operation.h"

namespace Orvel::Logging {

namespace {

// Must stand above logEvents, whose construction uses it.
const Runtime::ServiceDescription service{"Orvel.Logging", LoggingService::ApiVersion,
                                          &Runtime::MakeServiceError<OrvelLoggingException>};

const Runtime::JsonOperation<Model::LogEventsRequest, Model::LogEventsResponse> logEvents(service, "/logging/events");

} // namespace

OrvelLoggingClient::OrvelLoggingClient(OrvelLoggingConfig config)
    : OrvelServiceClient(std::make_shared<const OrvelLoggingConfig>(std::move(config))) {
  // Left to this body because virtual calls made in the base constructor would not reach the
  // overrides below.
  Initialize();
}

const Runtime::IServiceMetadata& OrvelLoggingClient::ServiceMetadata() const {
  static const OrvelLoggingMetadata metadata;
  return metadata;
}

std::shared_ptr<Runtime::AbstractOrvelSigner> OrvelLoggingClient::CreateSigner() const {
  return std::make_shared<Runtime::OrvelSigner>();
}

Engine::Task<std::shared_ptr<Model::LogEventsResponse>>
OrvelLoggingClient::LogEventsAsync(Model::LogEventsRequest request, std::stop_token stop) {
  return InvokeAsync(logEvents, std::move(request), std::move(stop));
}

} // namespace Orvel::Logging
