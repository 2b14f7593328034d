/*
 * Defines the data that the account calls exchange: login identifier kinds, errors, request
 * payloads and responses. Types with wire fields carry a Members tuple that pairs each JSON-style
 * name with a member pointer, so generic code can walk a type without knowing it. A request holds
 * at most one optional payload, and the field names belong to the payload type. Responses list
 * their own fields, since they have no payload layer. Nearly all values are optional, which keeps
 * "not given" apart from an empty string or false.
 */
#pragma once

#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/transform/members.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

/// The wire format of the account service "2020-10-10".
namespace Orvel::UserID {

using Runtime::Field;
using Text = std::optional<std::string>;

/// The kind of a login identifier.
class LoginTypeId : public Runtime::ConstantClass<LoginTypeId> {
public:
  using ConstantClass::ConstantClass;

  // Declared here and defined below the class, because a static member of the class's own type
  // cannot be initialised while that type is still incomplete.
  static const LoginTypeId Email;
  static const LoginTypeId SocialLogin;
  static const LoginTypeId HashIDFA;
  static const LoginTypeId HashIDFV;
  static const LoginTypeId HashRandom;

  static const std::vector<LoginTypeId>& Values();
};

inline const LoginTypeId LoginTypeId::Email{"Email"};
// The wire text differs from the C++ name here. Renaming the constant leaves the protocol alone;
// changing the text does not.
inline const LoginTypeId LoginTypeId::SocialLogin{"Facebook"};
inline const LoginTypeId LoginTypeId::HashIDFA{"HashIDFA"};
inline const LoginTypeId LoginTypeId::HashIDFV{"HashIDFV"};
inline const LoginTypeId LoginTypeId::HashRandom{"HashRandom"};

// Built on the first call and then shared, so the returned reference stays valid until the program
// shuts down. The list is kept by hand: a new constant that is not added here is missing from it.
inline const std::vector<LoginTypeId>& LoginTypeId::Values() {
  static const std::vector<LoginTypeId> values = {Email, SocialLogin, HashIDFA, HashIDFV, HashRandom};
  return values;
}

// A common base for this service's requests, so that code can accept them as a group and tell them
// from those of other services.
struct OrvelUserIDRequest : Runtime::OrvelWebServiceRequest {};

/// The base of every error of this service.
struct OrvelUserIDException : Runtime::OrvelServiceException {
  using OrvelServiceException::OrvelServiceException;
};

namespace Model {

// These errors add no data. Each is a type of its own so that a handler can catch one case, while
// a handler for OrvelUserIDException catches all four.
struct BadRequestException : OrvelUserIDException {
  using OrvelUserIDException::OrvelUserIDException;
};
struct InternalFailureException : OrvelUserIDException {
  using OrvelUserIDException::OrvelUserIDException;
};
struct InvalidInputException : OrvelUserIDException {
  using OrvelUserIDException::OrvelUserIDException;
};
struct UnauthorizedException : OrvelUserIDException {
  using OrvelUserIDException::OrvelUserIDException;
};

/// One login identifier, with the credential of an e-mail login.
struct LoginInfo {
  Text Credential;
  Text LoginID;
  std::optional<LoginTypeId> LoginTypeID;
  // Stands after the fields because the initialiser of a static member can name just those members
  // that are already declared. A new field needs an entry here too, or code that walks the tuple
  // will not see it.
  static constexpr auto Members =
      std::tuple(Field("credential", &LoginInfo::Credential), Field("loginID", &LoginInfo::LoginID),
                 Field("loginTypeID", &LoginInfo::LoginTypeID));
};

struct LoginPayload {
  // Three states: unset, false and true. Unset is not the same as false.
  std::optional<bool> CreateIfNeeded;
  // The list itself is not optional, so "no list" and "empty list" look alike, but a single entry
  // may be null. Check an entry before reading it.
  std::vector<std::optional<LoginInfo>> Credentials;
  static constexpr auto Members = std::tuple(Field("createIfNeeded", &LoginPayload::CreateIfNeeded),
                                             Field("credentials", &LoginPayload::Credentials));
};

struct RequestLinkEmailPayload {
  Text AppName;
  Text Credential;
  Text Email;
  Text SendFrom;
  static constexpr auto Members = std::tuple(
      Field("appName", &RequestLinkEmailPayload::AppName), Field("credential", &RequestLinkEmailPayload::Credential),
      Field("email", &RequestLinkEmailPayload::Email), Field("sendFrom", &RequestLinkEmailPayload::SendFrom));
};

struct ResetPasswordRequestPayload {
  Text AppName;
  Text Email;
  Text SendFrom;
  static constexpr auto Members = std::tuple(Field("appName", &ResetPasswordRequestPayload::AppName),
                                             Field("email", &ResetPasswordRequestPayload::Email),
                                             Field("sendFrom", &ResetPasswordRequestPayload::SendFrom));
};

struct ChangePasswordPayload {
  Text CurrentCredential;
  Text Email;
  Text NewCredential;
  static constexpr auto Members = std::tuple(Field("currentCredential", &ChangePasswordPayload::CurrentCredential),
                                             Field("email", &ChangePasswordPayload::Email),
                                             Field("newCredential", &ChangePasswordPayload::NewCredential));
};

struct LoginRequest : OrvelUserIDRequest {
  std::optional<LoginPayload> Payload;
};
struct RequestLinkEmailRequest : OrvelUserIDRequest {
  std::optional<RequestLinkEmailPayload> Payload;
};
// The operation itself is called ResetPasswordRequest, hence the doubled word in its request type.
struct ResetPasswordRequestRequest : OrvelUserIDRequest {
  std::optional<ResetPasswordRequestPayload> Payload;
};
struct ChangePasswordRequest : OrvelUserIDRequest {
  std::optional<ChangePasswordPayload> Payload;
};
// No payload, yet a separate type for each operation, so that the signatures of the calls stay
// distinct and fields can be added later without changing them.
struct CheckLoginTypeRequest : OrvelUserIDRequest {};
struct GetSupportCodeRequest : OrvelUserIDRequest {};
struct LogoutRequest : OrvelUserIDRequest {};

/// The account that a login found or made.
struct Account {
  std::optional<bool> IsNew;
  std::optional<LoginTypeId> LoginTypeID;
  Text Token;
  Text Uid;
  static constexpr auto Members =
      std::tuple(Field("isNew", &Account::IsNew), Field("loginTypeID", &Account::LoginTypeID),
                 Field("token", &Account::Token), Field("uid", &Account::Uid));
};

struct LoginResponse : Runtime::OrvelWebServiceResponse {
  // The type is written with its full path because the member has the same name and hides it
  // inside this struct.
  std::optional<Orvel::UserID::Model::Account> Account;
  static constexpr auto Members = std::tuple(Field("account", &LoginResponse::Account));
};

struct CheckLoginTypeResponse : Runtime::OrvelWebServiceResponse {
  Text LoginID;
  std::optional<LoginTypeId> LoginTypeID;
  static constexpr auto Members = std::tuple(Field("loginID", &CheckLoginTypeResponse::LoginID),
                                             Field("loginTypeID", &CheckLoginTypeResponse::LoginTypeID));
};

struct GetSupportCodeResponse : Runtime::OrvelWebServiceResponse {
  Text SupportCode;
  static constexpr auto Members = std::tuple(Field("supportCode", &GetSupportCodeResponse::SupportCode));
};

// These responses add no fields to the base: the outcome of the call is the whole answer.
struct LogoutResponse : Runtime::OrvelWebServiceResponse {};
struct RequestLinkEmailResponse : Runtime::OrvelWebServiceResponse {};
struct ResetPasswordRequestResponse : Runtime::OrvelWebServiceResponse {};
struct ChangePasswordResponse : Runtime::OrvelWebServiceResponse {};

} // namespace Model

} // namespace Orvel::UserID
