#include "credentials_fixture.h"
#include "engine/async/pool.h"
#include "engine/core/text.h"
#include "sdk/clients/logging/logging_client.h"
#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/credentials/container_credentials.h"
#include "sdk/runtime/credentials/credentials_factory.h"
#include "sdk/runtime/credentials/environment_credentials.h"
#include "sdk/runtime/credentials/instance_metadata.h"
#include "sdk/runtime/credentials/process_credentials.h"
#include "sdk/runtime/credentials/role_credentials.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <atomic>
#include <thread>

namespace {

using namespace Orvel;
using namespace Orvel::Runtime;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Testing::ScriptedServer;

/// Hands out credentials that expire after the spans it is given, one a generation.
class Scripted : public RefreshingOrvelCredentials {
public:
  std::vector<std::optional<std::chrono::minutes>> lifetimes;
  int generated = 0;

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override {
    const auto lifetime = lifetimes.at(size_t(generated));
    ++generated;
    if (!lifetime) throw Engine::IoError("the source is down");
    return CredentialsRefreshState{ImmutableCredentials("KEY" + std::to_string(generated), "S"),
                                   Util::OrvelSDKUtils::CorrectedUtcNow() + *lifetime};
  }
};

/// Generates only asynchronously, when the test lets the pending generation finish.
class Awaited : public RefreshingOrvelCredentials {
public:
  /// Finishes the generation that is waiting.
  void Finish(const std::string& key) {
    pending.SetResult(CredentialsRefreshState{ImmutableCredentials(key, "S"),
                                              Util::OrvelSDKUtils::CorrectedUtcNow() + std::chrono::hours(1)});
  }
  void Fail() { pending.SetFailure(std::make_exception_ptr(Engine::IoError("the source is down"))); }

  std::atomic<int> asked = 0;

protected:
  Engine::Task<std::optional<CredentialsRefreshState>> GenerateNewCredentialsAsync() override {
    pending = {};
    const auto task = pending.GetTask();
    ++asked;
    return task;
  }

private:
  Engine::TaskSource<std::optional<CredentialsRefreshState>> pending;
};

class Providers : public Testing::CredentialsTest {
protected:
  /// Waits, in real time, for something another thread does.
  static bool Until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(1ms);
    return done();
  }

  std::string Message(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "no error";
  }
};

TEST_F(Providers, RefreshingCredentialsRegenerateWhenTheirPreemptedExpiryPasses) {
  auto credentials = std::make_shared<Scripted>();
  credentials->lifetimes = {20min, std::nullopt, 10min, 10min, -1min, 60min};
  credentials->SetPreemptExpiryTime(15min);
  EXPECT_EQ(credentials->GetCredentials()->AccessKey(), "KEY1");
  Advance(4min);
  EXPECT_EQ(credentials->GetCredentials()->AccessKey(), "KEY1");
  Advance(2min);
  EXPECT_EQ(Message([&] { credentials->GetCredentials(); }), "the source is down");
  EXPECT_TRUE(credentials->ShouldUpdate()) << "a failed generation leaves the old state";

  // Expiring inside the pre-emption: used once, with a notice, then regenerated.
  EXPECT_EQ(credentials->GetCredentials()->AccessKey(), "KEY3");
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("The preempt expiry time is set too high")));
  EXPECT_EQ(credentials->GetCredentials()->AccessKey(), "KEY4");
  credentials->SetPreemptExpiryTime(0min);
  credentials->ClearCredentials();
  EXPECT_THAT(Message([&] { credentials->GetCredentials(); }),
              HasSubstr("The retrieved credentials have already expired"));

  EXPECT_THROW(credentials->SetPreemptExpiryTime(-1ms), Engine::ArgumentError);
  EXPECT_EQ(credentials->GetCredentialsAsync().Get().AccessKey(), "KEY6");
}

TEST_F(Providers, AnAsynchronousReadAwaitsItsTurnAndTheGenerationWithoutBlocking) {
  const auto credentials = std::make_shared<Awaited>();
  const auto first = credentials->GetCredentialsAsync();
  const auto second = credentials->GetCredentialsAsync();
  EXPECT_FALSE(first.IsDone()) << "the caller goes on while the generation runs";
  EXPECT_TRUE(credentials->ShouldUpdate());
  EXPECT_EQ(credentials->asked, 1) << "the second read waits for the first";
  credentials->Fail();
  ASSERT_TRUE(first.WaitFor(10s));
  EXPECT_EQ(Message([&] { first.Get(); }), "the source is down");
  // The second read had its turn after the failure and generates anew.
  ASSERT_TRUE(Until([&] { return credentials->asked == 2; }));
  credentials->Finish("ASYNC");
  ASSERT_TRUE(second.WaitFor(10s));
  EXPECT_EQ(second.Get().AccessKey(), "ASYNC");
  EXPECT_EQ(credentials->GetCredentials()->AccessKey(), "ASYNC") << "a blocking read shares the state";
  EXPECT_EQ(credentials->GetCredentialsAsync().Get().AccessKey(), "ASYNC");
  EXPECT_EQ(credentials->asked, 2);
}

TEST_F(Providers, EnvironmentCredentials) {
  EXPECT_EQ(Message([] { EnvironmentVariablesOrvelCredentials(); }),
            "The environment variables Orvel_ACCESS_KEY_ID/Orvel_SECRET_ACCESS_KEY/Orvel_SESSION_TOKEN were not set "
            "with Orvel credentials.");
  SetVariable("Orvel_ACCESS_KEY_ID", "AK");
  SetVariable("Orvel_SECRET_KEY", "LEGACY");
  EnvironmentVariablesOrvelCredentials credentials;
  EXPECT_EQ(credentials.GetCredentials()->SecretKey(), "LEGACY");
  EXPECT_THAT(Logged(),
              testing::Contains(HasSubstr("legacy and non-standard environment variable 'Orvel_SECRET_KEY'")));
  SetVariable("Orvel_SECRET_ACCESS_KEY", "STANDARD");
  SetVariable("Orvel_SESSION_TOKEN", "TOKEN");
  EXPECT_EQ(credentials.GetCredentials()->SecretKey(), "STANDARD") << "read again on every call";
  EXPECT_EQ(credentials.GetCredentials()->Token(), "TOKEN");
}

TEST_F(Providers, TheFallbackChainTriesEachSourceInTurn) {
  // Nothing set: the host's provider comes last, and fails only when read.
  EXPECT_TRUE(
      std::dynamic_pointer_cast<DefaultInstanceProfileOrvelCredentials>(FallbackCredentialsFactory::GetCredentials()));
  DefaultInstanceProfileOrvelCredentials::DisposeInstance();

  SetVariable("Orvel_HOST_METADATA_DISABLED", "TRUE");
  FallbackCredentialsFactory::Reset();
  EXPECT_TRUE(std::dynamic_pointer_cast<AnonymousOrvelCredentials>(FallbackCredentialsFactory::GetCredentials(true)));
  const auto message = Message([] { FallbackCredentialsFactory::GetCredentials(); });
  EXPECT_THAT(message, testing::StartsWith("Unable to find credentials\nException 1 of 4:\n"));
  EXPECT_THAT(message, HasSubstr("The webIdentityTokenFile must be an absolute path."));
  EXPECT_THAT(message, HasSubstr("Exception 2 of 4:\nOrvel.Runtime.OrvelClientException: Unable to find the 'default' "
                                 "profile in CredentialProfileStoreChain."));
  EXPECT_THAT(message,
              HasSubstr("Exception 4 of 4:\nOrvel.Runtime.OrvelServiceException: Unable to retrieve credentials."));

  Home(".orvel/credentials", "[work]\norvel_access_key_id=PROFILE\norvel_secret_access_key=S\n");
  SetVariable("Orvel_PROFILE", "work");
  SetVariable("Orvel_ACCESS_KEY_ID", "ENV");
  SetVariable("Orvel_SECRET_ACCESS_KEY", "S");
  FallbackCredentialsFactory::Reset();
  EXPECT_EQ(FallbackCredentialsFactory::GetCredentials()->GetCredentials()->AccessKey(), "PROFILE");
  SetVariable("Orvel_PROFILE", "gone");
  EXPECT_EQ(FallbackCredentialsFactory::GetCredentials()->GetCredentials()->AccessKey(), "PROFILE") << "kept";
  FallbackCredentialsFactory::Reset();
  EXPECT_EQ(FallbackCredentialsFactory::GetCredentials()->GetCredentials()->AccessKey(), "ENV");
}

TEST_F(Providers, ARealCredentialCommand) {
  const auto script = Home("bin/creds.sh", "#!/bin/sh\n"
                                           "echo '{\"Version\": 1, \"AccessKeyId\": \"'\"$1\"'\", "
                                           "\"SecretAccessKey\": \"S e\", \"SessionToken\": \"T\"}'\n");
  const auto run = [&](const std::string& command) { return std::make_shared<ProcessOrvelCredentials>(command); };
  const auto credentials = run("  sh '" + script.string() + "' \"key with 'quotes'\"  ")->GetCredentials();
  EXPECT_EQ(credentials->AccessKey(), "key with 'quotes'");
  EXPECT_EQ(credentials->SecretKey(), "S e");
  EXPECT_EQ(credentials->Token(), "T");
  const auto never = run("echo '{\"Version\":1,\"AccessKeyId\":\"A\",\"SecretAccessKey\":\"S\"}'");
  never->GetCredentials();
  Advance(std::chrono::hours(24 * 365));
  EXPECT_FALSE(never->ShouldUpdate()) << "without an expiry, never";

  EXPECT_EQ(Message([&] { run("echo '{\"Version\": 2}'")->GetCredentials(); }), "Unsupported credential version: 2");
  EXPECT_EQ(Message([&] { run("echo '{}'")->GetCredentials(); }),
            "Missing required parameter - Version in JSON Payload");
  EXPECT_EQ(Message([&] { run("echo nope")->GetCredentials(); }),
            "The response back from the process credential provider returned back a malformed JSON document.");
  EXPECT_EQ(Message([&] { run("echo broken >&2; exit 3")->GetCredentials(); }),
            "Command returned non-zero exit value 3 with the error - broken\n");
  const auto expired = run("echo '{\"Version\":1,\"AccessKeyId\":\"A\",\"SecretAccessKey\":\"S\","
                           "\"Expiration\":\"2026-12-28T23:03:00Z\"}'");
  EXPECT_THAT(Message([&] { expired->GetCredentials(); }), HasSubstr("already expired")) << "within the 5 minutes";

  // The asynchronous read runs the command without blocking, and fails in the same words.
  const auto later = run("  sh '" + script.string() + "' async-key")->GetCredentialsAsync();
  ASSERT_TRUE(later.WaitFor(10s));
  EXPECT_EQ(later.Get().AccessKey(), "async-key");
  const auto failing = run("echo '{\"Version\": 2}'")->GetCredentialsAsync();
  ASSERT_TRUE(failing.WaitFor(10s));
  EXPECT_EQ(Message([&] { failing.Get(); }), "Unsupported credential version: 2");
}

const std::string CredentialsJson = R"({"Code":"Success","AccessKeyId":"HOST-KEY","SecretAccessKey":"S","Token":"T",)"
                                    R"("Expiration":"2026-12-28T23:30:00Z"})";

TEST_F(Providers, ContainerCredentialsRetryAndFailOnAnEmptyLastAnswer) {
  ScriptedServer server;
  ContainerTaskCredentials::SetServerAddress(server.Url());
  SetVariable("Orvel_CONTAINER_CREDENTIALS_RELATIVE_URI", "/task/creds");
  server.Script(4, ScriptedServer::Answer(500, "down"));
  server.Script(ScriptedServer::Answer(200, CredentialsJson));
  const auto credentials = std::make_shared<ContainerTaskCredentials>();
  EXPECT_EQ(credentials->GetCredentials()->AccessKey(), "HOST-KEY");
  EXPECT_EQ(server.Requests().back().path, "/task/creds");
  const auto pauses = Pauses();
  ASSERT_EQ(pauses.size(), 4u);
  std::chrono::milliseconds total{0};
  for (size_t i = 0; i < pauses.size(); ++i) {
    EXPECT_GE(pauses[i], std::chrono::milliseconds(400 << i));
    EXPECT_LE(pauses[i], std::chrono::milliseconds((400 << i) + 50));
    total += pauses[i];
  }
  EXPECT_GE(total, 6000ms);

  server.Script(4, ScriptedServer::Answer(500, "down"));
  server.Script(ScriptedServer::Answer(200, "null"));
  EXPECT_EQ(Message([] { std::make_shared<ContainerTaskCredentials>()->GetCredentials(); }),
            "Unable to retrieve credentials.");
  server.Script(5, ScriptedServer::Answer(500, "down"));
  EXPECT_THAT(Message([] { std::make_shared<ContainerTaskCredentials>()->GetCredentials(); }),
              testing::StartsWith("Unable to retrieve credentials. Message = \""));
}

TEST_F(Providers, HostMetadataGoesWithoutATokenOnceTheTokenEndpointIsMissing) {
  ScriptedServer server;
  HostInstanceMetadata::SetServiceAddress(server.Url());
  server.Script(ScriptedServer::Answer(200, "the-token\n"));
  server.Script(ScriptedServer::Answer(200, "i-123"));
  EXPECT_EQ(HostInstanceMetadata::InstanceId(), "i-123");
  EXPECT_EQ(HostInstanceMetadata::InstanceId(), "i-123") << "kept, not read again";
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "PUT");
  EXPECT_EQ(requests[0].path, "/v1/token");
  EXPECT_EQ(requests[0].headers["x-orvel-metadata-token-ttl"], "21600");
  EXPECT_EQ(requests[1].path, "/v1/host/instance-id");
  EXPECT_EQ(requests[1].headers["x-orvel-metadata-token"], "the-token");

  server.Script(ScriptedServer::Answer(404, ""));
  server.Script(ScriptedServer::Answer(200, "sg-1\nsg-2 \n"));
  server.Script(ScriptedServer::Answer(404, ""));
  EXPECT_THAT(*HostInstanceMetadata::SecurityGroups(), ElementsAre("sg-1", "sg-2"));
  EXPECT_FALSE(HostInstanceMetadata::GetData("/missing")) << "a missing item";
  requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u) << "no second token request";
  EXPECT_FALSE(requests[3].headers.contains("x-orvel-metadata-token"));

  server.Script(ScriptedServer::Answer(401, ""));
  EXPECT_THROW(HostInstanceMetadata::GetData("/secret"), HttpErrorResponseException);
  server.Script(ScriptedServer::Answer(200, "again"));
  server.Script(ScriptedServer::Answer(200, "value"));
  EXPECT_EQ(HostInstanceMetadata::GetData("/after"), "value");
  EXPECT_EQ(server.Requests()[6].method, "PUT") << "a 401 clears the flag";

  SetVariable("Orvel_HOST_METADATA_DISABLED", "TRUE");
  EXPECT_FALSE(HostInstanceMetadata::GetData("/anything"));
  EXPECT_EQ(Message([] { DefaultInstanceProfileOrvelCredentials::Instance(); }), "Unable to retrieve credentials.");
  EXPECT_EQ(server.Requests().size(), 8u);
}

TEST_F(Providers, InstanceProfileCredentialsRefreshWithinTheHour) {
  ScriptedServer server;
  HostInstanceMetadata::SetServiceAddress(server.Url());
  server.Script(ScriptedServer::Answer(404, ""));
  server.Script(ScriptedServer::Answer(200, "<br/> first-role <br/><br/>second<br/>"));
  EXPECT_THAT(InstanceProfileOrvelCredentials::GetAvailableRoles(), ElementsAre("first-role", "second"));

  const auto role = std::make_shared<InstanceProfileOrvelCredentials>(std::string("first-role"));
  const auto info = ScriptedServer::Answer(200, R"({"Code":"Success","InstanceProfileRef":"p"})");
  server.Script(info);
  server.Script(ScriptedServer::Answer(200, CredentialsJson));
  EXPECT_EQ(role->GetCredentials()->AccessKey(), "HOST-KEY");
  EXPECT_EQ(server.Requests().back().path, "/v1/host/role/credentials/first-role");
  Advance(14min);
  EXPECT_FALSE(role->ShouldUpdate()) << "30 minutes to expiry, 15 of pre-emption";
  Advance(2min);
  EXPECT_TRUE(role->ShouldUpdate());

  // Three hours to expiry: refreshed after an hour. The token endpoint was missing, so none is asked for.
  server.Script(info);
  server.Script(ScriptedServer::Answer(
      200, Engine::Text::Replace(CredentialsJson, "2026-12-28T23:30:00Z", "2026-12-29T02:16:00Z")));
  EXPECT_EQ(role->GetCredentials()->AccessKey(), "HOST-KEY");
  Advance(59min);
  EXPECT_FALSE(role->ShouldUpdate());
  Advance(2min);
  EXPECT_TRUE(role->ShouldUpdate());
  EXPECT_THROW(std::make_shared<InstanceProfileOrvelCredentials>(std::string(" ")), Engine::ArgumentError);
}

/// How many SAML authentications the stand-in token service has run.
std::atomic<int> samlAuthentications = 0;

/// The token service, as a test stands it in.
class StandInTokenService : public LateBoundClient,
                            public ICoreOrvelTokenService,
                            public ICoreOrvelTokenService_SAML,
                            public ICoreOrvelTokenService_WebIdentity {
public:
  explicit StandInTokenService(std::shared_ptr<ClientConfig> config) : config(std::move(config)) {}

  AssumeRoleImmutableCredentials
  CredentialsFromAssumeRoleWithWebIdentityAuthentication(const std::string& token, const std::string& roleRef,
                                                         const std::string& sessionName,
                                                         const AssumeRoleWithWebIdentityCredentialsOptions&) override {
    return {token + "/" + roleRef + "/" + sessionName, "S", "T", Util::OrvelSDKUtils::CorrectedUtcNow() + 1h};
  }

  Engine::Task<AssumeRoleImmutableCredentials>
  CredentialsFromAssumeRoleWithWebIdentityAuthenticationAsync(std::string token, std::string roleRef,
                                                              std::string sessionName,
                                                              AssumeRoleWithWebIdentityCredentialsOptions) override {
    return Engine::Pool::Run([=] {
      return AssumeRoleImmutableCredentials("async:" + token + "/" + roleRef + "/" + sessionName, "S", "T",
                                            Util::OrvelSDKUtils::CorrectedUtcNow() + 1h);
    });
  }

  AssumeRoleImmutableCredentials
  CredentialsFromAssumeRoleAuthentication(const std::string& roleRef, const std::string& sessionName,
                                          const AssumeRoleOrvelCredentialsOptions&) override {
    return {roleRef + "/" + sessionName + "@" + config->GetRegionEndpoint()->SystemName, "S", "T",
            Util::OrvelSDKUtils::CorrectedUtcNow() + 1h};
  }

  SAMLImmutableCredentials CredentialsFromSAMLAuthentication(const std::string&, const std::string&,
                                                             const std::string& roleRef, std::chrono::seconds,
                                                             const std::optional<NetworkCredential>& user) override {
    ++samlAuthentications;
    if (!user || user->Password != "right") throw FederatedAuthenticationFailureException("wrong password");
    return {roleRef, "S", "T", Util::OrvelSDKUtils::CorrectedUtcNow() + 1h, user->UserName};
  }

private:
  std::shared_ptr<ClientConfig> config;
};

struct StandInConfig : ClientConfig {
  std::string ServiceVersion() const override { return "1"; }
  std::string UserAgent() const override { return "stand-in"; }
  std::string RegionEndpointServiceName() const override { return "token"; }
};

/// The key service, as a test stands it in: it "decrypts" by naming what it was given, and seals keys in the region
/// of the client whose configuration it took over.
class StandInKeyService : public LateBoundClient, public ICoreOrvelKeyService {
public:
  StandInKeyService(std::shared_ptr<OrvelCredentials>, std::shared_ptr<ClientConfig> config)
      : config(std::move(config)) {}

  std::string Decrypt(const std::string& ciphertext, const std::map<std::string, std::string>& context) override {
    return "plain:" + ciphertext + " for " + context.at("purpose");
  }
  GenerateDataKeyResult GenerateDataKey(const std::string& keyId, const std::map<std::string, std::string>&,
                                        const std::string& keySpec) override {
    return {keyId + "/" + keySpec,
            "sealed " + keyId + "/" + keySpec + " in " + config->GetRegionEndpoint()->SystemName};
  }
  Engine::Task<std::string> DecryptAsync(std::string ciphertext, std::map<std::string, std::string> context) override {
    return Engine::Pool::Run([=, this] { return "async " + Decrypt(ciphertext, context); });
  }
  Engine::Task<GenerateDataKeyResult>
  GenerateDataKeyAsync(std::string keyId, std::map<std::string, std::string> context, std::string keySpec) override {
    return Engine::Pool::Run([=, this] { return GenerateDataKey(keyId, context, keySpec); });
  }

private:
  std::shared_ptr<ClientConfig> config;
};

TEST_F(Providers, RolesThroughARegisteredStandIn) {
  const auto source = std::make_shared<BasicOrvelCredentials>("SOURCE", "S");
  const auto role = std::make_shared<AssumeRoleOrvelCredentials>(source, "role-a", "session-1");
  EXPECT_EQ(Message([&] { role->GetCredentials(); }),
            "Assembly OrvelSDK.TokenService could not be found or loaded. This assembly must be available at runtime "
            "to use Orvel.Runtime.AssumeRoleOrvelCredentials.");

  ServiceClientHelpers::RegisterLibrary(
      "OrvelSDK.TokenService",
      {.Configs = {{"Orvel.TokenService.OrvelTokenServiceConfig", [] { return std::make_shared<StandInConfig>(); }}},
       .Clients = {{"Orvel.TokenService.OrvelTokenServiceClient",
                    [](std::shared_ptr<OrvelCredentials>, std::shared_ptr<ClientConfig> config) {
                      return std::make_shared<StandInTokenService>(std::move(config));
                    }}}});
  OrvelConfigs::SetOrvelRegion("west-1");
  EXPECT_EQ(role->GetCredentials()->AccessKey(), "role-a/session-1@west-1");

  // A rejected password is asked for again, and the third rejection yields no credentials.
  UserCrypto::SetProtection(nullptr);
  FederatedOrvelCredentialsOptions options;
  options.SetUserIdentity("ann");
  std::vector<bool> previousFailed;
  options.SetCredentialRequestCallback([&](const CredentialRequestCallbackArgs& args) {
    previousFailed.push_back(args.PreviousAuthenticationFailed);
    return std::optional<NetworkCredential>({"ann", previousFailed.size() == 2 ? "right" : "wrong"});
  });
  const auto federated =
      std::make_shared<FederatedOrvelCredentials>(SAMLEndpoint("corp", "https://idp.test/saml"), "role-b", options);
  EXPECT_EQ(federated->GetCredentials()->AccessKey(), "role-b");
  EXPECT_THAT(previousFailed, ElementsAre(false, true));

  options.SetCredentialRequestCallback(
      [](const CredentialRequestCallbackArgs&) { return std::optional<NetworkCredential>({"ann", "wrong"}); });
  const auto failing =
      std::make_shared<FederatedOrvelCredentials>(SAMLEndpoint("corp", "https://idp.test/saml"), "role-b", options);
  EXPECT_EQ(Message([&] { failing->GetCredentials(); }), "Unable to generate temporary credentials");
  options.SetCredentialRequestCallback([](const CredentialRequestCallbackArgs&) { return std::nullopt; });
  const auto cancelled =
      std::make_shared<FederatedOrvelCredentials>(SAMLEndpoint("corp", "https://idp.test/saml"), "role-b", options);
  EXPECT_THROW(cancelled->GetCredentials(), FederatedAuthenticationCancelledException);
  ServiceClientHelpers::UnregisterLibrary("OrvelSDK.TokenService");

  EXPECT_THROW(SAMLEndpoint("corp", "http://idp.test/saml"), Engine::ArgumentError);
  EXPECT_THROW(AssumeRoleWithWebIdentityCredentials("relative/token", "r", std::nullopt), Engine::ArgumentError);
  EXPECT_THROW(AssumeRoleWithWebIdentityCredentials("/token", "r", std::string("a b")), Engine::ArgumentError);
  EXPECT_THROW(AssumeRoleWithWebIdentityCredentials("/token", "r", std::string("a")), Engine::ArgumentError);
  EXPECT_EQ(AssumeRoleWithWebIdentityCredentials("/token", "r", std::string("")).RoleSessionName.size(), 36u);

  AssumeRoleOrvelCredentialsOptions mfa;
  mfa.MfaSerialNumber = "serial";
  EXPECT_THROW(mfa.MfaTokenCode(), Engine::InvalidOperation);
}

} // namespace

namespace {

TEST_F(Providers, ARenewalThatEndsAfterDisposeNeitherLogsNorGoesOn) {
  ScriptedServer server;
  HostInstanceMetadata::SetServiceAddress(server.Url());
  auto slow = ScriptedServer::Answer(404, "");
  slow.delay = 300ms;
  server.Script(slow);
  server.Script(ScriptedServer::Answer(404, ""));
  auto shared = DefaultInstanceProfileOrvelCredentials::Instance();
  ASSERT_TRUE(server.WaitForRequests(1));
  shared->Dispose();
  shared.reset();
  ASSERT_TRUE(server.WaitForRequests(2));
  ASSERT_TRUE(Engine::Pool::WaitUntilIdle(10s));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_THAT(Logged(), testing::Not(testing::Contains(HasSubstr("Failed to retrieve credentials"))));

  // A renewal that fails while the provider lives is logged, and the provider then fetches on demand.
  // The token endpoint was found missing, so reads now go without one.
  server.Script(ScriptedServer::Answer(404, ""));
  server.Script(ScriptedServer::Answer(200, "role-a\n"));
  server.Script(ScriptedServer::Answer(200, CredentialsJson));
  const auto live = DefaultInstanceProfileOrvelCredentials::Instance();
  ASSERT_TRUE(server.WaitForRequests(3));
  ASSERT_TRUE(Engine::Pool::WaitUntilIdle(10s));
  EXPECT_THAT(Logged(),
              testing::Contains(HasSubstr("Failed to retrieve credentials from the instance metadata service")));
  EXPECT_EQ(live->GetCredentials()->AccessKey(), "HOST-KEY");
}

TEST_F(Providers, TheSharedHostProviderTakesTheFirstRoleThatTheServiceLists) {
  ScriptedServer server;
  HostInstanceMetadata::SetServiceAddress(server.Url());
  const auto keyed = [](const std::string& key) {
    return ScriptedServer::Answer(200, Engine::Text::Replace(CredentialsJson, "HOST-KEY", key));
  };
  server.Script(ScriptedServer::Answer(404, ""));
  server.Script(ScriptedServer::Answer(200, "zeta\nalpha\n"));
  server.Script(keyed("ZETA-KEY"));
  server.Script(keyed("ALPHA-KEY"));
  auto shared = DefaultInstanceProfileOrvelCredentials::Instance();
  ASSERT_TRUE(server.WaitForRequests(4));
  ASSERT_TRUE(Engine::Pool::WaitUntilIdle(10s));
  EXPECT_EQ(shared->GetCredentials()->AccessKey(), "ZETA-KEY");
  shared->Dispose();

  // The first role's record is missing: that is a failure naming it, not the next role's credentials.
  server.Script(ScriptedServer::Answer(200, "zeta\nalpha\n"));
  server.Script(ScriptedServer::Answer(404, ""));
  server.Script(keyed("ALPHA-KEY"));
  shared = DefaultInstanceProfileOrvelCredentials::Instance();
  ASSERT_TRUE(server.WaitForRequests(7));
  ASSERT_TRUE(Engine::Pool::WaitUntilIdle(10s));
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Unable to get credentials for role \"zeta\"")));
}

/// Protection that a test can check: reversible, and refuses what it did not protect.
struct Sealed : IUserDataProtection {
  std::string Protect(const std::string& text) override { return "sealed:" + text; }
  std::string Unprotect(const std::string& text) override {
    if (!text.starts_with("sealed:")) throw Engine::FormatError("not protected for this user");
    return text.substr(7);
  }
};

TEST_F(Providers, FederatedSessionsAreKeptUntilFiveMinutesBeforeTheyExpire) {
  UserCrypto::SetProtection(std::make_shared<Sealed>());
  ServiceClientHelpers::RegisterLibrary(
      "OrvelSDK.TokenService",
      {.Configs = {{"Orvel.TokenService.OrvelTokenServiceConfig", [] { return std::make_shared<StandInConfig>(); }}},
       .Clients = {{"Orvel.TokenService.OrvelTokenServiceClient",
                    [](std::shared_ptr<OrvelCredentials>, std::shared_ptr<ClientConfig> config) {
                      return std::make_shared<StandInTokenService>(std::move(config));
                    }}}});
  samlAuthentications = 0;
  FederatedOrvelCredentialsOptions options;
  options.SetUserIdentity("ann");
  options.SetCredentialRequestCallback(
      [](const CredentialRequestCallbackArgs&) { return std::optional<NetworkCredential>({"ann", "right"}); });
  const auto fresh = [&] {
    return std::make_shared<FederatedOrvelCredentials>(SAMLEndpoint("corp", "https://idp.test/saml"), "role-b",
                                                       options);
  };
  EXPECT_EQ(fresh()->GetCredentials()->AccessKey(), "role-b");
  EXPECT_EQ(samlAuthentications, 1);
  Advance(50min);
  EXPECT_EQ(fresh()->GetCredentials()->AccessKey(), "role-b");
  EXPECT_EQ(samlAuthentications, 1) << "the stored session is reused by another provider";
  Advance(6min);
  EXPECT_EQ(fresh()->GetCredentials()->AccessKey(), "role-b");
  EXPECT_EQ(samlAuthentications, 2) << "a session with 4 minutes left is not";

  SAMLRoleSessionManager sessions;
  Advance(2h);
  EXPECT_FALSE(sessions.TryGetRoleSession("corp,role-b,ann"));
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Skipping serialized credentials due to expiry.")));
  ServiceClientHelpers::UnregisterLibrary("OrvelSDK.TokenService");
}

TEST_F(Providers, WebIdentityReadsItsTokenFileAndTheKeyServiceIsLateBound) {
  const auto tokenFile = home.Path() / "token";
  const auto web = std::make_shared<AssumeRoleWithWebIdentityCredentials>(tokenFile.string(), "role", "session-1");
  EXPECT_EQ(Message([&] { web->GetCredentials(); }), "A token could not be loaded from the WebIdentityTokenFile.");
  EXPECT_THAT(Pauses(), ElementsAre(400ms, 1000ms, 1000ms));
  Home("token", "jwt");
  EXPECT_THAT(Message([&] { web->GetCredentials(); }), HasSubstr("Assembly OrvelSDK.TokenService could not be found"));

  CoreOrvelKeyService keys(nullptr, "encrypted settings");
  const auto missing = "Error instantiating Orvel.KeyService.OrvelKeyServiceClient from assembly OrvelSDK.KeyService.  "
                       "The assembly and class must be available at runtime in order to use encrypted settings.";
  EXPECT_EQ(Message([&] { keys.Decrypt("x", {}); }), missing);
  const auto failed = keys.DecryptAsync("x", {});
  ASSERT_TRUE(failed.IsDone()) << "the missing library fails the task rather than the call";
  EXPECT_EQ(Message([&] { failed.Get(); }), missing);

  // With the token service and the key service registered, both answer through their asynchronous forms.
  ServiceClientHelpers::RegisterLibrary(
      "OrvelSDK.TokenService",
      {.Configs = {{"Orvel.TokenService.OrvelTokenServiceConfig", [] { return std::make_shared<StandInConfig>(); }}},
       .Clients = {{"Orvel.TokenService.OrvelTokenServiceClient",
                    [](std::shared_ptr<OrvelCredentials>, std::shared_ptr<ClientConfig> config) {
                      return std::make_shared<StandInTokenService>(std::move(config));
                    }}}});
  EXPECT_EQ(web->GetCredentialsAsync().Get().AccessKey(), "async:jwt/role/session-1");
  web->ClearCredentials();
  EXPECT_EQ(web->GetCredentials()->AccessKey(), "jwt/role/session-1");
  ServiceClientHelpers::UnregisterLibrary("OrvelSDK.TokenService");

  ServiceClientHelpers::RegisterLibrary(
      "OrvelSDK.KeyService",
      {.Configs = {{"Orvel.KeyService.OrvelKeyServiceConfig", [] { return std::make_shared<StandInConfig>(); }}},
       .Clients = {{"Orvel.KeyService.OrvelKeyServiceClient",
                    [](std::shared_ptr<OrvelCredentials> credentials, std::shared_ptr<ClientConfig> config) {
                      return std::make_shared<StandInKeyService>(std::move(credentials), std::move(config));
                    }}}});
  OrvelConfigs::SetAppId("larkhaven");
  Logging::OrvelLoggingConfig config;
  config.SetServiceURL("https://logging.east-1.orvel.test");
  const auto existing = std::make_shared<Logging::OrvelLoggingClient>(config);
  CoreOrvelKeyService service(existing, "encrypted settings");
  EXPECT_EQ(service.Decrypt("abc", {{"purpose", "save"}}), "plain:abc for save");
  EXPECT_EQ(service.DecryptAsync("abc", {{"purpose", "save"}}).Get(), "async plain:abc for save");
  const auto key = service.GenerateDataKeyAsync("key-1", {}, "AES_256").Get();
  EXPECT_EQ(key.KeyPlaintext, "key-1/AES_256");
  EXPECT_EQ(key.KeyCiphertext, "sealed key-1/AES_256 in east-1");
  service.Dispose();
  EXPECT_THROW(service.DecryptAsync("abc", {}).Get(), Engine::Disposed);
  ServiceClientHelpers::UnregisterLibrary("OrvelSDK.KeyService");
}

} // namespace
