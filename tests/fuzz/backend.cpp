// The backend's answers to the calls that the game makes, read as the SDK's pipeline reads them: a body of a
// successful call into its response, or an error body (JSON or XML) into the exception that the call ends with.
// The first byte chooses the call, whether it succeeded and whether the whole body is kept; the rest is the body.

#include "engine/core/errors.h"
#include "sdk/clients/logging/logging_client.h"
#include "sdk/clients/quaywright/quaywright_client.h"
#include "sdk/clients/userid/userid_client.h"
#include "sdk/runtime/transform/json_unmarshaller_context.h"
#include "sdk/runtime/transform/operation.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Orvel;

const Runtime::ServiceDescription quaywright{"Orvel.Quaywright", Quaywright::QuaywrightService::ApiVersion,
                                             &Runtime::MakeServiceError<Quaywright::OrvelQuaywrightException>};
const Runtime::ServiceDescription userId{"Orvel.UserID", UserID::UserIDService::ApiVersion,
                                         &Runtime::MakeServiceError<UserID::OrvelUserIDException>};
const Runtime::ServiceDescription logging{"Orvel.Logging", Logging::LoggingService::ApiVersion,
                                          &Runtime::MakeServiceError<Logging::OrvelLoggingException>};

// The operations whose answers the game reads, each with one code of its own so that both ways of reading an
// error body are taken.
const Runtime::JsonOperation<Quaywright::Model::DoActionsRequest, Quaywright::Model::DoActionsResponse>
    doActions(quaywright, "/quaywright/doActions",
              {Runtime::Code<Quaywright::Model::ActionRejectedErrorException>("ActionRejectedError")});
const Runtime::JsonOperation<Quaywright::Model::ListSnapshotsRequest, Quaywright::Model::ListSnapshotsResponse>
    listSnapshots(quaywright, "/quaywright/listSnapshots",
                  {Runtime::Code<Quaywright::Model::BadRequestException>("BadRequestException")});
const Runtime::JsonOperation<UserID::Model::LoginRequest, UserID::Model::LoginResponse>
    login(userId, "/userid/login", {Runtime::Code<UserID::Model::UnauthorizedException>("UnauthorizedException")});
const Runtime::JsonOperation<Logging::Model::LogEventsRequest, Logging::Model::LogEventsResponse>
    logEvents(logging, "/logging/events");

const Runtime::JsonResponseUnmarshaller* const operations[] = {&doActions, &listSnapshots, &login, &logEvents};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const auto& operation = *operations[choice % std::size(operations)];
  const bool succeeded = choice & 0x10;
  const bool keepBody = choice & 0x20;
  std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (succeeded) {
      Runtime::JsonUnmarshallerContext context(std::move(body), keepBody, nullptr, false);
      operation.Unmarshall(context);
    } else {
      Runtime::JsonUnmarshallerContext context(std::move(body), true, nullptr, true);
      operation.UnmarshallException(context, nullptr, 400);
    }
  } catch (const Engine::Error&) {
  }
  return 0;
}
