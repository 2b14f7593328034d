/*
 * Declares the logging client, its config and the service constants from which the config and
 * metadata types are made; its one call is asynchronous.
 */
#pragma once

#include "sdk/clients/logging/logging_model.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/config/service_config.h"

namespace Orvel::Logging {

struct LoggingService {
  static constexpr std::string_view Name = "logging";
  static constexpr std::string_view ApiVersion = "2021-06-21";
  static constexpr std::string_view SdkVersion = "1.0.10.0";
};

class OrvelLoggingConfig : public Runtime::ServiceConfig<LoggingService> {};

using OrvelLoggingMetadata = Runtime::ServiceMetadataOf<LoggingService>;

/// The client of the logging service. Make it with `std::make_shared`.
class OrvelLoggingClient : public Runtime::OrvelServiceClient {
public:
  // Takes the config by value so that it can be moved into a shared const object. Being explicit,
  // it never turns a config into a client unasked.
  explicit OrvelLoggingClient(OrvelLoggingConfig config);

  const Runtime::IServiceMetadata& ServiceMetadata() const override;

  Engine::Task<std::shared_ptr<Model::LogEventsResponse>> LogEventsAsync(Model::LogEventsRequest request,
                                                                         std::stop_token stop = {});

protected:
  std::shared_ptr<Runtime::AbstractOrvelSigner> CreateSigner() const override;
};

} // namespace Orvel::Logging
