#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "sdk/clients/userid/userid_client.h"
#include "services/accounts/user_id_data.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::UserID {

class IUserIDService;
class UserIDService;

/// What a login request came to.
enum class ValidSessionError {
  NoError = 0,
  ConnectingToServerError = 1,
  ServerStatusCodeError = 2,
  UnexpectedServerResponseError = 3,
};

/// The ids of the player's account, as analytics, crash reporting and the store read them.
class IUserIDService {
public:
  virtual ~IUserIDService() = default;

  /// The account id, or nothing before there is one; then, when `throwErrorOnNull`, an error is logged.
  virtual std::optional<std::string> UserID(bool throwErrorOnNull = true) const = 0;
  /// Made and kept at the first request.
  virtual std::string TemporaryID() = 0;

  /// Raised when a new account takes the place of the temporary id.
  virtual Engine::Event<IUserIDService&>& UserIDCreatedForTemporaryID() = 0;
  virtual Engine::Event<IUserIDService&>& UserIDChanged() = 0;
};

/// Decides what happens when the account service cannot set up a session.
class IUserIDServiceHandler {
public:
  virtual ~IUserIDServiceHandler() = default;
  virtual void FailedToSetupValidSession(UserIDService& service, ValidSessionError error) = 0;
};

/// A handler that enables the e-mail features: it asks the player to log in with e-mail when a linked account lost
/// its session.
class IUserIDServiceEmailHandler : public IUserIDServiceHandler {
public:
  virtual void RequireEmailLogin(UserIDService& service) = 0;
  /// The address that the backend's mails come from; may be empty.
  virtual std::string SupportEmail() const = 0;
};

/// Gives the player a backend account without asking anything: at start it trusts a stored session, logs in again with
/// the stored login id, or makes an account from device credentials, and keeps the identity current in its file and
/// in the backend identity that every request carries. The e-mail operations link the account to an address, log in
/// with it, change and reset the password and fetch a support code. Nothing here throws into the game: outcomes are
/// results and log lines. Used on the main thread; its tasks resume there.
class UserIDService : public IUserIDService, public Engine::Tracked {
public:
  enum class UserIDState { NotInitialized = 0, Initializing = 1, CreatingNewLogin = 2, ReloggingIn = 3, LoggedIn = 4 };

  static constexpr int kTimeoutSeconds = 30;

  /// Loads the identity, adopting a pending one. A handler that is also an `IUserIDServiceEmailHandler` enables the
  /// e-mail features.
  explicit UserIDService(std::shared_ptr<IUserIDServiceHandler> handler);
  ~UserIDService() override;

  // Queries, which send nothing.
  std::optional<std::string> UserID(bool throwErrorOnNull = true) const override;
  std::string TemporaryID() override;
  ::Quillbrook::Core::UserID::LoginType LoginType() const;
  bool IsValidSession() const;
  bool EmailLinkingEnabled() const { return _emailHandler != nullptr; }
  bool IsAccountLinked() const { return _userIDData.IsAccountLinked(); }
  std::optional<std::string> LinkedAccountLoginId() const;
  bool IsPendingUserIDChangeAvailable() const { return _isPendingUserIDChangeAvailable; }
  UserIDState State() const { return _state; }
  const UserIDData& CurrentIdentity() const { return _userIDData; }

  Engine::Event<IUserIDService&>& UserIDCreatedForTemporaryID() override { return _userIDCreatedForTemporaryID; }
  Engine::Event<IUserIDService&>& UserIDChanged() override { return _userIDChanged; }

  /// A login found another account, which waits in the pending file for the next start.
  std::function<void(UserIDService&)> PendingUserIDChangeAvailable;
  std::function<void(UserIDService&)> UserIDTokenChanged;

  // The login.

  /// Once only: decides at once between the stored session, a login again and a new account.
  Engine::Task<> StartInitializationAsync(bool useDeviceIdentifiers);
  /// The same decision after a pause, while the service is still initializing.
  Engine::Task<> RetryInitialization(int delayInSeconds = 5);
  Engine::Task<ValidSessionError> NewLoginAsync(bool useDeviceIdentifiers);
  Engine::Task<ValidSessionError> ReLoginAsync();
  Engine::Task<ValidSessionError> LoginRequestAsync(std::vector<Orvel::UserID::Model::LoginInfo> credentials,
                                                    bool createIfNeeded);
  Engine::Task<bool> LogoutAsync();

  // The e-mail features.

  Engine::Task<bool> EmailLoginAsync(std::string email, std::string password);
  /// Mails the player a link that links the account; the local identity changes once `CheckLoginTypeAsync` sees it.
  Engine::Task<bool> LinkEmailAsync(std::string email, std::string password);
  Engine::Task<bool> ChangePasswordAsync(std::string email, std::string currentPassword, std::string newPassword);
  Engine::Task<bool> ResetPasswordAsync(std::string email);
  /// Reads back the account's login kind, so that a link confirmed by mail becomes the local identity's.
  Engine::Task<bool> CheckLoginTypeAsync();
  Engine::Task<std::optional<std::string>> GetSupportCodeAsync();

  /// What an e-mail login sends in place of the password: the MD5 of the normalised address and the password.
  static std::string EmailCredential(std::string_view email, std::string_view password);

  /// The anonymous credentials: hashes of the advertising id and of the system id when allowed and present, then
  /// always a random one.
  std::vector<Orvel::UserID::Model::LoginInfo> GenerateAllCredentials(bool useDeviceIdentifiers);

  /// Makes the record current: its file, the backend identity and the preference "user_id".
  void SetAndPersistUserIDData(UserIDData userIDData);

  /// Calls a callback, logging what it throws.
  void SafelyInvokeCallback(const std::function<void(UserIDService&)>& callback);

  /// A new account client for every request.
  static std::shared_ptr<Orvel::UserID::IOrvelUserID> GetClient();

  /// Deletes the identity files and the preference "user_id"; a running service keeps its record in memory.
  static void DebugDeleteLocalIdentifiers();

private:
  bool CheckEmailFeatures(std::string_view email) const;
  void RaiseCreatedForTemporaryID();

  UserIDState _state = UserIDState::NotInitialized;
  UserIDData _userIDData;
  std::shared_ptr<IUserIDServiceHandler> _handler;
  std::shared_ptr<IUserIDServiceEmailHandler> _emailHandler;
  bool _useDeviceIdentifiers = false;
  bool _isPendingUserIDChangeAvailable = false;
  Engine::Event<IUserIDService&> _userIDCreatedForTemporaryID;
  Engine::Event<IUserIDService&> _userIDChanged;
};

} // namespace Quillbrook::Core::UserID
