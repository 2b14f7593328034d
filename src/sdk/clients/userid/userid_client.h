/*
 * Declares the account service's client: the constants that name the service, a configuration
 * type, an abstract interface and a class that implements it on top of the shared service client.
 * A caller fills a request from the model, passes it to one of the calls with an optional stop
 * token, and gets a Result of the matching response type. Code that depends on the interface alone
 * can be given another implementation. The client also overrides two runtime hooks, which supply
 * its metadata and its signer.
 */
#pragma once

#include "sdk/clients/userid/userid_model.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/config/service_config.h"

namespace Orvel::UserID {

// Serves as a type argument and needs no instance. The configuration and the metadata alias both
// take this same type, which ties them to one service.
struct UserIDService {
  static constexpr std::string_view Name = "userid";
  static constexpr std::string_view ApiVersion = "2020-10-10";
  static constexpr std::string_view SdkVersion = "1.0.13.0";
};

class OrvelUserIDConfig : public Runtime::ServiceConfig<UserIDService> {};

using OrvelUserIDMetadata = Runtime::ServiceMetadataOf<UserIDService>;

using Runtime::Result;

/// What the account service holds.
class IOrvelUserID : public virtual Runtime::IOrvelService {
public:
  // Requests are taken by value: a caller can move one in, or keep its own object and let the call
  // have a copy.
  virtual Result<Model::ChangePasswordResponse> ChangePasswordAsync(Model::ChangePasswordRequest request,
                                                                    std::stop_token stop = {}) = 0;
  virtual Result<Model::CheckLoginTypeResponse> CheckLoginTypeAsync(Model::CheckLoginTypeRequest request,
                                                                    std::stop_token stop = {}) = 0;
  virtual Result<Model::GetSupportCodeResponse> GetSupportCodeAsync(Model::GetSupportCodeRequest request,
                                                                    std::stop_token stop = {}) = 0;
  virtual Result<Model::LoginResponse> LoginAsync(Model::LoginRequest request, std::stop_token stop = {}) = 0;
  virtual Result<Model::LogoutResponse> LogoutAsync(Model::LogoutRequest request, std::stop_token stop = {}) = 0;
  virtual Result<Model::RequestLinkEmailResponse> RequestLinkEmailAsync(Model::RequestLinkEmailRequest request,
                                                                        std::stop_token stop = {}) = 0;
  virtual Result<Model::ResetPasswordRequestResponse>
  ResetPasswordRequestAsync(Model::ResetPasswordRequestRequest request, std::stop_token stop = {}) = 0;
};

/// The client of the account service. Make it with `std::make_shared`.
class OrvelUserIDClient : public Runtime::OrvelServiceClient, public IOrvelUserID {
public:
  // Explicit, so that a configuration is not turned into a client by an implicit conversion.
  explicit OrvelUserIDClient(OrvelUserIDConfig config);

  const Runtime::IServiceMetadata& ServiceMetadata() const override;

  // Default arguments follow the static type of the object and not the override that runs, so the
  // stop token must keep the same default here as in the interface.
  Result<Model::ChangePasswordResponse> ChangePasswordAsync(Model::ChangePasswordRequest request,
                                                            std::stop_token stop = {}) override;
  Result<Model::CheckLoginTypeResponse> CheckLoginTypeAsync(Model::CheckLoginTypeRequest request,
                                                            std::stop_token stop = {}) override;
  Result<Model::GetSupportCodeResponse> GetSupportCodeAsync(Model::GetSupportCodeRequest request,
                                                            std::stop_token stop = {}) override;
  Result<Model::LoginResponse> LoginAsync(Model::LoginRequest request, std::stop_token stop = {}) override;
  Result<Model::LogoutResponse> LogoutAsync(Model::LogoutRequest request, std::stop_token stop = {}) override;
  Result<Model::RequestLinkEmailResponse> RequestLinkEmailAsync(Model::RequestLinkEmailRequest request,
                                                                std::stop_token stop = {}) override;
  Result<Model::ResetPasswordRequestResponse> ResetPasswordRequestAsync(Model::ResetPasswordRequestRequest request,
                                                                        std::stop_token stop = {}) override;

protected:
  // Returned through its abstract base, so the choice of signature version stays inside the
  // implementation and callers do not depend on it.
  std::shared_ptr<Runtime::AbstractOrvelSigner> CreateSigner() const override;
};

} // namespace Orvel::UserID
