#include "engine/async/pool.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/http_handler.h"
#include "sdk/runtime/http/transport.h"
#include "sdk/runtime/util/sdk_utils.h"
#include "sdk_fixture.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <sstream>

namespace {

using namespace Orvel;
using namespace Orvel::Quaywright;
using namespace Orvel::Quaywright::Model;
using namespace std::chrono_literals;
using Testing::ScriptedServer;

std::string Brotli(std::string_view text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

const ScriptedServer::Reply results = ScriptedServer::Answer(200, R"({"results":[{"seed":"42"}]})");

class Calls : public Testing::SdkTest {
protected:
  std::shared_ptr<OrvelQuaywrightClient> client = std::make_shared<OrvelQuaywrightClient>();
};

TEST_F(Calls, SendTheExactRequestWithTheIdentityHeaders) {
  OrvelConfigs::SetDeviceName("Pixel");
  server.Script(results);
  const auto response = client->DoActionsAsync(SomeAction()).Get();

  ASSERT_EQ(response->Results.value().size(), 1u);
  EXPECT_EQ(response->Results->at(0)->Seed, "42");
  EXPECT_FALSE(response->Results->at(0)->Result);
  EXPECT_EQ(response->HttpStatusCode, 200);

  const auto sent = server.Requests().at(0);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/quaywright/doActions");
  EXPECT_EQ(sent.body, R"({"action":"AddItemsAction","creationTimestamp":"2026-12-28T23:47:21.000Z",)"
                       R"("deduplicationId":"0","inputs":["{\"items\":{\"gem\":2}}"],"version":"7"})");
  EXPECT_EQ(sent.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(sent.headers.at("Content-Length"), std::to_string(sent.body.size()));
  EXPECT_EQ(sent.headers.at("x-orvel-api-version"), "2021-01-15");
  EXPECT_EQ(sent.headers.at("Accept-Encoding"), "br");
  EXPECT_EQ(sent.headers.at("X-App"), "larkhaven");
  EXPECT_EQ(sent.headers.at("X-Token"), "token-1");
  EXPECT_EQ(sent.headers.at("X-Uid"), "user-1");
  EXPECT_EQ(sent.headers.at("X-Device"), "Pixel");
  EXPECT_FALSE(sent.headers.contains("X-Config-Label"));
  EXPECT_FALSE(sent.headers.contains("X-Client-Version"));
  EXPECT_FALSE(sent.headers.contains("Accept")) << "the transport adds no headers of its own";
  EXPECT_FALSE(sent.headers.contains("Expect"));
  EXPECT_THAT(sent.headers.at("User-Agent"),
              testing::AllOf(testing::StartsWith("orvel-sdk-cpp/1.0.17.0 orvel-core/1.0.0.0 "),
                             testing::EndsWith(" ClientAsync")));
}

TEST_F(Calls, AbsentMembersAreNotSentWhileEmptyTextsAre) {
  server.Script(2, results);
  DoActionsRequest request;
  request.Payload.emplace();
  client->DoActionsAsync(request).Get();
  request.Payload->Action = "";
  client->DoActions(request);

  const auto sent = server.Requests();
  EXPECT_EQ(sent.at(0).body, "{}");
  EXPECT_EQ(sent.at(1).body, R"({"action":""})");
  EXPECT_THAT(sent.at(1).headers.at("User-Agent"), testing::EndsWith(" ClientSync"));
}

TEST_F(Calls, ARequestWithoutItsPayloadFailsBeforeAnythingIsSent) {
  EXPECT_TRUE(Engine::ErrorAs<Runtime::OrvelClientException>(FailureOf(client->DoActionsAsync(DoActionsRequest()))));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Calls, AHeaderValueWithALineBreakFailsTheCallBeforeAnythingIsSent) {
  for (const auto& device :
       {std::string("Pixel\r\nX-Admin: yes"), std::string("Pixel\nX"), std::string("Pix\0el", 6)}) {
    OrvelConfigs::SetDeviceName(device);
    const auto failure = FailureOf(client->DoActionsAsync(SomeAction()));
    EXPECT_TRUE(Engine::ErrorAs<Runtime::OrvelClientException>(failure)) << Engine::DescribeError(failure);
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Calls, LegacyRetriesPauseFourTimesLongerEachTimeAndThenGiveUp) {
  server.Script(4, ScriptedServer::Answer(503, ""));
  server.Script(results);
  EXPECT_EQ(client->DoActionsAsync(SomeAction()).Get()->Results.value().size(), 1u);
  EXPECT_THAT(Pauses(), testing::ElementsAre(400ms, 1600ms, 6400ms, 25600ms));

  server.Script(5, ScriptedServer::Answer(503, R"({"message":"busy"})", {{"x-orvel-RequestId", "r-9"}}));
  const auto failure = FailureOf(client->DoActionsAsync(SomeAction()));
  const auto* error = Engine::ErrorAs<OrvelQuaywrightException>(failure);
  ASSERT_TRUE(error) << Engine::DescribeError(failure);
  EXPECT_EQ(error->StatusCode(), 503);
  EXPECT_EQ(error->RequestId(), "r-9");
  EXPECT_STREQ(error->what(), "busy");
  EXPECT_EQ(server.Requests().size(), 10u);
  EXPECT_TRUE(Engine::ErrorAs<Runtime::HttpErrorResponseException>(Engine::InnerError(failure)));
}

TEST_F(Calls, StandardRetriesPauseAtRandomBelowADoublingLimit) {
  Runtime::StandardRetryPolicy::SetRandomSource([] { return 0.5; });
  OrvelQuaywrightConfig config;
  config.SetRetryMode(Runtime::RequestRetryMode::Standard);
  const auto standard = std::make_shared<OrvelQuaywrightClient>(config);
  server.Script(3, ScriptedServer::Answer(500, ""));
  EXPECT_TRUE(FailureOf(standard->DoActionsAsync(SomeAction())));
  EXPECT_THAT(Pauses(), testing::ElementsAre(500ms, 1000ms));
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(Calls, AdaptiveRetriesMeterTheClientsOwnSendingOnceItIsThrottled) {
  Runtime::StandardRetryPolicy::SetRandomSource([] { return 0.5; });
  OrvelQuaywrightConfig config;
  config.SetRetryMode(Runtime::RequestRetryMode::Adaptive);
  config.FastFailRequests = true;
  const auto adaptive = std::make_shared<OrvelQuaywrightClient>(config);
  server.Script(2, ScriptedServer::Answer(500, ""));
  server.Script(results);
  EXPECT_TRUE(adaptive->DoActionsAsync(SomeAction()).Get()) << "nothing is metered before throttling";
  EXPECT_THAT(Pauses(), testing::ElementsAre(500ms, 1000ms));

  server.Script(ScriptedServer::Answer(400, R"({"__type":"ThrottlingException"})"));
  const auto failure = FailureOf(adaptive->DoActionsAsync(SomeAction()));
  const auto* error = Engine::ErrorAs<Runtime::OrvelClientException>(failure);
  ASSERT_TRUE(error) << Engine::DescribeError(failure);
  EXPECT_STREQ(error->what(), "While attempting to retry a request error capacity could not be obtained. The client is "
                              "configured to fail fast and there is insufficient capacity to attempt the request.");
  const auto* throttled = Engine::ErrorAs<OrvelQuaywrightException>(Engine::InnerError(failure));
  ASSERT_TRUE(throttled);
  EXPECT_EQ(throttled->ErrorCode(), "ThrottlingException");
  EXPECT_EQ(server.Requests().size(), 4u) << "the throttled call is not sent again";
  EXPECT_EQ(Pauses().size(), 2u);
}

TEST_F(Calls, OnlyThrottlingClientErrorsAreRetried) {
  struct Case {
    std::string code;
    size_t attempts;
  };
  for (const auto& [code, attempts] :
       std::vector<Case>{{"ThrottlingException", 2}, {"throttlingexception", 2}, {"BadRequestException", 1}}) {
    const auto before = server.Requests().size();
    server.Script(ScriptedServer::Answer(400, R"({"__type":")" + code + R"("})"));
    server.Script(results);
    FailureOf(client->DoActionsAsync(SomeAction()));
    EXPECT_EQ(server.Requests().size() - before, attempts) << code;
    if (attempts == 1) server.Script(results), client->DoActionsAsync(SomeAction()).Get();
  }
}

TEST_F(Calls, ErrorsBecomeTheOperationsExceptions) {
  struct Case {
    int status;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool (*isExpected)(const std::exception_ptr&);
    std::string code, message;
  };
  const auto is = []<class E>(E*) {
    return +[](const std::exception_ptr& e) { return Engine::ErrorAs<E>(e) != nullptr; };
  };
  const std::vector<Case> cases = {
      {404,
       R"({"__type":"quaywright#NotFoundException","message":"no such user"})",
       {},
       is((NotFoundException*)nullptr),
       "NotFoundException",
       "no such user"},
      {400,
       "",
       {{"x-orvel-ErrorType", "InvalidInputException:Sender"}},
       is((InvalidInputException*)nullptr),
       "InvalidInputException",
       "The service returned an error with Error Code InvalidInputException."},
      {400,
       R"({"code":"ForbiddenException","__type":"ActionRejectedError"})",
       {},
       is((ActionRejectedErrorException*)nullptr),
       "ActionRejectedError",
       ""},
      {403,
       R"({"code":"forbiddenexception"})",
       {{"x-orvel-error-message", "from the header"}},
       +[](const std::exception_ptr& e) {
         return Engine::ErrorAs<OrvelQuaywrightException>(e) && !Engine::ErrorAs<ForbiddenException>(e);
       },
       "forbiddenexception",
       "from the header"},
      {409,
       "not json at all",
       {},
       is((OrvelQuaywrightException*)nullptr),
       "",
       "The service returned an error with HTTP Body: not json at all"},
      {409,
       R"(  <Error><Code>UnauthorizedException</Code><Message>from xml</Message></Error>)",
       {},
       is((UnauthorizedException*)nullptr),
       "UnauthorizedException",
       "from xml"},
      {409, R"({"message":"cut)", {}, is((OrvelQuaywrightException*)nullptr), "", ""},
  };
  for (const auto& test : cases) {
    server.Script(ScriptedServer::Answer(test.status, test.body, test.headers));
    const auto failure = FailureOf(client->DoActionsAsync(SomeAction()));
    EXPECT_TRUE(test.isExpected(failure)) << test.body << ": " << Engine::DescribeError(failure);
    const auto* error = Engine::ErrorAs<Runtime::OrvelServiceException>(failure);
    ASSERT_TRUE(error) << test.body;
    EXPECT_EQ(error->StatusCode(), test.status);
    EXPECT_EQ(error->ErrorCode().value_or(""), test.code) << test.body;
    if (!test.message.empty()) EXPECT_EQ(error->what(), test.message) << test.body;
  }
}

TEST_F(Calls, ABrotliAnswerIsDecodedAndOthersPassUntouched) {
  server.Script(ScriptedServer::Answer(200, Brotli(R"({"results":[{"result":"1"}]})"), {{"Content-Encoding", "BR"}}));
  EXPECT_EQ(client->DoActionsAsync(SomeAction()).Get()->Results.value().at(0)->Result, "1");

  server.Script(ScriptedServer::Answer(404, Brotli(R"({"__type":"NotFoundException"})"), {{"Content-Encoding", "br"}}));
  EXPECT_TRUE(Engine::ErrorAs<NotFoundException>(FailureOf(client->DoActionsAsync(SomeAction()))));

  server.Script(ScriptedServer::Answer(200, "not brotli", {{"Content-Encoding", "br"}}));
  EXPECT_TRUE(Engine::ErrorAs<Engine::FormatError>(FailureOf(client->DoActionsAsync(SomeAction()))));

  server.Script(ScriptedServer::Answer(400, "not brotli", {{"Content-Encoding", "br"}}));
  const auto failure = FailureOf(client->DoActionsAsync(SomeAction()));
  const auto* unreadable = Engine::ErrorAs<Runtime::OrvelUnmarshallingException>(failure);
  ASSERT_TRUE(unreadable) << Engine::DescribeError(failure);
  EXPECT_EQ(unreadable->StatusCode(), 400) << "the caller still tells a refusal from a fault by its status";
}

TEST_F(Calls, ACutConnectionOrACutAnswerIsRetried) {
  server.Script(ScriptedServer::Cut());
  server.Script({.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"res", .cut = true});
  server.Script(results);
  EXPECT_EQ(client->DoActionsAsync(SomeAction()).Get()->Results.value().size(), 1u);
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(Pauses().size(), 2u);
}

TEST_F(Calls, AnUnreachableServerFailsAsANetworkError) {
  OrvelQuaywrightConfig config;
  config.SetServiceURL("http://127.0.0.1:1");
  config.SetMaxErrorRetry(1);
  const auto unreachable = std::make_shared<OrvelQuaywrightClient>(config);
  const auto failure = FailureOf(unreachable->DoActionsAsync(SomeAction()));
  const auto* error = Engine::ErrorAs<Runtime::WebException>(failure);
  ASSERT_TRUE(error) << Engine::DescribeError(failure);
  EXPECT_EQ(error->Status(), Runtime::WebExceptionStatus::ConnectFailure);
  EXPECT_EQ(Pauses().size(), 1u);
}

TEST_F(Calls, AGarbledReplyIsRetried) {
  server.Script({.bytes = "garbled\r\n\r\n", .cut = true});
  server.Script(results);
  EXPECT_EQ(client->DoActionsAsync(SomeAction()).Get()->Results.value().size(), 1u);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Pauses().size(), 1u);
}

TEST_F(Calls, EveryNetworkFailureIsRetriedButAPeerThatFailedItsCheck) {
  using enum Runtime::WebExceptionStatus;
  const std::pair<Runtime::WebExceptionStatus, bool> kinds[] = {
      {ConnectFailure, true},
      {ConnectionClosed, true},
      {KeepAliveFailure, true},
      {NameResolutionFailure, true},
      {ReceiveFailure, true},
      {SendFailure, true},
      {Timeout, true},
      {ProtocolError, true},
      {UnknownError, true},
      {TrustFailure, false},
      {SecureChannelFailure, false},
  };
  const Runtime::DefaultRetryPolicy policy(OrvelQuaywrightConfig{});
  Runtime::ExecutionContext context(false, std::make_shared<Runtime::OrvelSigner>());
  for (const auto& [kind, retried] : kinds) {
    const auto failure = std::make_exception_ptr(Runtime::WebException("failed", kind));
    EXPECT_EQ(policy.IsTransientError(context, failure), retried) << int(kind);
    const auto wrapped = std::make_exception_ptr(Engine::Error("wrapped", failure));
    EXPECT_EQ(policy.IsTransientError(context, wrapped), retried) << "as the cause of another error: " << int(kind);
  }
}

TEST_F(Calls, ATruncatedOrTooDeeplyNestedAnswerFailsAsUnreadable) {
  const std::string deep = R"({"results":)" + std::string(300, '[') + std::string(300, ']') + "}";
  for (const auto& body : {std::string(R"({"results":[{"seed":"4)"), deep}) {
    server.Script(5, ScriptedServer::Answer(200, body));
    const auto failure = FailureOf(client->DoActionsAsync(SomeAction()));
    const auto* error = Engine::ErrorAs<Runtime::OrvelUnmarshallingException>(failure);
    ASSERT_TRUE(error) << Engine::DescribeError(failure);
    EXPECT_EQ(error->StatusCode(), 200);
  }
  EXPECT_EQ(server.Requests().size(), 10u) << "an unreadable success is retried";
}

TEST_F(Calls, ACRCCoversTheWholeBodyEvenWhenTheOperationReadsNone) {
  const std::string body = R"({"ignored":true})";
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  server.Script(ScriptedServer::Answer(200, body, {{"x-orvel-crc32", std::to_string(crc)}}));
  DeleteSnapshotRequest request;
  request.Payload.emplace().Name = "a";
  EXPECT_TRUE(client->DeleteSnapshotAsync(request).Get());
  EXPECT_EQ(server.Requests().size(), 1u);

  server.Script(5, ScriptedServer::Answer(200, body, {{"x-orvel-crc32", std::to_string(crc + 1)}}));
  EXPECT_TRUE(Engine::ErrorAs<Runtime::OrvelUnmarshallingException>(FailureOf(client->DeleteSnapshotAsync(request))));
}

TEST_F(Calls, ClockSkewIsCorrectedOnceAndFoundAgainWithOrWithoutASlash) {
  const auto ahead = OrvelConfigs::UtcNow() + 10min;
  server.Script(ScriptedServer::Answer(403, R"({"__type":"SignatureMismatch"})",
                                       {{"Date", Util::OrvelSDKUtils::FormatGmt(ahead)}}));
  server.Script(results);
  EXPECT_TRUE(client->DoActionsAsync(SomeAction()).Get());
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Pauses().size(), 1u);
  for (const auto& endpoint : {server.Url(), server.Url() + "/"}) {
    const auto correction = Runtime::CorrectClockSkew::GetClockCorrectionForEndpoint(endpoint);
    EXPECT_NEAR(double(correction.count()), double(std::chrono::milliseconds(10min).count()), 5000.0) << endpoint;
  }
  EXPECT_NEAR(double(client->Config().ClockOffset().count()), 600000.0, 5000.0);
}

TEST_F(Calls, ARetryKeepsTheFirstAttemptsIdentityUnlessItSignsAgain) {
  onPause = [] { OrvelConfigs::SetAuthToken("token-2"); };
  server.Script(ScriptedServer::Answer(500, ""));
  server.Script(2, results);
  client->DoActionsAsync(SomeAction()).Get();
  client->DoActionsAsync(SomeAction()).Get();
  const auto sent = server.Requests();
  EXPECT_EQ(sent.at(0).headers.at("X-Token"), "token-1");
  EXPECT_EQ(sent.at(1).headers.at("X-Token"), "token-1");
  EXPECT_EQ(sent.at(2).headers.at("X-Token"), "token-2") << "a new token reaches the next call";

  OrvelConfigs::SetAuthToken("token-1");
  OrvelQuaywrightConfig config;
  config.ResignRetries = true;
  const auto resigning = std::make_shared<OrvelQuaywrightClient>(config);
  server.Script(ScriptedServer::Answer(500, ""));
  server.Script(results);
  resigning->DoActionsAsync(SomeAction()).Get();
  EXPECT_EQ(server.Requests().at(4).headers.at("X-Token"), "token-2");
}

TEST_F(Calls, ACancelledCallEndsAndIsNotRetried) {
  server.Script({.bytes = results.bytes, .delay = 500ms});
  std::stop_source stop;
  auto task = client->DoActionsAsync(SomeAction(), stop.get_token());
  ASSERT_TRUE(server.WaitForRequests(1));
  stop.request_stop();
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(FailureOf(task)));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Calls, ACallUnderWayWhenThePoolShutsDownNeverTakesItsAnswer) {
  server.Script({.bytes = results.bytes, .delay = 1500ms});
  auto task = client->DoActionsAsync(SomeAction());
  ASSERT_TRUE(server.WaitForRequests(1));
  Engine::Pool::Shutdown();
  // The program is ending: the call is cancelled, or dropped with the rest of the pool's waiting work.
  task.WaitFor(3s);
  EXPECT_TRUE(task.IsAbandoned() || Engine::ErrorAs<Engine::Cancelled>(task.Failure()));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Calls, ADroppedOrDisposedClientFinishesItsCallsAndRefusesNewOnes) {
  server.Script({.bytes = results.bytes, .delay = 200ms});
  auto task = client->DoActionsAsync(SomeAction());
  client->Dispose();
  client->Dispose();
  std::weak_ptr<OrvelQuaywrightClient> weak = client;
  auto refused = client->DoActionsAsync(SomeAction());
  client.reset();
  EXPECT_TRUE(task.Get());
  EXPECT_TRUE(Engine::ErrorAs<Engine::Disposed>(FailureOf(refused)));
  EXPECT_TRUE(weak.expired());
}

TEST_F(Calls, ConcurrentCallsOfOneClientEachGetTheirOwnAnswer) {
  server.Script(16, results);
  std::vector<Engine::Task<std::shared_ptr<DoActionsResponse>>> tasks;
  for (int i = 0; i < 16; ++i)
    tasks.push_back(client->DoActionsAsync(SomeAction()));
  for (auto& task : tasks)
    EXPECT_EQ(task.Get()->Results.value().size(), 1u);
}

TEST_F(Calls, ListingSnapshotsSendsItsQueryAndPagesOnce) {
  server.Script(ScriptedServer::Answer(200, R"({"nextToken":"","snapshots":[{"name":"a"},null]})"));
  server.Script(ScriptedServer::Answer(200, R"({"snapshots":[{"name":"b","owner":"u"}]})"));
  ListSnapshotsRequest request;
  request.Amount = 100;
  request.Payload.emplace().Filter.emplace();
  const auto paginator = client->Paginators().ListSnapshots(request);
  auto snapshots = paginator->Snapshots().GetAsyncEnumerator();
  std::vector<std::string> names;
  while (snapshots->MoveNextAsync().Get())
    names.push_back(snapshots->Current() ? *snapshots->Current()->Name : "-");
  EXPECT_THAT(names, testing::ElementsAre("a", "-", "b"));

  const auto sent = server.Requests();
  EXPECT_EQ(sent.at(0).path, "/quaywright/listSnapshots?amount=100");
  EXPECT_EQ(sent.at(1).path, "/quaywright/listSnapshots?amount=100&nextToken=");
  EXPECT_EQ(sent.at(0).body, R"({"filter":{}})");
  EXPECT_THAT(sent.at(0).headers.at("User-Agent"), testing::EndsWith("ClientAsync Paginator"));

  auto again = paginator->Responses().GetAsyncEnumerator();
  EXPECT_THROW(again->MoveNextAsync().Get(), Engine::InvalidOperation);
}

TEST_F(Calls, RedirectsAreReturnedWhenTheyAreNotFollowed) {
  OrvelQuaywrightConfig config;
  config.AllowAutoRedirect = false;
  const auto unfollowed = std::make_shared<OrvelQuaywrightClient>(config);
  server.Script(ScriptedServer::Answer(302, "", {{"Location", "/elsewhere"}}));
  EXPECT_EQ(unfollowed->DoActionsAsync(SomeAction()).Get(), nullptr);
}

TEST_F(Calls, EventsSeeEachCallAndAnExceptionHandlerMaySwallowAFailure) {
  std::vector<std::string> seen;
  client->BeforeMarshallingEvent.Add([&](const Runtime::OrvelServiceClient&, Runtime::PreRequestEventArgs& args) {
    seen.push_back("marshalling " + args.Request.RequestName());
  });
  client->BeforeRequestEvent.Add([&](const Runtime::OrvelServiceClient&, Runtime::WebServiceRequestEventArgs& args) {
    args.Headers["X-Extra"] = "1";
    seen.push_back("request " + args.ServiceName);
  });
  client->AfterResponseEvent.Add([&](const Runtime::OrvelServiceClient&, Runtime::WebServiceResponseEventArgs& args) {
    seen.push_back("response " + args.ResponseHeaders.at("Content-Length"));
  });
  server.Script(results);
  client->DoActionsAsync(SomeAction()).Get();
  EXPECT_THAT(seen, testing::ElementsAre("marshalling DoActionsRequest", "request Orvel.Quaywright", "response 27"));
  EXPECT_EQ(server.Requests().at(0).headers.at("X-Extra"), "1");

  const auto swallow = OrvelConfigs::ExceptionEventHandler().Add(
      [](const Runtime::OrvelServiceClient&, Runtime::WebServiceExceptionEventArgs& args) {
        args.ShouldRethrow = !Engine::ErrorAs<NotFoundException>(args.Exception);
      });
  server.Script(ScriptedServer::Answer(404, R"({"__type":"NotFoundException"})"));
  EXPECT_EQ(client->DoActionsAsync(SomeAction()).Get(), nullptr);
  OrvelConfigs::ExceptionEventHandler().Remove(swallow);
}

TEST_F(Calls, ManyClientsCallAtOnceWhileSomeCallsAreCancelledAndClientsDropped) {
  const auto caller = std::this_thread::get_id();
  std::atomic<int> marshalledHere = 0;
  server.Script(48, {.bytes = results.bytes, .delay = 5ms});
  std::vector<std::stop_source> stops(48);
  std::vector<Engine::Task<std::shared_ptr<DoActionsResponse>>> calls;
  for (int i = 0; i < 48; ++i) {
    auto caller_client = std::make_shared<OrvelQuaywrightClient>();
    caller_client->BeforeMarshallingEvent.Add([&](const Runtime::OrvelServiceClient&, Runtime::PreRequestEventArgs&) {
      if (std::this_thread::get_id() == caller) ++marshalledHere;
    });
    calls.push_back(caller_client->DoActionsAsync(SomeAction(), stops[size_t(i)].get_token()));
    if (i % 3 == 0) caller_client->Dispose();
  }
  for (size_t i = 0; i < stops.size(); i += 2)
    stops[i].request_stop();
  int done = 0, cancelled = 0;
  for (auto& call : calls) {
    const auto failure = FailureOf(call);
    if (!failure) {
      ++done;
    } else if (Engine::ErrorAs<Engine::Cancelled>(failure)) {
      ++cancelled;
    } else {
      ADD_FAILURE() << Engine::DescribeError(failure);
    }
  }
  EXPECT_EQ(done + cancelled, 48);
  EXPECT_GE(done, 24);
  EXPECT_EQ(marshalledHere, 48) << "a call runs on its caller's thread up to its first wait";
}

} // namespace

namespace {

using Orvel::Runtime::DefaultRequest;
using Orvel::Runtime::HttpClient;
using Orvel::Runtime::HttpHandler;

TEST_F(Calls, ABodyGivenAsAStreamIsSentFromWhereItStoodOnEveryAttempt) {
  server.Script(2, ScriptedServer::Answer(200, "{}"));
  const Runtime::OrvelWebServiceRequest original;
  DefaultRequest request(original, "quaywright");
  request.Endpoint = Runtime::Uri::Parse(server.Url());
  request.ResourcePath = "/upload";
  request.MarshallerVersion = 2;
  request.Headers["Content-Type"] = "application/octet-stream";
  auto stream = std::make_shared<std::istringstream>("skip:the body");
  stream->seekg(5);
  request.ContentStream = stream;
  ASSERT_TRUE(request.HasRequestBody());

  HttpClient http({});
  for (int attempt = 0; attempt < 2; ++attempt)
    http.SendAsync(HttpHandler::CreateRequestMessage(request), {}).Get();

  const auto sent = server.Requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& one : sent) {
    EXPECT_EQ(one.body, "the body");
    EXPECT_EQ(one.headers.at("Content-Length"), "8");
    EXPECT_EQ(one.headers.at("Content-Type"), "application/octet-stream");
  }
}

TEST_F(Calls, AnInnermostHandlerThatLeavesNoAnswerFailsTheCall) {
  struct Silent : Runtime::PipelineHandler {
    Engine::Task<> InvokeAsync(std::shared_ptr<Runtime::ExecutionContext>) override { co_return; }
  };
  client->Pipeline().ReplaceHandler<HttpHandler>(std::make_shared<Silent>());
  const auto failure = FailureOf(client->DoActionsAsync(SomeAction()));
  const auto* error = Engine::ErrorAs<Runtime::OrvelServiceException>(failure);
  ASSERT_TRUE(error) << Engine::DescribeError(failure);
  EXPECT_STREQ(error->what(), "The Web Response for a successful request is null!");
}

} // namespace
