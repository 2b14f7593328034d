/*
 * Drives the account service from its first start to logout against a test backend, and checks the
 * helpers around it: credential hashes, e-mail rules, version numbers and error classification.
 * Constructing a service loads the identity stored in the current data folder;
 * StartInitializationAsync then trusts the stored token, logs in again or makes an account. A
 * second service over the same folder therefore plays the next start of the app, and a new folder
 * plays another device or a reinstall. Outcomes are read from the service, the identity file, the
 * global Orvel configs, the recording handler and the log.
 */
#include "engine/async/main_thread.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "platform/device/device.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/accounts/async_config_service.h"
#include "services/accounts/cryptography_util.h"
#include "services/accounts/orvel_util.h"
#include "services/accounts/user_id_service.h"
#include "services/accounts/user_id_util.h"
#include "services/accounts/version_util.h"
#include "services_fixture.h"

#include <sys/stat.h>

#include <regex>

namespace {

using namespace Quillbrook::Core::UserID;
using namespace std::chrono_literals;
namespace Util = Quillbrook::Core::Util;
using State = UserIDService::UserIDState;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

/// The game's side of the account service, recorded.
class RecordingHandler : public IUserIDServiceEmailHandler {
public:
  void FailedToSetupValidSession(UserIDService&, ValidSessionError error) override { failures.push_back(error); }
  void RequireEmailLogin(UserIDService&) override { ++emailLoginsRequired; }
  std::string SupportEmail() const override { return "help@example.test"; }

  std::vector<ValidSessionError> failures;
  int emailLoginsRequired = 0;
};

/// A handler without the e-mail features.
class PlainHandler : public IUserIDServiceHandler {
public:
  void FailedToSetupValidSession(UserIDService&, ValidSessionError error) override { failures.push_back(error); }
  std::vector<ValidSessionError> failures;
};

/// A phone's identifiers, as the tests choose them.
class PhoneIdentifiers : public Platform::Device::Identifiers {
public:
  // A non-empty failure text wins over the stored answer, so one object can switch between
  // answering and throwing within a test.
  std::optional<Platform::Device::AdvertisingInfo> Advertising() override {
    if (!advertisingFailure.empty()) throw Engine::Error(advertisingFailure);
    return advertising;
  }
  std::optional<std::string> SystemId() override { return systemId; }

  std::optional<Platform::Device::AdvertisingInfo> advertising = Platform::Device::AdvertisingInfo{"ad-id-1", false};
  std::optional<std::string> systemId = "android-id-1";
  std::string advertisingFailure;
};

// A missing file reads as JSON null, so a comparison fails instead of an empty optional being
// dereferenced.
Engine::Json FileOf(const std::filesystem::path& path) {
  return Engine::ParseJson(Engine::Files::Read(path).value_or("null"));
}

class Accounts : public Testing::ServicesTest {
protected:
  // The identifiers are global to the process, so a phone put in by one test has to be taken out
  // before the next.
  ~Accounts() override { Platform::Device::UseIdentifiers(nullptr); }

  std::unique_ptr<UserIDService> NewService() { return std::make_unique<UserIDService>(handler); }

  /// A service that has made its account on the backend.
  std::unique_ptr<UserIDService> LoggedInService(bool useDeviceIdentifiers = false) {
    // Needs a running backend. The expectation does not stop the test, so a service without a
    // session is still returned. The logged errors are taken only when it fails, because
    // GoogleTest does not evaluate the message otherwise.
    auto service = NewService();
    Run(service->StartInitializationAsync(useDeviceIdentifiers));
    EXPECT_TRUE(service->IsValidSession()) << testing::PrintToString(log.TakeErrors());
    return service;
  }

  std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
};

TEST_F(Accounts, AFirstStartKeepsAnEmptyOwnerOnlyIdentityAndTheTemporaryIdFromItsFirstUse) {
  const auto service = NewService();
  const auto path = UserIDData::UserIDDataPath();
  EXPECT_EQ(path, DataFolder() / "com.quillbrook.core" / "userid.json");
  // Constructing the service has already written the file. It is compared as text, so the order of
  // the fields and the number 0 for no login kind are fixed as well.
  EXPECT_EQ(Engine::Files::Read(path), R"({"LoginId":"","LoginType":0,"UserID":"","Token":"","TemporaryID":""})");
  struct stat status{};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type bits that stat also reports; what remains lets the owner read and
  // write and gives nobody else access.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(service->UserID(false), std::nullopt);
  EXPECT_EQ(service->State(), State::NotInitialized);

  const std::string temporary = service->TemporaryID();
  EXPECT_THAT(temporary, testing::MatchesRegex("temp_user_id-[0-9a-f]{40}"));
  EXPECT_EQ(FileOf(path)["TemporaryID"], temporary);
  EXPECT_EQ(NewService()->TemporaryID(), temporary) << "it lasts until the identity is deleted";

  // Without the false used above, the same question also logs an error, which is why the log holds
  // two lines and not three.
  EXPECT_EQ(service->UserID(), std::nullopt);
  EXPECT_EQ(service->LoginType(), LoginType::None);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Calling UserID before we have a IsValidSession().",
                                            "Calling LoginType before we have a IsValidSession()."));
}

TEST_F(Accounts, TheTokenIsSealedAtRestAndOneThatCannotBeOpenedLogsInAgain) {
  Engine::Files::Replace(UserIDData::UserIDDataPath(),
                         R"({"LoginId":"abc","LoginType":1,"UserID":"u1","Token":"plain-token","TemporaryID":"t"})");
  EXPECT_EQ(NewService()->CurrentIdentity().Token, "plain-token") << "a token written in the clear is still read";
  const std::string stored = FileOf(UserIDData::UserIDDataPath())["Token"];
  EXPECT_THAT(stored, StartsWith("sealed1:")) << "and it is sealed as soon as the identity is current";
  EXPECT_THAT(*Engine::Files::Read(UserIDData::UserIDDataPath()), testing::Not(HasSubstr("plain-token")));
  EXPECT_EQ(NewService()->CurrentIdentity().Token, "plain-token");

  // Without the key the sealed token cannot be read. The identity must survive with an empty
  // token, since the login id is enough to ask the backend for a new one.
  std::filesystem::remove(DataFolder() / "keystore" / "app.key");
  const auto service = NewService();
  EXPECT_EQ(service->CurrentIdentity().Token, "");
  EXPECT_EQ(service->CurrentIdentity().LoginId, "abc") << "the login id is kept, to log in again with";
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(HasSubstr("cannot be opened")));
}

TEST_F(Accounts, AnIdentityThatCannotBeReadIsSetAsideAndAPendingOneIsAdopted) {
  // The closing brace is missing, so parsing fails. The damaged text is kept under another name,
  // and the service goes on with an empty identity.
  Engine::Files::Replace(UserIDData::UserIDDataPath(), R"({"LoginId": 7)");
  EXPECT_EQ(NewService()->CurrentIdentity(), UserIDData());
  EXPECT_TRUE(std::filesystem::exists(UserIDData::UserIDDataPath().string() + ".damaged"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(HasSubstr("set aside")));

  const UserIDData pending{.LoginId = "abc", .LoginType = LoginType::HashRandom, .UserID = "u2", .Token = "tk"};
  // A pending identity is one that a login found but the running session did not switch to. The
  // next constructor makes it current: it moves to the main file, the pending file goes, and the
  // configs and the preference follow.
  UserIDData::WritePendingToLocalStorage(pending);
  const auto service = NewService();
  EXPECT_EQ(service->CurrentIdentity(), pending);
  EXPECT_FALSE(std::filesystem::exists(UserIDData::PendingUserIDDataPath()));
  EXPECT_EQ(UserIDData::LoadFromLocalStorage(), pending);
  EXPECT_EQ(Orvel::OrvelConfigs::UserId(), "u2");
  EXPECT_EQ(Orvel::OrvelConfigs::AuthToken(), "tk");
  EXPECT_EQ(Engine::Preferences::GetString("user_id"), "u2");

  // The key is removed first so that its absence afterwards proves that the blank id was not
  // written.
  Engine::Preferences::DeleteKey("user_id");
  service->SetAndPersistUserIDData({.UserID = " \t"});
  EXPECT_FALSE(Engine::Preferences::HasKey("user_id")) << "a blank id leaves the preference alone";

  UserIDService::DebugDeleteLocalIdentifiers();
  EXPECT_FALSE(std::filesystem::exists(UserIDData::UserIDDirectory()));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(Accounts, LoginKindsMapToTheirExactWireNames) {
  // Names are matched exactly, with case, and need not resemble the enumerators. An unknown name
  // gives None instead of failing.
  EXPECT_EQ(UserIDUtil::LoginTypeFromServerString("Facebook"), LoginType::SocialLogin);
  EXPECT_EQ(UserIDUtil::LoginTypeFromServerString("HashIDFV"), LoginType::HashIDFV);
  EXPECT_EQ(UserIDUtil::LoginTypeFromServerString("email"), LoginType::None);
  EXPECT_EQ(UserIDUtil::LoginTypeFromServerString(""), LoginType::None);
  // Going through the enumerators also covers a kind added later: it needs a wire name that maps
  // back to it, or this fails. None is the one kind without a name.
  for (const LoginType type : Engine::EnumValues<LoginType>()) {
    const auto wire = UserIDUtil::CredentialsLoginTypeFromLoginType(type);
    EXPECT_EQ(wire.has_value(), type != LoginType::None);
    if (wire) EXPECT_EQ(UserIDUtil::LoginTypeFromServerString(wire->Value()), type);
  }
  EXPECT_EQ(UserIDUtil::CredentialsLoginTypeFromLoginType(LoginType(9)), std::nullopt);
}

TEST_F(Accounts, DeviceCredentialsSendOnlyHashesOfTheIdentifiersThatMayBeUsed) {
  const auto phone = std::make_shared<PhoneIdentifiers>();
  Platform::Device::UseIdentifiers(phone);
  const auto service = NewService();
  const auto kinds = [&](bool useDeviceIdentifiers) {
    std::vector<std::string> texts;
    for (const auto& credential : service->GenerateAllCredentials(useDeviceIdentifiers)) {
      EXPECT_FALSE(credential.Credential);
      texts.push_back(credential.LoginTypeID->Value() + " " + credential.LoginID.value_or(""));
    }
    return texts;
  };
  const auto random = testing::MatchesRegex("HashRandom [0-9a-f]{40}");
  // The order is fixed as well as the content: the advertising id comes first, then the system id,
  // then the random one, which stays when the others drop out.
  EXPECT_THAT(kinds(true), ElementsAre("HashIDFA " + Util::CryptographyUtil::SHA1Hash("ad-id-1"),
                                       "HashIDFV " + Util::CryptographyUtil::SHA1Hash("android-id-1"), random));
  EXPECT_THAT(kinds(false), ElementsAre(random));

  // Limited tracking rules out the advertising id and an empty system id counts as none, so
  // neither may be hashed and sent.
  phone->advertising->limitAdTracking = true;
  phone->systemId = "";
  EXPECT_THAT(kinds(true), ElementsAre(random));

  // Two failures, both answered with no identifier but logged differently: the text about missing
  // services is a warning, the unfamiliar one an error. The message keeps its own leading space,
  // hence two spaces after the colon.
  phone->advertisingFailure = " java.io.IOException: Google Play services not available ";
  EXPECT_EQ(UserIDUtil::AdvertiserIdentifier(), std::nullopt);
  phone->advertisingFailure = "binder died";
  EXPECT_EQ(UserIDUtil::AdvertiserIdentifier(), std::nullopt);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre(StartsWith("Google play services not available:  java.io.IOException")));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Error retrieving google ad id: binder died"));

  Platform::Device::UseIdentifiers(nullptr);
  EXPECT_EQ(UserIDUtil::AdvertiserIdentifier(), std::nullopt) << "a desktop has none, and says nothing";
  EXPECT_EQ(UserIDUtil::VendorIdentifier(), std::nullopt);
}

TEST_F(Accounts, AFirstStartMakesAnAccountThatKeepsTheTemporaryIdAndTheNextTrustsItsSession) {
  StartBackend();
  auto service = NewService();
  const std::string temporary = service->TemporaryID();
  int created = 0;
  service->UserIDCreatedForTemporaryID().Add([&](IUserIDService& which) {
    EXPECT_EQ(which.UserID(), Orvel::OrvelConfigs::UserId()) << "the backend identity is set before the news";
    ++created;
  });
  Run(service->StartInitializationAsync(false));

  EXPECT_EQ(service->State(), State::LoggedIn);
  EXPECT_TRUE(service->IsValidSession());
  EXPECT_EQ(created, 1);
  const UserIDData identity = service->CurrentIdentity();
  EXPECT_EQ(identity.LoginType, LoginType::HashRandom);
  EXPECT_EQ(identity.TemporaryID, temporary);
  EXPECT_EQ(Orvel::OrvelConfigs::UserId(), identity.UserID);
  EXPECT_EQ(Orvel::OrvelConfigs::AuthToken(), identity.Token);
  EXPECT_EQ(Engine::Preferences::GetString("user_id"), identity.UserID);
  EXPECT_EQ(UserIDData::LoadFromLocalStorage(), identity);
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              testing::Contains("Login: New user:" + identity.UserID + " IsNew:True"));

  Run(service->StartInitializationAsync(false));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Trying to initialize more than once."));

  service.reset();
  // With no backend to reach, a valid session can only come from the stored token. The counter
  // stays at 1 because an account read from the file is not a new one.
  UseNoBackend();
  auto next = NewService();
  next->UserIDCreatedForTemporaryID().Add([&](IUserIDService&) { ++created; });
  Run(next->StartInitializationAsync(false));
  EXPECT_TRUE(next->IsValidSession()) << "the stored token is trusted without asking";
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(handler->failures.empty());
}

TEST_F(Accounts, WithoutABackendTheServiceWaitsAndMakesTheAccountOnceItAppears) {
  // The delay of the retry runs on this clock, so the test can step through ten seconds without
  // waiting.
  Engine::Clock::UseManual(Engine::Clock::Now());
  UseNoBackend();
  const auto service = NewService();
  Run(service->StartInitializationAsync(false));
  EXPECT_THAT(handler->failures, ElementsAre(ValidSessionError::ConnectingToServerError));
  EXPECT_EQ(service->State(), State::Initializing);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(StartsWith("LoginRequestAsync [Error: ")));
  EXPECT_EQ(UserIDData::LoadFromLocalStorage()->UserID, "") << "a failed login leaves the identity as it was";

  // The delay is in seconds and starts while there is still no backend. After 9 the task must
  // still be waiting; the tenth lets it run and find the backend that was started meanwhile.
  const auto retry = service->RetryInitialization(10);
  StartBackend();
  Engine::Clock::Advance(9s);
  Engine::MainThread::RunPending();
  EXPECT_FALSE(retry.IsDone());
  Engine::Clock::Advance(1s);
  Run(retry);
  EXPECT_TRUE(service->IsValidSession());
  EXPECT_THAT(handler->failures, ElementsAre(ValidSessionError::ConnectingToServerError));

  Run(service->RetryInitialization(0));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Trying to retry initialization, but service is already logged in."));
}

TEST_F(Accounts, ServerErrorsAndUnknownAnswersReachTheHandler) {
  auto& backend = StartBackend();
  // Queues server errors for the login path. However many requests the start makes, the handler
  // must hear of one failure and the log hold one line.
  backend.FailNext("/userid/login", 500, 3);
  const auto service = NewService();
  Run(service->StartInitializationAsync(false));
  EXPECT_THAT(handler->failures, ElementsAre(ValidSessionError::ServerStatusCodeError));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(StartsWith("LoginRequestAsync [Error: ")));

  // A device login that reaches an account known by its e-mail answers with a kind that was not sent.
  const auto linked = LoggedInService();
  // Linking is finished by submitting the mailed link. This service has not asked for its login
  // kind since, so its identity still names the device login.
  ASSERT_TRUE(Run(linked->LinkEmailAsync("player@example.test", "password-1")));
  ASSERT_EQ(Submit(TakeMailedLink("link"), ""), 200);
  UserIDData withoutToken = linked->CurrentIdentity();
  withoutToken.Token.clear();
  UserIDData::WriteToLocalStorage(withoutToken);
  // The handler is shared between services and still holds the server error from the first part.
  handler->failures.clear();
  const auto relogin = NewService();
  Run(relogin->StartInitializationAsync(false));
  EXPECT_THAT(handler->failures, ElementsAre(ValidSessionError::UnexpectedServerResponseError));
  EXPECT_EQ(relogin->State(), State::Initializing);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Unknown LoginId."));
}

TEST_F(Accounts, AStoredLoginWithoutASessionLogsInAgainOrAsksForTheEmail) {
  StartBackend();
  const UserIDData first = LoggedInService()->CurrentIdentity();
  UserIDData withoutToken = first;
  // The login id stays while the token goes, so the service can log in silently. The user must
  // stay the same, the change of token be told once, and no account count as created.
  withoutToken.Token.clear();
  UserIDData::WriteToLocalStorage(withoutToken);

  const auto service = NewService();
  int tokenChanges = 0;
  service->UserIDTokenChanged = [&](UserIDService&) { ++tokenChanges; };
  service->UserIDCreatedForTemporaryID().Add([](IUserIDService&) { ADD_FAILURE() << "not a new account"; });
  Run(service->StartInitializationAsync(false));
  EXPECT_TRUE(service->IsValidSession());
  EXPECT_EQ(service->CurrentIdentity().UserID, first.UserID);
  EXPECT_NE(service->CurrentIdentity().Token, "");
  EXPECT_EQ(tokenChanges, 1);

  // An e-mail login needs the password, which the identity does not hold, so the service has to
  // ask the player. With no backend, an attempted request would show up as a failure in the
  // handler.
  withoutToken.LoginType = LoginType::Email;
  UserIDData::WriteToLocalStorage(withoutToken);
  UseNoBackend();
  const auto email = NewService();
  Run(email->StartInitializationAsync(false));
  EXPECT_EQ(handler->emailLoginsRequired, 1);
  EXPECT_EQ(email->State(), State::ReloggingIn);
  EXPECT_TRUE(handler->failures.empty()) << "no request was sent";

  UserIDData::WriteToLocalStorage(withoutToken);
  // This handler implements just the base interface, so the service has to notice that it cannot
  // ask for the e-mail and log an error instead.
  const auto plainHandler = std::make_shared<PlainHandler>();
  UserIDService plain(plainHandler);
  Run(plain.StartInitializationAsync(false));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Implement IUserIDServiceEmailHandler to allow email functionality."));
}

TEST_F(Accounts, DeviceCredentialsThatReachAnotherAccountWaitForTheNextStart) {
  StartBackend();
  Platform::Device::UseIdentifiers(std::make_shared<PhoneIdentifiers>());
  const UserIDData original = LoggedInService(true)->CurrentIdentity();
  EXPECT_EQ(original.LoginType, LoginType::HashIDFA);

  // A new folder on the same phone: the stored identity is gone but the device hashes are
  // unchanged, so the login reaches the old account.
  UseDataFolder(folder.Path() / "reinstalled");
  const auto service = NewService();
  bool told = false;
  service->PendingUserIDChangeAvailable = [&](UserIDService& which) { told = which.IsPendingUserIDChangeAvailable(); };
  Run(service->StartInitializationAsync(true));
  EXPECT_TRUE(told);
  // Being LoggedIn and having a valid session are separate questions. The backend has accepted the
  // login, but the running service keeps its empty identity and the account found waits in the
  // pending file.
  EXPECT_EQ(service->State(), State::LoggedIn);
  EXPECT_FALSE(service->IsValidSession()) << "no session until the next start";
  EXPECT_EQ(service->CurrentIdentity().UserID, "");
  EXPECT_EQ(UserIDData::LoadPendingFromLocalStorage()->UserID, original.UserID);

  const auto next = NewService();
  EXPECT_EQ(next->CurrentIdentity().UserID, original.UserID);
  Run(next->StartInitializationAsync(true));
  EXPECT_TRUE(next->IsValidSession());
}

TEST_F(Accounts, AnEmailLinksTheAccountAndLogsIntoItFromASecondDevice) {
  StartBackend();
  const auto service = LoggedInService();
  const std::string uid = *service->UserID();
  EXPECT_FALSE(Run(service->EmailLoginAsync("nobody", "password-1")));
  EXPECT_FALSE(Run(service->LinkEmailAsync("player@example.test", "")));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Invalid email nobody.", "No password provided."));

  EXPECT_TRUE(Run(service->LinkEmailAsync(" Player@Example.TEST ", "password-1")));
  EXPECT_FALSE(service->IsAccountLinked()) << "the link completes by mail";
  ASSERT_EQ(Submit(TakeMailedLink("link"), ""), 200);
  // The link is completed on the backend, so the service learns of it by asking here. The new
  // login kind is also written to the identity file.
  EXPECT_TRUE(Run(service->CheckLoginTypeAsync()));
  EXPECT_TRUE(service->IsAccountLinked());
  EXPECT_EQ(service->LinkedAccountLoginId(), "player@example.test");
  EXPECT_EQ(UserIDData::LoadFromLocalStorage()->LoginType, LoginType::Email);
  EXPECT_FALSE(Run(service->LinkEmailAsync("player@example.test", "password-1")));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Cannot link account: already linked."));

  const auto code = Run(service->GetSupportCodeAsync());
  EXPECT_THAT(code.value_or(""), testing::MatchesRegex("....-...."));
  EXPECT_FALSE(Run(service->ChangePasswordAsync("player@example.test", "wrong-password", "password-2")));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(StartsWith("ChangePasswordAsync [Error: ")));
  EXPECT_TRUE(Run(service->ChangePasswordAsync("player@example.test", "password-1", "password-2")));

  // Same backend, empty folder: a second device. E-mail login is refused until initialization,
  // which first gives the device an account of its own.
  UseDataFolder(folder.Path() / "device-2");
  const auto second = NewService();
  EXPECT_FALSE(Run(second->EmailLoginAsync("player@example.test", "password-2")));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Trying to login with email before initialization."));
  Run(second->StartInitializationAsync(false));
  EXPECT_NE(second->UserID(false), uid);
  EXPECT_FALSE(Run(second->EmailLoginAsync("player@example.test", "password-1")));
  EXPECT_TRUE(Run(second->EmailLoginAsync("PLAYER@example.test", "password-2")));
  EXPECT_TRUE(second->IsPendingUserIDChangeAvailable());

  const auto adopted = NewService();
  EXPECT_EQ(adopted->UserID(false), uid);
  EXPECT_EQ(adopted->CurrentIdentity().LoginType, LoginType::Email);
  Run(adopted->StartInitializationAsync(false));
  EXPECT_TRUE(adopted->IsValidSession());

  // Asking for a reset and opening its link must change nothing yet. Submitting the page with both
  // fields sets the password, and the previous one stops working.
  EXPECT_TRUE(Run(adopted->ResetPasswordAsync("player@example.test")));
  const auto reset = TakeMailedLink("reset");
  ASSERT_EQ(Open(reset), 200);
  EXPECT_FALSE(Run(adopted->EmailLoginAsync("player@example.test", "password-3"))) << "only the page sets it";
  ASSERT_EQ(Submit(reset, "password=password-3&confirm=password-3"), 200);
  EXPECT_TRUE(Run(adopted->EmailLoginAsync("player@example.test", "password-3")));
  EXPECT_FALSE(Run(adopted->EmailLoginAsync("player@example.test", "password-2")));
  log.TakeErrors();
}

TEST_F(Accounts, LoggingOutClearsTheTokenAndNeedsASession) {
  StartBackend();
  const auto service = LoggedInService();
  EXPECT_EQ(Run(service->GetSupportCodeAsync()).has_value(), true);
  int tokenChanges = 0;
  // Throws on purpose: the exception has to end in the log, and the logout must still finish,
  // clear the token and return true.
  service->UserIDTokenChanged = [&](UserIDService&) {
    ++tokenChanges;
    throw Engine::Error("a careless listener");
  };
  EXPECT_TRUE(Run(service->LogoutAsync()));
  EXPECT_EQ(tokenChanges, 1);
  EXPECT_EQ(service->State(), State::NotInitialized);
  EXPECT_EQ(UserIDData::LoadFromLocalStorage()->Token, "");
  EXPECT_EQ(Orvel::OrvelConfigs::AuthToken(), std::nullopt);
  // The calls from here on need a session. Each gives a false or empty answer plus one error, and
  // the log lists them in the order of the calls.
  EXPECT_FALSE(Run(service->LogoutAsync()));
  EXPECT_EQ(Run(service->GetSupportCodeAsync()), std::nullopt);
  EXPECT_FALSE(Run(service->CheckLoginTypeAsync()));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Exception thrown while invoking callback: a careless listener",
                                            "Cannot log out of an invalid session.",
                                            "Calling GetSupportCodeAsync() before there is a IsValidSession().",
                                            "Cannot check login type for an invalid session."));
  log.Take(Engine::Log::Level::Warning);
}

TEST(EmailAddresses, AreCheckedInLinearTimeAsTheAccountServiceAcceptsThem) {
  // Accepted are surrounding spaces, one dot after the domain, quoted names, labels that begin
  // with a digit unless they come last, letters beyond ASCII, and one line fold inside quotes.
  for (const char* valid : {"player@example.test", " Player@Example.TEST ", "a.b-c+d@x.co", "player@example.test.",
                            "\"quoted name\"@example.test", "\"a\\\"b\"@example.test", "p@1.x", "p@a-b.c1d",
                            "élodie@exemple.fr", "player@пример.рф", "\"line\r\n folded\"@example.test"}) {
    EXPECT_TRUE(UserIDUtil::IsValidEmail(valid)) << valid;
  }
  // A domain needs at least two labels, and the last must begin and end with a letter: 1test and
  // test1 both fail. Dots may not lead, trail or double in an unquoted name, and a fold needs
  // white space after its line break.
  for (const char* invalid :
       {"", "   ", "player", "@example.test", "player@", "player@localhost", "player@example.1test",
        "player@example.test1", "player@example.test..", "a..b@x.co", ".a@x.co", "a.@x.co", "a b@x.co", "\"open@x.co",
        "\"a\"b\"@x.co", "player@-x.co", "\"bad\r\nfold\"@x.co", "player@example.te st", "emoji\U0001F600@x.co"}) {
    EXPECT_FALSE(UserIDUtil::IsValidEmail(invalid)) << invalid;
  }
  // One fold at a time: a run of white space holds at most one line break.
  for (const char* twoFolds : {"\"two \r\n \r\n folds\"@x.co", "\"\r\n\t\r\n \"@x.co"})
    EXPECT_FALSE(UserIDUtil::IsValidEmail(twoFolds)) << testing::PrintToString(twoFolds);

  // Many short labels are the costly case for a backtracking matcher, which can split the run in
  // exponentially many ways before giving up on the final 1. The same text ending in b is valid,
  // so both answers are timed.
  std::string slow = "a@";
  for (int i = 0; i < 24; ++i)
    slow += "aa.";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(UserIDUtil::IsValidEmail(slow + "1"));
  EXPECT_TRUE(UserIDUtil::IsValidEmail(slow + "b"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

TEST(EmailAddresses, AreAcceptedExactlyAsTheAccountServicesPatternAcceptsThem) {
  // The service's pattern, less its ranges beyond ASCII, run by a backtracking matcher on short texts only.
  const std::regex pattern(
      R"(^((([a-z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~])+(\.([a-z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~])+)*)|((\x22)((((\x20|\x09)*)"
      R"((\x0d\x0a))?(\x20|\x09)+)?(([\x01-\x08\x0b\x0c\x0e-\x1f\x7f]|\x21|[\x23-\x5b]|[\x5d-\x7e])|(\\([\x01-\x09\x0b\x0c)"
      R"(\x0d-\x7f]))))*(((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(\x22)))@((([a-z]|\d)|(([a-z]|\d)([a-z]|\d|-|\.|_|~)*([a-z])"
      R"(|\d)))\.)+(([a-z])|(([a-z])([a-z]|\d|-|\.|_|~)*([a-z])))\.?$)",
      std::regex::icase);
  // Small alphabets make the characters that the rules turn on frequent. They stay within ASCII
  // because the pattern leaves out the ranges beyond it.
  static constexpr std::string_view local = "abcdZ9.!", quoted = "abZ9.\"\\ \t\r\n@", domain = "abcdZ9.-_~";
  // A fixed seed gives the same texts on each run, so a mismatch can be repeated.
  Engine::RandomGenerator random(7);
  const auto part = [&](std::string_view alphabet, int longest) {
    std::string text;
    // The upper bound of Range is exclusive: lengths run from 0 to longest, and the index below
    // stays inside the alphabet.
    for (int length = random.Range(0, longest + 1); length > 0; --length)
      text += alphabet[size_t(random.Range(0, int(alphabet.size())))];
    return text;
  };
  int accepted = 0;
  for (int i = 0; i < 30000; ++i) {
    // About one name in three is quoted. With two quotes, the at sign and a trailing space a text
    // has at most 6 + 2 + 1 + 7 + 1 = 17 characters, short enough for the backtracking pattern.
    const std::string name = random.Range(0, 3) == 0 ? "\"" + part(quoted, 6) + "\"" : part(local, 6);
    const std::string text = name + "@" + part(domain, 7) + (random.Range(0, 4) == 0 ? " " : "");
    // IsValidEmail trims its input itself, so the pattern, which allows no outer white space, must
    // be given trimmed text to judge the same address.
    const std::string trimmed(UserIDUtil::TrimWhiteSpace(text));
    const bool expected = !trimmed.empty() && std::regex_match(trimmed, pattern);
    ASSERT_EQ(UserIDUtil::IsValidEmail(text), expected) << testing::PrintToString(text);
    accepted += expected;
  }
  // If nearly every text were refused, agreement between the two would prove little.
  EXPECT_GT(accepted, 300) << "the texts reach both answers";
}

TEST(EmailAddresses, AreNormalisedByUnicodeRulesBeforeTheCredentialIsMade) {
  // The no-break space and the ideographic space count as white space, and É is lowered to é,
  // which an ASCII routine would miss.
  EXPECT_EQ(UserIDUtil::NormalizeEmail("\u00A0 ÉLODIE@Exemple.FR\u3000"), "élodie@exemple.fr");
  EXPECT_EQ(UserIDService::EmailCredential(" Player@Example.TEST ", "pass word"),
            UserIDService::EmailCredential("player@example.test", "pass word"));
  // The credential is the hash of the normalised address followed directly by the password. The
  // password is taken as it is: a trailing space makes another credential.
  EXPECT_EQ(UserIDService::EmailCredential("player@example.test", "pass word"),
            Util::CryptographyUtil::MD5Hash("player@example.testpass word"));
  EXPECT_NE(UserIDService::EmailCredential("player@example.test", "pass word "),
            UserIDService::EmailCredential("player@example.test", "pass word"));
  // Counts UTF-16 units, neither bytes nor characters: ö is one unit though two bytes in UTF-8,
  // and the emoji is a surrogate pair, so 4 + 2 gives 6.
  EXPECT_EQ(UserIDUtil::Utf16Length("passwörd"), 8u);
  EXPECT_EQ(UserIDUtil::Utf16Length("pass\U0001F600"), 6u);
}

TEST(ServiceHelpers, HashesVersionsAndOutcomes) {
  EXPECT_EQ(Util::CryptographyUtil::SHA1Hash("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Util::CryptographyUtil::SHA1Hash(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Util::CryptographyUtil::MD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");

  // The result is major times 100 plus minor: 1.2.3 gives 1 * 100 + 2 = 102 and 2.15 gives 215.
  // The third and fourth parts do not count.
  EXPECT_EQ(Util::VersionUtil::GetClientVersion("1.2.3"), 102);
  EXPECT_EQ(Util::VersionUtil::GetClientVersion("2.15"), 215);
  EXPECT_EQ(Util::VersionUtil::GetClientVersion("3.0.0.9"), 300);
  // A minor of 100 would come out as 200, the same as version 2.0, so it is refused.
  EXPECT_THROW(Util::VersionUtil::GetClientVersion("1.100"), Engine::ArgumentError);
  // Two to four plain numbers are accepted; these miss by count, by a letter, by an empty part or
  // by a sign. They are format errors, while the range error above is an argument error.
  for (const char* bad : {"1", "1.2.3.4.5", "1.x", "", "1..2", "-1.2"})
    EXPECT_THROW(Util::VersionUtil::GetClientVersion(bad), Engine::FormatError) << bad;

  namespace OrvelUtil = Util::OrvelUtil;
  Orvel::Runtime::OrvelWebServiceResponse notFound;
  notFound.HttpStatusCode = 404;
  const auto serviceError =
      std::make_exception_ptr(Orvel::UserID::Model::UnauthorizedException("Go away.", nullptr, 401));
  // Parts that are missing are left out: with neither response nor exception, just the call's name
  // remains.
  EXPECT_EQ(OrvelUtil::FormatOrvelRequestResponse("Call", &notFound, serviceError),
            "Call [404 NotFound] [Error: Orvel.UserID.Model.UnauthorizedException: Go away.]");
  EXPECT_EQ(OrvelUtil::FormatOrvelRequestResponse("Call", nullptr, nullptr), "Call");
  EXPECT_FALSE(OrvelUtil::IsHttpStatusCode2xx(&notFound));

  const auto cut = std::make_exception_ptr(
      Orvel::Runtime::WebException("The connection was cut.", Orvel::Runtime::WebExceptionStatus::ReceiveFailure));
  // A cancelled task also ends with an exception, but it must not be taken for a lost connection.
  // A plain IoError is, while an error answered by the service is not, since the answer proves
  // that the connection worked.
  const auto cancelled = std::make_exception_ptr(Engine::Cancelled());
  EXPECT_TRUE(OrvelUtil::IsExceptionRelatedToInternetConnectivity(cut));
  EXPECT_TRUE(OrvelUtil::IsExceptionRelatedToInternetConnectivity(std::make_exception_ptr(Engine::IoError("reset"))));
  EXPECT_FALSE(OrvelUtil::IsExceptionRelatedToInternetConnectivity(serviceError));
  EXPECT_FALSE(OrvelUtil::IsExceptionRelatedToInternetConnectivity(cancelled));
  EXPECT_TRUE(OrvelUtil::IsTaskCanceledException(cancelled));
  EXPECT_TRUE(OrvelUtil::IsTimeout(
      std::make_exception_ptr(Orvel::Runtime::WebException("Too slow.", Orvel::Runtime::WebExceptionStatus::Timeout))));
  EXPECT_FALSE(OrvelUtil::IsTimeout(cut));

  // The constructor writes to the global configs, so the service made last decides: the one
  // without a label below clears spring-sale while this object still lives.
  Quillbrook::Core::AsyncConfig::AsyncConfigService config("spring-sale");
  EXPECT_EQ(Orvel::OrvelConfigs::DeviceName(), Engine::Application::DeviceName());
  EXPECT_EQ(Orvel::OrvelConfigs::ConfigLabel(), "spring-sale");
  Quillbrook::Core::AsyncConfig::AsyncConfigService unlabelled;
  EXPECT_EQ(Orvel::OrvelConfigs::ConfigLabel(), std::nullopt);
  EXPECT_FALSE(OrvelUtil::IsTaskCanceledException(cut));
}

} // namespace
