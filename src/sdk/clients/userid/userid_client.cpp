#include "sdk/clients/userid/userid_client.h"

#include "sdk/runtime/transform/operation.h"

namespace Orvel::UserID {

namespace {

using namespace Model;
using Runtime::Code;
using Runtime::JsonOperation;

const Runtime::ServiceDescription service{"Orvel.UserID", UserIDService::ApiVersion,
                                          &Runtime::MakeServiceError<OrvelUserIDException>};

/// The codes of the operations that have exceptions of their own, in the order in which they are compared.
std::vector<Runtime::ErrorCode> AccountCodes() {
  return {Code<BadRequestException>("BadRequestException"), Code<InternalFailureException>("InternalFailureException"),
          Code<InvalidInputException>("InvalidInputException"), Code<UnauthorizedException>("UnauthorizedException")};
}

const JsonOperation<ChangePasswordRequest, ChangePasswordResponse> changePassword(service,
                                                                                  "/userid/email/password/change");
const JsonOperation<CheckLoginTypeRequest, CheckLoginTypeResponse> checkLoginType(service, "/userid/getLogin",
                                                                                  AccountCodes());
const JsonOperation<GetSupportCodeRequest, GetSupportCodeResponse> getSupportCode(service, "/userid/supportCode/get",
                                                                                  AccountCodes());
const JsonOperation<LoginRequest, LoginResponse> login(service, "/userid/login", AccountCodes());
const JsonOperation<LogoutRequest, LogoutResponse> logout(service, "/userid/logout");
const JsonOperation<RequestLinkEmailRequest, RequestLinkEmailResponse> requestLinkEmail(service,
                                                                                        "/userid/email/link/start");
const JsonOperation<ResetPasswordRequestRequest, ResetPasswordRequestResponse>
    resetPasswordRequest(service, "/userid/email/password/reset/request");

} // namespace

OrvelUserIDClient::OrvelUserIDClient(OrvelUserIDConfig config)
    : OrvelServiceClient(std::make_shared<const OrvelUserIDConfig>(std::move(config))) {
  Initialize();
}

const Runtime::IServiceMetadata& OrvelUserIDClient::ServiceMetadata() const {
  static const OrvelUserIDMetadata metadata;
  return metadata;
}

std::shared_ptr<Runtime::AbstractOrvelSigner> OrvelUserIDClient::CreateSigner() const {
  return std::make_shared<Runtime::OrvelSigner>();
}

Result<ChangePasswordResponse> OrvelUserIDClient::ChangePasswordAsync(ChangePasswordRequest request,
                                                                      std::stop_token stop) {
  return InvokeAsync(changePassword, std::move(request), std::move(stop));
}

Result<CheckLoginTypeResponse> OrvelUserIDClient::CheckLoginTypeAsync(CheckLoginTypeRequest request,
                                                                      std::stop_token stop) {
  return InvokeAsync(checkLoginType, std::move(request), std::move(stop));
}

Result<GetSupportCodeResponse> OrvelUserIDClient::GetSupportCodeAsync(GetSupportCodeRequest request,
                                                                      std::stop_token stop) {
  return InvokeAsync(getSupportCode, std::move(request), std::move(stop));
}

Result<LoginResponse> OrvelUserIDClient::LoginAsync(LoginRequest request, std::stop_token stop) {
  return InvokeAsync(login, std::move(request), std::move(stop));
}

Result<LogoutResponse> OrvelUserIDClient::LogoutAsync(LogoutRequest request, std::stop_token stop) {
  return InvokeAsync(logout, std::move(request), std::move(stop));
}

Result<RequestLinkEmailResponse> OrvelUserIDClient::RequestLinkEmailAsync(RequestLinkEmailRequest request,
                                                                          std::stop_token stop) {
  return InvokeAsync(requestLinkEmail, std::move(request), std::move(stop));
}

Result<ResetPasswordRequestResponse> OrvelUserIDClient::ResetPasswordRequestAsync(ResetPasswordRequestRequest request,
                                                                                  std::stop_token stop) {
  return InvokeAsync(resetPasswordRequest, std::move(request), std::move(stop));
}

} // namespace Orvel::UserID
