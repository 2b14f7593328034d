/*
 * Defines the requests, responses and errors of the cross-app link service as plain structs. A
 * Members tuple pairs each JSON key with a pointer to the field that holds its value, and a
 * request wraps its fields in a Payload. The fields are optional, so an unset value differs from
 * an empty one.
 */
#pragma once

#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/transform/members.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

/// The wire format of the cross-app link service "2021-10-11".
namespace Orvel::CrossApp {

using Runtime::Field;
using Text = std::optional<std::string>;

/// The operating system of a client.
class Os : public Runtime::OsConstants<Os> {
public:
  using OsConstants::OsConstants;
};

struct OrvelCrossAppRequest : Runtime::OrvelWebServiceRequest {};

// Base of the four errors below, so a handler for this type catches them as well.
struct OrvelCrossAppException : Runtime::OrvelServiceException {
  using OrvelServiceException::OrvelServiceException;
};

namespace Model {

// The client ties this type to its code string for createLinkCode; the inherited constructors let
// it be built just as its base is.
struct BadRequestException : OrvelCrossAppException {
  using OrvelCrossAppException::OrvelCrossAppException;
};
struct InternalFailureException : OrvelCrossAppException {
  using OrvelCrossAppException::OrvelCrossAppException;
};
struct InvalidInputException : OrvelCrossAppException {
  using OrvelCrossAppException::OrvelCrossAppException;
};
struct UnauthorizedException : OrvelCrossAppException {
  using OrvelCrossAppException::OrvelCrossAppException;
};

struct CreateLinkCodePayload {
  Text DstApp;
  // The type is qualified because the field has the same name, and a plain Os would change its
  // meaning within the struct.
  std::optional<CrossApp::Os> Os;
  static constexpr auto Members =
      std::tuple(Field("dstApp", &CreateLinkCodePayload::DstApp), Field("os", &CreateLinkCodePayload::Os));
};

struct ApproveLinkPayload {
  Text LinkCode;
  std::optional<CrossApp::Os> Os;
  Text SrcApp;
  Text SrcUID;
  static constexpr auto Members =
      std::tuple(Field("linkCode", &ApproveLinkPayload::LinkCode), Field("os", &ApproveLinkPayload::Os),
                 Field("srcApp", &ApproveLinkPayload::SrcApp), Field("srcUID", &ApproveLinkPayload::SrcUID));
};

struct CreateLinkCodeRequest : OrvelCrossAppRequest {
  std::optional<CreateLinkCodePayload> Payload;
};
struct ApproveLinkRequest : OrvelCrossAppRequest {
  std::optional<ApproveLinkPayload> Payload;
};

struct CreateLinkCodeResponse : Runtime::OrvelWebServiceResponse {
  Text LinkCode;
  static constexpr auto Members = std::tuple(Field("linkCode", &CreateLinkCodeResponse::LinkCode));
};
// Adds no fields, so a caller learns from it just what the base response carries.
struct ApproveLinkResponse : Runtime::OrvelWebServiceResponse {};

} // namespace Model

} // namespace Orvel::CrossApp
