/*
 * Declares the cross-app link client, its config and an interface for its asynchronous calls. The
 * constants in CrossAppService feed the config and metadata templates, and its ApiVersion also
 * goes into the service description behind the operations. Code that holds just the interface gets
 * the asynchronous calls; the forms that return the response directly belong to the client class.
 */
#pragma once

#include "sdk/clients/crossapp/crossapp_model.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/config/service_config.h"

namespace Orvel::CrossApp {

struct CrossAppService {
  static constexpr std::string_view Name = "crossapp";
  static constexpr std::string_view ApiVersion = "2021-10-11";
  static constexpr std::string_view SdkVersion = "1.0.1.0";
};

class OrvelCrossAppConfig : public Runtime::ServiceConfig<CrossAppService> {};

using OrvelCrossAppMetadata = Runtime::ServiceMetadataOf<CrossAppService>;

using Runtime::Result;

// Inherits virtually, so that a class reaching IOrvelService by several virtual paths holds one
// copy of it.
class IOrvelCrossApp : public virtual Runtime::IOrvelService {
public:
  // A default stop token can never signal a stop. Default arguments follow the static type at the
  // call, so keep this one equal to the override's.
  virtual Result<Model::ApproveLinkResponse> ApproveLinkAsync(Model::ApproveLinkRequest request,
                                                              std::stop_token stop = {}) = 0;
  virtual Result<Model::CreateLinkCodeResponse> CreateLinkCodeAsync(Model::CreateLinkCodeRequest request,
                                                                    std::stop_token stop = {}) = 0;
};

/// The client of the cross-app link service. Make it with `std::make_shared`.
class OrvelCrossAppClient : public Runtime::OrvelServiceClient, public IOrvelCrossApp {
public:
  // Delegates with a default config, so that Initialize runs on this path too.
  OrvelCrossAppClient() : OrvelCrossAppClient(OrvelCrossAppConfig()) {}
  explicit OrvelCrossAppClient(OrvelCrossAppConfig config);
  /// The server version and app id replace those copied from the settings.
  OrvelCrossAppClient(std::optional<std::string> serverVersion, std::optional<std::string> appId);

  const Runtime::IServiceMetadata& ServiceMetadata() const override;

  std::shared_ptr<Model::ApproveLinkResponse> ApproveLink(Model::ApproveLinkRequest request);
  Result<Model::ApproveLinkResponse> ApproveLinkAsync(Model::ApproveLinkRequest request,
                                                      std::stop_token stop = {}) override;
  std::shared_ptr<Model::CreateLinkCodeResponse> CreateLinkCode(Model::CreateLinkCodeRequest request);
  Result<Model::CreateLinkCodeResponse> CreateLinkCodeAsync(Model::CreateLinkCodeRequest request,
                                                            std::stop_token stop = {}) override;

protected:
  std::shared_ptr<Runtime::AbstractOrvelSigner> CreateSigner() const override;
};

} // namespace Orvel::CrossApp
