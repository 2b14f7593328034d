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
class Os : public Runtime::ConstantClass<Os> {
public:
  using ConstantClass::ConstantClass;

  static const Os Android, Ios, Mac, Other, Engine, Windows;
  static const std::vector<Os>& Values();
};

inline const Os Os::Android{"android"};
inline const Os Os::Ios{"ios"};
inline const Os Os::Mac{"mac"};
inline const Os Os::Other{"other"};
inline const Os Os::Engine{"engine"};
inline const Os Os::Windows{"windows"};

inline const std::vector<Os>& Os::Values() {
  static const std::vector<Os> values = {Android, Ios, Mac, Other, Engine, Windows};
  return values;
}

struct OrvelCrossAppRequest : Runtime::OrvelWebServiceRequest {};

struct OrvelCrossAppException : Runtime::OrvelServiceException {
  using OrvelServiceException::OrvelServiceException;
};

namespace Model {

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
struct ApproveLinkResponse : Runtime::OrvelWebServiceResponse {};

} // namespace Model

} // namespace Orvel::CrossApp
