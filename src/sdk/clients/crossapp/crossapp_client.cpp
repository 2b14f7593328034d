/*
 * Describes the two cross-app link operations as constants and hands them, with the moved request,
 * to the base client's Invoke or InvokeAsync. Both forms of a call use the same operation, so they
 * share its path and error list. Every constructor ends in the one that stores the config as
 * shared const and calls Initialize.
 */
#include "sdk/clients/crossapp/crossapp_client.h"

#include "sdk/runtime/transform/operation.h"

namespace Orvel::CrossApp {

namespace {

using namespace Model;
using Runtime::Code;
using Runtime::JsonOperation;

// Must stand above the operations: they take it while being constructed, and these objects are set
// up in order of definition.
const Runtime::ServiceDescription service{"Orvel.CrossApp", CrossAppService::ApiVersion,
                                          &Runtime::MakeServiceError<OrvelCrossAppException>};

// Each Code entry ties an error name to its exception type; approveLink passes no such list.
const JsonOperation<CreateLinkCodeRequest, CreateLinkCodeResponse> createLinkCode(
    service, "/crossapp/link/create",
    {Code<BadRequestException>("BadRequestException"), Code<InternalFailureException>("InternalFailureException"),
     Code<InvalidInputException>("InvalidInputException"), Code<UnauthorizedException>("UnauthorizedException")});
const JsonOperation<ApproveLinkRequest, ApproveLinkResponse> approveLink(service, "/crossapp/link/approve");

} // namespace

OrvelCrossAppClient::OrvelCrossAppClient(OrvelCrossAppConfig config)
    : OrvelServiceClient(std::make_shared<const OrvelCrossAppConfig>(std::move(config))) {
  // Called from this body because virtual calls made in the base constructor would not reach this
  // class's overrides.
  Initialize();
}

OrvelCrossAppClient::OrvelCrossAppClient(std::optional<std::string> serverVersion, std::optional<std::string> appId)
    : OrvelCrossAppClient([&] {
        // Both values are set before the config becomes const. An absent argument is assigned too,
        // not skipped.
        OrvelCrossAppConfig config;
        config.ServerVersion = std::move(serverVersion);
        config.AppId = std::move(appId);
        return config;
      }()) {}

const Runtime::IServiceMetadata& OrvelCrossAppClient::ServiceMetadata() const {
  // Made on the first call and shared by all clients, so the returned reference outlives any one
  // of them.
  static const OrvelCrossAppMetadata metadata;
  return metadata;
}

std::shared_ptr<Runtime::AbstractOrvelSigner> OrvelCrossAppClient::CreateSigner() const {
  return std::make_shared<Runtime::OrvelSigner>();
}

std::shared_ptr<ApproveLinkResponse> OrvelCrossAppClient::ApproveLink(ApproveLinkRequest request) {
  return Invoke(approveLink, std::move(request));
}

Result<ApproveLinkResponse> OrvelCrossAppClient::ApproveLinkAsync(ApproveLinkRequest request, std::stop_token stop) {
  return InvokeAsync(approveLink, std::move(request), std::move(stop));
}

std::shared_ptr<CreateLinkCodeResponse> OrvelCrossAppClient::CreateLinkCode(CreateLinkCodeRequest request) {
  return Invoke(createLinkCode, std::move(request));
}

Result<CreateLinkCodeResponse> OrvelCrossAppClient::CreateLinkCodeAsync(CreateLinkCodeRequest request,
                                                                        std::stop_token stop) {
  return InvokeAsync(createLinkCode, std::move(request), std::move(stop));
}

} // namespace Orvel::CrossApp
