/*
 * Drives three service clients, for user accounts, logging and cross-app links, against a scripted
 * server and checks both directions of the exchange. A test queues its answers with server.Script
 * before the call that needs them, since answers go out in the order they were queued. Afterwards
 * it reads the recorded requests by index and compares path, headers and the exact body text.
 * Failed calls are turned into an exception with FailureOf and then tested for the exception types
 * they can be read as.
 */
#include "sdk/clients/crossapp/crossapp_client.h"
#include "sdk/clients/logging/logging_client.h"
#include "sdk/clients/userid/userid_client.h"
#include "sdk_fixture.h"

namespace {

using namespace Orvel;
using namespace std::chrono_literals;
using Testing::ScriptedServer;

class Clients : public Testing::SdkTest {};

TEST_F(Clients, UserIdOperationsWriteTheirBodiesAndReadTheirAnswers) {
  using namespace Orvel::UserID;
  using namespace Orvel::UserID::Model;
  OrvelUserIDConfig config;
  config.SetRetryMode(Runtime::RequestRetryMode::Standard);
  config.SetTimeout(30s);
  // No count was set on the config, so the 2 is what it reports by itself in Standard mode.
  EXPECT_EQ(config.MaxErrorRetry(), 2);
  const auto client = std::make_shared<OrvelUserIDClient>(config);

  // The answer carries three members called uid. Only the one directly inside account may end up
  // in Uid; the one in the unknown extra object and the one beside account must be passed over.
  server.Script(ScriptedServer::Answer(
      200, R"({"account":{"uid":"u1","token":"t1","loginTypeID":"Facebook","extra":{"uid":"no"}},"uid":"top"})"));
  LoginRequest login;
  login.Payload.emplace().CreateIfNeeded = false;
  // The two entries tell an unset credential from an empty one: std::nullopt leaves the member out
  // of the body, while "" is written as "credential":"".
  login.Payload->Credentials.push_back(LoginInfo{std::nullopt, "abc", LoginTypeId::HashRandom});
  login.Payload->Credentials.push_back(LoginInfo{"", "x@y.z", LoginTypeId::Email});
  const auto account = client->LoginAsync(login).Get()->Account;
  ASSERT_TRUE(account);
  EXPECT_EQ(account->Uid, "u1");
  EXPECT_EQ(account->Token, "t1");
  // The answer has no member for IsNew, so the optional stays empty and value_or supplies false.
  EXPECT_FALSE(account->IsNew.value_or(false));
  // The text in the answer differs from the constant's name, so this pins down which wire value
  // SocialLogin stands for.
  EXPECT_TRUE(account->LoginTypeID == LoginTypeId::SocialLogin);
  // The body is compared as text, so the order of members, the lack of spaces and the absence of
  // unset members all count.
  EXPECT_EQ(server.Requests().at(0).body,
            R"({"createIfNeeded":false,"credentials":[{"loginID":"abc","loginTypeID":"HashRandom"},)"
            R"({"credential":"","loginID":"x@y.z","loginTypeID":"Email"}]})");

  server.Script(ScriptedServer::Answer(200, R"({"supportCode":"ABCD-1234"})"));
  EXPECT_EQ(client->GetSupportCodeAsync({}).Get()->SupportCode, "ABCD-1234");
  // An explicit null has to read the same as a missing account, not as an account with empty
  // fields.
  server.Script(ScriptedServer::Answer(200, R"({"account":null})"));
  EXPECT_FALSE(client->LoginAsync(login).Get()->Account);
  // This body is not JSON, yet the call succeeds: for a logout the status alone decides.
  server.Script(ScriptedServer::Answer(200, "anything"));
  EXPECT_TRUE(client->LogoutAsync({}).Get());

  // Indexes follow the calls above: 0 is the first login, 1 the support code, 2 the login answered
  // with null and 3 the logout.
  const auto sent = server.Requests();
  EXPECT_EQ(sent.at(1).path, "/userid/supportCode/get");
  EXPECT_EQ(sent.at(1).body, "");
  EXPECT_EQ(sent.at(1).headers.at("x-orvel-api-version"), "2020-10-10");
  EXPECT_EQ(sent.at(1).headers.at("Content-Type"), "application/json");
  EXPECT_EQ(sent.at(3).path, "/userid/logout");
}

TEST_F(Clients, OnlySomeOperationsHaveExceptionsOfTheirOwn) {
  using namespace Orvel::UserID;
  const auto client = std::make_shared<OrvelUserIDClient>(OrvelUserIDConfig());
  const auto unauthorized = ScriptedServer::Answer(401, R"({"__type":"UnauthorizedException","message":"who?"})");
  server.Script(unauthorized);
  UserID::Model::LoginRequest login;
  login.Payload.emplace();
  // The same 401 answer is given to both operations. Login maps the __type to its own exception
  // class, whereas logout below yields the service's general exception and keeps the name only as
  // its error code.
  EXPECT_TRUE(Engine::ErrorAs<UserID::Model::UnauthorizedException>(FailureOf(client->LoginAsync(login))));
  server.Script(unauthorized);
  const auto failure = FailureOf(client->LogoutAsync({}));
  EXPECT_FALSE(Engine::ErrorAs<UserID::Model::UnauthorizedException>(failure));
  ASSERT_TRUE(Engine::ErrorAs<OrvelUserIDException>(failure));
  EXPECT_EQ(Engine::ErrorAs<OrvelUserIDException>(failure)->ErrorCode(), "UnauthorizedException");
}

TEST_F(Clients, ATokenInAnAnswerIsMaskedWhereTheBodyIsQuoted) {
  using namespace Orvel::UserID;
  const auto client = std::make_shared<OrvelUserIDClient>(OrvelUserIDConfig());
  // The outer closing brace is missing, so the answer cannot be parsed. Five copies are queued so
  // that a repeated attempt meets the same broken text.
  server.Script(5, ScriptedServer::Answer(200, R"({"account":{"token":"secret-token","uid":7})"));
  UserID::Model::LoginRequest login;
  login.Payload.emplace();
  const auto failure = FailureOf(client->LoginAsync(login));
  EXPECT_THAT(Engine::DescribeError(failure), testing::Not(testing::HasSubstr("secret-token")));

  server.Script(ScriptedServer::Answer(400, R"({"token":"secret-token"})"));
  const auto error = FailureOf(client->LoginAsync(login));
  EXPECT_THAT(Engine::DescribeError(error), testing::Not(testing::HasSubstr("secret-token")));
  // The member name stays readable in the quoted body; just its value is replaced, which keeps the
  // error useful for diagnosis.
  EXPECT_THAT(Engine::DescribeError(error), testing::HasSubstr(R"("token":"***")"));
}

TEST_F(Clients, LoggingBatchesWriteEveryKindThatIsSet) {
  using namespace Orvel::Logging;
  using namespace Orvel::Logging::Model;
  const auto client = std::make_shared<OrvelLoggingClient>(OrvelLoggingConfig());
  LogEventsRequest request;
  request.Payload.emplace().Os = Logging::Os::Android;
  // ClientEpoch is set to zero, which must still be written. What leaves a member out is being
  // unset, not having a default value.
  request.Payload->Events.push_back(Event{.SessionStart = SessionStartEvent{.ClientEpoch = 0, .GameLang = "en"}});
  // An event with no kind set keeps its place in the list and is written as {}.
  request.Payload->Events.push_back(Event{});
  request.Payload->Events.push_back(
      Event{.SkAdNetwork = SkAdNetworkEvent{.DidWin = true}, .User = UserEvent{.Extra = UserEventExtra{}}});
  server.Script(ScriptedServer::Answer(200, "not read"));
  EXPECT_TRUE(client->LogEventsAsync(request).Get());
  EXPECT_EQ(server.Requests().at(0).body, R"({"events":[{"sessionStart":{"clientEpoch":0,"gameLang":"en"}},{},)"
                                          R"({"skAdNetwork":{"did-win":true},"user":{"extra":{}}}],"os":"android"})");

  // A missing list entry has no written form, unlike the empty event above. No answer is queued
  // because the failure comes from the client and not from the service.
  request.Payload->Events.push_back(std::nullopt);
  EXPECT_TRUE(Engine::ErrorAs<Runtime::OrvelClientException>(FailureOf(client->LogEventsAsync(request))));
  // The 503 is tried again and the 400 is not read as success, so the failure that reaches the
  // caller must carry the later status, 400.
  server.Script(ScriptedServer::Answer(503, R"({"__type":"Whatever"})"));
  server.Script(4, ScriptedServer::Answer(400, R"({"__type":"Whatever"})"));
  // Takes the missing entry off again, or the request would fail before reaching the scripted
  // answers.
  request.Payload->Events.pop_back();
  const auto failure = FailureOf(client->LogEventsAsync(request));
  ASSERT_TRUE(Engine::ErrorAs<OrvelLoggingException>(failure));
  EXPECT_EQ(Engine::ErrorAs<OrvelLoggingException>(failure)->StatusCode(), 400);
}

TEST_F(Clients, CrossAppLinksAndTheirConstants) {
  using namespace Orvel::CrossApp;
  // Known values are found ignoring case and come back in their own spelling, so "ANDROID" gives
  // "android". Unknown text such as "beos" is kept as it is.
  EXPECT_EQ(Os::FindValue("ANDROID").Value(), "android");
  EXPECT_EQ(Os::FindValue("beos").Value(), "beos");
  EXPECT_TRUE(Os::FindValue("Android") == Os::Android);
  // Values that differ only in case hash alike even when built directly, as unordered containers
  // need when such values compare equal.
  EXPECT_EQ(Os::Hash()(Os("ANDROID")), Os::Hash()(Os::Android));
  EXPECT_FALSE(std::optional<Os>() == "android");

  const auto client = std::make_shared<OrvelCrossAppClient>();
  server.Script(ScriptedServer::Answer(200, R"({"linkCode":"L-1"})"));
  CrossApp::Model::CreateLinkCodeRequest create;
  create.Payload.emplace().DstApp = "other";
  create.Payload->Os = Os::Engine;
  EXPECT_EQ(client->CreateLinkCode(create)->LinkCode, "L-1");
  EXPECT_EQ(server.Requests().at(0).body, R"({"dstApp":"other","os":"engine"})");

  // Approving a link gets a type name that matches an existing exception class, but the failure is
  // still just the service's general exception.
  server.Script(ScriptedServer::Answer(400, R"({"__type":"UnauthorizedException"})"));
  CrossApp::Model::ApproveLinkRequest approve;
  approve.Payload = CrossApp::Model::ApproveLinkPayload{"L-1", Os::Ios, "src", "uid"};
  const auto failure = FailureOf(client->ApproveLinkAsync(approve));
  EXPECT_TRUE(Engine::ErrorAs<OrvelCrossAppException>(failure));
  EXPECT_FALSE(Engine::ErrorAs<CrossApp::Model::UnauthorizedException>(failure));
  EXPECT_EQ(server.Requests().at(1).body, R"({"linkCode":"L-1","os":"ios","srcApp":"src","srcUID":"uid"})");

  EXPECT_THROW(OrvelCrossAppClient("v1", std::nullopt), Runtime::OrvelClientException);
}

} // namespace
