#include "services/accounts/user_id_service.h"

#include "engine/async/delay.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/accounts/cryptography_util.h"
#include "services/accounts/orvel_util.h"
#include "services/accounts/user_id_util.h"

namespace Quillbrook::Core::UserID {

namespace {

namespace Model = Orvel::UserID::Model;
using Util::CryptographyUtil::GenerateRandomSha1Hash;
using Util::CryptographyUtil::SHA1Hash;
namespace OrvelUtil = Util::OrvelUtil;

constexpr std::string_view userIdPreference = "user_id";
constexpr std::string_view noEmailHandler = "Implement IUserIDServiceEmailHandler to allow email functionality.";

bool IsBlank(std::string_view text) {
  return Engine::Text::Trim(text).empty();
}

/// Logs a failed request: a warning when the network failed, else an error.
template <class Response>
void LogFailure(std::string_view name, const Util::OrvelResult<Response>& result) {
  if (OrvelUtil::IsExceptionRelatedToInternetConnectivity(result.exception)) {
    OrvelUtil::LogResponseWarning(name, result.response.get(), result.exception);
  } else {
    OrvelUtil::LogResponseError(name, result.response.get(), result.exception);
  }
}

} // namespace

UserIDService::UserIDService(std::shared_ptr<IUserIDServiceHandler> handler)
    : _handler(std::move(handler)), _emailHandler(std::dynamic_pointer_cast<IUserIDServiceEmailHandler>(_handler)) {
  if (std::optional<UserIDData> pending = UserIDData::LoadPendingFromLocalStorage()) {
    SetAndPersistUserIDData(std::move(*pending));
    UserIDData::WritePendingToLocalStorage(std::nullopt);
  } else {
    SetAndPersistUserIDData(UserIDData::LoadFromLocalStorage().value_or(UserIDData()));
  }
}

UserIDService::~UserIDService() {
  Expire();
}

std::optional<std::string> UserIDService::UserID(bool throwErrorOnNull) const {
  if (!_userIDData.UserID.empty()) return _userIDData.UserID;
  if (throwErrorOnNull) Engine::Log::Error("Calling UserID before we have a IsValidSession().");
  return std::nullopt;
}

std::string UserIDService::TemporaryID() {
  if (_userIDData.TemporaryID.empty()) {
    UserIDData data = _userIDData;
    data.TemporaryID = "temp_user_id-" + GenerateRandomSha1Hash();
    SetAndPersistUserIDData(std::move(data));
  }
  return _userIDData.TemporaryID;
}

LoginType UserIDService::LoginType() const {
  if (_userIDData.HasValidSession()) return _userIDData.LoginType;
  Engine::Log::Error("Calling LoginType before we have a IsValidSession().");
  return LoginType::None;
}

bool UserIDService::IsValidSession() const {
  return _state == UserIDState::LoggedIn && _userIDData.HasValidSession();
}

std::optional<std::string> UserIDService::LinkedAccountLoginId() const {
  if (!_userIDData.IsAccountLinked()) return std::nullopt;
  return _userIDData.LoginId;
}

Engine::Task<> UserIDService::StartInitializationAsync(bool useDeviceIdentifiers) {
  if (_state != UserIDState::NotInitialized) {
    Engine::Log::Error("Trying to initialize more than once.");
    co_return;
  }
  _state = UserIDState::Initializing;
  _useDeviceIdentifiers = useDeviceIdentifiers;
  co_await RetryInitialization(0);
}

Engine::Task<> UserIDService::RetryInitialization(int delayInSeconds) {
  switch (_state) {
  case UserIDState::NotInitialized:
    Engine::Log::Error("Trying to retry initialization without starting it.");
    co_return;
  case UserIDState::LoggedIn:
    Engine::Log::Warning("Trying to retry initialization, but service is already logged in.");
    co_return;
  case UserIDState::CreatingNewLogin:
  case UserIDState::ReloggingIn: Engine::Log::Error("Initialization is already in process."); co_return;
  case UserIDState::Initializing: break;
  }

  const auto lifetime = GetLifetime();
  if (delayInSeconds > 0) co_await Engine::Delay(std::chrono::seconds(delayInSeconds));
  if (!lifetime->alive || _state != UserIDState::Initializing) co_return;

  if (_userIDData.HasValidIdentity()) {
    if (_userIDData.HasValidSession()) {
      _state = UserIDState::LoggedIn; // The stored token is trusted without asking the backend.
    } else {
      co_await ReLoginAsync();
    }
  } else {
    co_await NewLoginAsync(_useDeviceIdentifiers);
  }
}

Engine::Task<ValidSessionError> UserIDService::NewLoginAsync(bool useDeviceIdentifiers) {
  const auto lifetime = GetLifetime();
  _state = UserIDState::CreatingNewLogin;
  const ValidSessionError error = co_await LoginRequestAsync(GenerateAllCredentials(useDeviceIdentifiers), true);
  if (!lifetime->alive) co_return error;
  if (error != ValidSessionError::NoError) {
    _state = UserIDState::Initializing;
    _handler->FailedToSetupValidSession(*this, error);
  }
  co_return error;
}

Engine::Task<ValidSessionError> UserIDService::ReLoginAsync() {
  const auto lifetime = GetLifetime();
  _state = UserIDState::ReloggingIn;
  switch (_userIDData.LoginType) {
  case LoginType::Email:
    if (_emailHandler) {
      _emailHandler->RequireEmailLogin(*this);
    } else {
      Engine::Log::Error(noEmailHandler);
    }
    co_return ValidSessionError::NoError;
  case LoginType::SocialLogin:
    Engine::Log::Error("Facebook login isn't handled yet.");
    co_return ValidSessionError::NoError;
  default: break;
  }

  std::vector<Model::LoginInfo> credentials{{
      .LoginID = _userIDData.LoginId,
      .LoginTypeID = UserIDUtil::CredentialsLoginTypeFromLoginType(_userIDData.LoginType),
  }};
  const ValidSessionError error = co_await LoginRequestAsync(std::move(credentials), false);
  if (!lifetime->alive) co_return error;
  if (error != ValidSessionError::NoError) {
    _state = UserIDState::Initializing;
    _handler->FailedToSetupValidSession(*this, error);
  }
  co_return error;
}

Engine::Task<ValidSessionError> UserIDService::LoginRequestAsync(std::vector<Model::LoginInfo> credentials,
                                                                 bool createIfNeeded) {
  const auto lifetime = GetLifetime();
  Model::LoginRequest request;
  request.Payload.emplace().CreateIfNeeded = createIfNeeded;
  for (const Model::LoginInfo& credential : credentials)
    request.Payload->Credentials.emplace_back(credential);
  const auto result =
      co_await OrvelUtil::OrvelRequest([&request] { return GetClient()->LoginAsync(std::move(request)); });
  if (!lifetime->alive) co_return ValidSessionError::ConnectingToServerError;

  if (!OrvelUtil::IsHttpStatusCode2xx(result.response.get())) {
    if (Engine::ErrorAs<Model::UnauthorizedException>(result.exception))
      co_return ValidSessionError::ServerStatusCodeError;
    // A login that was called off or ran out of time is logged as an error, though it is retried like a lost
    // connection.
    const bool stopped = OrvelUtil::IsTaskCanceledException(result.exception) || OrvelUtil::IsTimeout(result.exception);
    if (!stopped && OrvelUtil::IsExceptionRelatedToInternetConnectivity(result.exception)) {
      OrvelUtil::LogResponseWarning("LoginRequestAsync", result.response.get(), result.exception);
      co_return ValidSessionError::ConnectingToServerError;
    }
    OrvelUtil::LogResponseError("LoginRequestAsync", result.response.get(), result.exception);
    co_return stopped ? ValidSessionError::ConnectingToServerError : ValidSessionError::ServerStatusCodeError;
  }

  const std::optional<Model::Account>& account = result.response->Account;
  if (!account) {
    Engine::Log::Error("No account returned.");
    co_return ValidSessionError::UnexpectedServerResponseError;
  }
  const std::string wireType = account->LoginTypeID ? account->LoginTypeID->Value() : std::string();
  const enum LoginType kind = UserIDUtil::LoginTypeFromServerString(wireType);
  if (kind == LoginType::None) {
    Engine::Log::Error("Invalid LoginRequestAsync Type {0}.", wireType);
    co_return ValidSessionError::UnexpectedServerResponseError;
  }
  const auto sent = std::ranges::find_if(
      credentials, [&](const Model::LoginInfo& credential) { return credential.LoginTypeID == account->LoginTypeID; });
  if (sent == credentials.end() || sent->LoginID.value_or("").empty()) {
    Engine::Log::Error("Unknown LoginId.");
    co_return ValidSessionError::UnexpectedServerResponseError;
  }

  const std::string uid = account->Uid.value_or("");
  const bool sameUser = _userIDData.UserID == uid;
  UserIDData identity{
      .LoginId = *sent->LoginID,
      .LoginType = kind,
      .UserID = uid,
      .Token = account->Token.value_or(""),
      .TemporaryID = _userIDData.UserID.empty() || sameUser ? TemporaryID() : std::string(),
  };
  _state = UserIDState::LoggedIn;

  if (_userIDData.UserID.empty() && account->IsNew.value_or(false)) {
    SetAndPersistUserIDData(std::move(identity));
    Engine::Log::Info("Login: New user:{0} IsNew:{1}", uid, true);
    RaiseCreatedForTemporaryID();
  } else if (!sameUser) {
    _isPendingUserIDChangeAvailable = true;
    try {
      UserIDData::WritePendingToLocalStorage(identity);
    } catch (const Engine::IoError& error) {
      Engine::Log::Error("The account that the login found cannot be kept: {0}", std::string(error.what()));
    }
    Engine::Log::Info("Login: Pending user:{0} IsNew:{1}", uid, account->IsNew.value_or(false));
    SafelyInvokeCallback(PendingUserIDChangeAvailable);
  } else if (_userIDData.Token != identity.Token) {
    SetAndPersistUserIDData(std::move(identity));
    Engine::Log::Info("Login: New session user:" + uid);
    SafelyInvokeCallback(UserIDTokenChanged);
  } else {
    Engine::Log::Info("Login: Same user & session:" + uid);
  }
  co_return ValidSessionError::NoError;
}

Engine::Task<bool> UserIDService::LogoutAsync() {
  const auto lifetime = GetLifetime();
  if (_state != UserIDState::LoggedIn) {
    Engine::Log::Error("Cannot log out of an invalid session.");
    co_return false;
  }
  const auto result = co_await OrvelUtil::OrvelRequest([] { return GetClient()->LogoutAsync({}); });
  if (!lifetime->alive) co_return false;
  if (!OrvelUtil::IsHttpStatusCode2xx(result.response.get())) {
    LogFailure("LogoutAsync", result);
    co_return false;
  }
  _state = UserIDState::NotInitialized;
  const bool hadToken = !_userIDData.Token.empty();
  UserIDData data = _userIDData;
  data.Token.clear();
  SetAndPersistUserIDData(std::move(data));
  Engine::Log::Warning("Logged out of user session.");
  if (hadToken) SafelyInvokeCallback(UserIDTokenChanged);
  co_return true;
}

bool UserIDService::CheckEmailFeatures(std::string_view email) const {
  if (!_emailHandler) {
    Engine::Log::Error(noEmailHandler);
    return false;
  }
  if (!UserIDUtil::IsValidEmail(email)) {
    Engine::Log::Error(Engine::Format("Invalid email {0}.", email));
    return false;
  }
  return true;
}

std::string UserIDService::EmailCredential(std::string_view email, std::string_view password) {
  return Util::CryptographyUtil::MD5Hash(UserIDUtil::NormalizeEmail(email) + std::string(password));
}

Engine::Task<bool> UserIDService::EmailLoginAsync(std::string email, std::string password) {
  if (!CheckEmailFeatures(email)) co_return false;
  if (password.empty()) {
    Engine::Log::Error("No password provided.");
    co_return false;
  }
  if (_state == UserIDState::NotInitialized) {
    Engine::Log::Error("Trying to login with email before initialization.");
    co_return false;
  }
  std::vector<Model::LoginInfo> credentials{{
      .Credential = EmailCredential(email, password),
      .LoginID = UserIDUtil::NormalizeEmail(email),
      .LoginTypeID = Orvel::UserID::LoginTypeId::Email,
  }};
  co_return co_await LoginRequestAsync(std::move(credentials), false) == ValidSessionError::NoError;
}

Engine::Task<bool> UserIDService::LinkEmailAsync(std::string email, std::string password) {
  if (!CheckEmailFeatures(email)) co_return false;
  if (password.empty()) {
    Engine::Log::Error("No password provided.");
    co_return false;
  }
  if (!IsValidSession()) {
    Engine::Log::Error("Cannot link account: not logged in.");
    co_return false;
  }
  if (_userIDData.IsAccountLinked()) {
    Engine::Log::Error("Cannot link account: already linked.");
    co_return false;
  }
  Model::RequestLinkEmailRequest request;
  auto& payload = request.Payload.emplace();
  payload.Email = UserIDUtil::NormalizeEmail(email);
  payload.Credential = EmailCredential(email, password);
  payload.AppName = Engine::Application::ProductName();
  if (const std::string from = _emailHandler->SupportEmail(); !from.empty()) payload.SendFrom = from;
  const auto result =
      co_await OrvelUtil::OrvelRequest([&request] { return GetClient()->RequestLinkEmailAsync(std::move(request)); });
  if (OrvelUtil::IsHttpStatusCode2xx(result.response.get())) co_return true;
  LogFailure("LinkEmailAsync", result);
  co_return false;
}

Engine::Task<bool> UserIDService::ChangePasswordAsync(std::string email, std::string currentPassword,
                                                      std::string newPassword) {
  if (!CheckEmailFeatures(email)) co_return false;
  if (currentPassword.empty()) {
    Engine::Log::Error("No current password provided.");
    co_return false;
  }
  if (newPassword.empty()) {
    Engine::Log::Error("No new password provided.");
    co_return false;
  }
  Model::ChangePasswordRequest request;
  request.Payload = Model::ChangePasswordPayload{
      .CurrentCredential = EmailCredential(email, currentPassword),
      .Email = UserIDUtil::NormalizeEmail(email),
      .NewCredential = EmailCredential(email, newPassword),
  };
  const auto result =
      co_await OrvelUtil::OrvelRequest([&request] { return GetClient()->ChangePasswordAsync(std::move(request)); });
  if (OrvelUtil::IsHttpStatusCode2xx(result.response.get())) co_return true;
  LogFailure("ChangePasswordAsync", result);
  co_return false;
}

Engine::Task<bool> UserIDService::ResetPasswordAsync(std::string email) {
  if (!CheckEmailFeatures(email)) co_return false;
  Model::ResetPasswordRequestRequest request;
  auto& payload = request.Payload.emplace();
  payload.Email = UserIDUtil::NormalizeEmail(email);
  payload.AppName = Engine::Application::ProductName();
  if (const std::string from = _emailHandler->SupportEmail(); !from.empty()) payload.SendFrom = from;
  const auto result = co_await OrvelUtil::OrvelRequest(
      [&request] { return GetClient()->ResetPasswordRequestAsync(std::move(request)); });
  if (OrvelUtil::IsHttpStatusCode2xx(result.response.get())) co_return true;
  LogFailure("ResetPasswordAsync", result);
  co_return false;
}

Engine::Task<bool> UserIDService::CheckLoginTypeAsync() {
  const auto lifetime = GetLifetime();
  if (!_userIDData.HasValidSession()) {
    Engine::Log::Error("Cannot check login type for an invalid session.");
    co_return false;
  }
  const auto result = co_await OrvelUtil::OrvelRequest([] { return GetClient()->CheckLoginTypeAsync({}); });
  if (!lifetime->alive) co_return false;
  if (!OrvelUtil::IsHttpStatusCode2xx(result.response.get())) {
    LogFailure("CheckLoginTypeAsync", result);
    co_return false;
  }
  const std::string wireType = result.response->LoginTypeID ? result.response->LoginTypeID->Value() : std::string();
  const enum LoginType kind = UserIDUtil::LoginTypeFromServerString(wireType);
  if (kind == LoginType::None) {
    Engine::Log::Error("Invalid CheckLoginTypeAsync Type: {0}", wireType);
    co_return false;
  }
  const std::string loginId = result.response->LoginID.value_or("");
  if (loginId.empty()) {
    Engine::Log::Error("Invalid CheckLoginTypeAsync LoginId: " + loginId);
    co_return false;
  }
  UserIDData data = _userIDData;
  data.LoginType = kind;
  data.LoginId = loginId;
  SetAndPersistUserIDData(std::move(data));
  co_return true;
}

Engine::Task<std::optional<std::string>> UserIDService::GetSupportCodeAsync() {
  if (!IsValidSession()) {
    Engine::Log::Error("Calling GetSupportCodeAsync() before there is a IsValidSession().");
    co_return std::nullopt;
  }
  const auto result = co_await OrvelUtil::OrvelRequest([] { return GetClient()->GetSupportCodeAsync({}); });
  if (OrvelUtil::IsHttpStatusCode2xx(result.response.get())) co_return result.response->SupportCode;
  OrvelUtil::LogResponseError("GetSupportCodeAsync", result.response.get(), result.exception);
  co_return std::nullopt;
}

std::vector<Model::LoginInfo> UserIDService::GenerateAllCredentials(bool useDeviceIdentifiers) {
  const std::optional<std::string> advertising = UserIDUtil::AdvertiserIdentifier();
  const std::optional<std::string> vendor = UserIDUtil::VendorIdentifier();
  std::vector<Model::LoginInfo> credentials;
  if (useDeviceIdentifiers && advertising && !advertising->empty()) {
    credentials.push_back({.LoginID = SHA1Hash(*advertising), .LoginTypeID = Orvel::UserID::LoginTypeId::HashIDFA});
  }
  if (useDeviceIdentifiers && vendor && !vendor->empty()) {
    credentials.push_back({.LoginID = SHA1Hash(*vendor), .LoginTypeID = Orvel::UserID::LoginTypeId::HashIDFV});
  }
  credentials.push_back({.LoginID = GenerateRandomSha1Hash(), .LoginTypeID = Orvel::UserID::LoginTypeId::HashRandom});
  return credentials;
}

void UserIDService::SetAndPersistUserIDData(UserIDData userIDData) {
  try {
    UserIDData::WriteToLocalStorage(userIDData);
  } catch (const Engine::IoError& error) {
    Engine::Log::Error("The account identity cannot be written, so it holds for this run only: {0}",
                       std::string(error.what()));
  }
  const auto textOrNone = [](const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
  };
  Orvel::OrvelConfigs::SetUserId(textOrNone(userIDData.UserID));
  Orvel::OrvelConfigs::SetAuthToken(textOrNone(userIDData.Token));
  if (!IsBlank(userIDData.UserID)) Engine::Preferences::SetString(std::string(userIdPreference), userIDData.UserID);
  _userIDData = std::move(userIDData);
}

void UserIDService::RaiseCreatedForTemporaryID() {
  try {
    _userIDCreatedForTemporaryID(*this);
  } catch (const std::exception& error) {
    Engine::Log::Error(Engine::Format("Exception thrown while invoking callback: {0}", std::string(error.what())));
  }
}

void UserIDService::SafelyInvokeCallback(const std::function<void(UserIDService&)>& callback) {
  if (!callback) return;
  try {
    callback(*this);
  } catch (const std::exception& error) {
    Engine::Log::Error(Engine::Format("Exception thrown while invoking callback: {0}", std::string(error.what())));
  }
}

std::shared_ptr<Orvel::UserID::IOrvelUserID> UserIDService::GetClient() {
  Orvel::UserID::OrvelUserIDConfig config;
  config.SetRetryMode(Orvel::Runtime::RequestRetryMode::Standard);
  config.SetTimeout(std::chrono::seconds(kTimeoutSeconds));
  return std::make_shared<Orvel::UserID::OrvelUserIDClient>(config);
}

void UserIDService::DebugDeleteLocalIdentifiers() {
  Engine::Log::Warning("Debug deleting all User Identity Data from local storage.");
  UserIDData::DeleteFromLocalStorage();
  Engine::Preferences::DeleteKey(std::string(userIdPreference));
}

} // namespace Quillbrook::Core::UserID
