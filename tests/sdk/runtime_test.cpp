/*
 * Tests the runtime beneath the service clients: the handler pipeline, configuration, retries and
 * throttling, JSON and URL handling, metrics, caching, background work, child processes, logging
 * and the sharing of HTTP clients. Settings, retry capacities and the sources of time, randomness
 * and profile data are process-wide, so tests replace them to get exact results and several put
 * them back by hand. Tests built on SdkTest also use its server, log and recorded pauses. Where
 * threads or signals take part, latches and short sleeps fix the order of events.
 */
#include "engine/core/scope_exit.h"
#include "sdk/runtime/auth/credentials.h"
#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/transfer_queue.h"
#include "sdk/runtime/http/transport.h"
#include "sdk/runtime/util/background_invoker.h"
#include "sdk/runtime/util/hashing.h"
#include "sdk/runtime/util/lru_cache.h"
#include "sdk/runtime/util/sdk_utils.h"
#include "sdk_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <csignal>
#include <latch>

namespace {

using namespace Orvel;
using namespace Orvel::Runtime;
using namespace std::chrono_literals;
namespace Utils = Orvel::Util::OrvelSDKUtils;

// The pipeline finds the handler to edit by its type, so the tests need types that differ in
// nothing else.
struct First : PipelineHandler {};
struct Second : PipelineHandler {};
struct Third : PipelineHandler {};

// Lists the handlers as the pipeline walks them, outermost first. The typeid of the dereferenced
// pointer gives the derived type, so the names are those of the concrete handlers and not of
// PipelineHandler.
std::vector<std::string> Names(const RuntimePipeline& pipeline) {
  std::vector<std::string> names;
  for (auto* handler : pipeline.Handlers())
    names.push_back(Engine::ShortTypeName(typeid(*handler)));
  return names;
}

TEST(Pipeline, HandlersAreLinkedOutermostLastAndCanBeEdited) {
  RuntimePipeline pipeline({std::make_shared<First>(), std::make_shared<Second>(), std::make_shared<Third>()},
                           Logger::EmptyLogger());
  EXPECT_THAT(Names(pipeline), testing::ElementsAre("Third", "Second", "First"));
  // "Before" means on the outer side, so the new handler sees a request earlier than Third does.
  // AddHandlerAfter below inserts on the inner side.
  pipeline.AddHandlerBefore<Third>(std::make_shared<First>());
  EXPECT_THAT(Names(pipeline), testing::ElementsAre("First", "Third", "Second", "First"));
  pipeline.AddHandlerAfter<Second>(std::make_shared<Third>());
  EXPECT_THAT(Names(pipeline), testing::ElementsAre("First", "Third", "Second", "Third", "First"));
  pipeline.RemoveHandler<Second>();
  // Two handlers of type First exist at this point, and only the outermost is replaced. The
  // innermost one stays, as the next check shows.
  pipeline.ReplaceHandler<First>(std::make_shared<Second>());
  EXPECT_THAT(Names(pipeline), testing::ElementsAre("Second", "Third", "Third", "First"));
  for (auto* handler : pipeline.Handlers()) {
    // Edits must mend the links in both directions. The innermost handler has no inner one, hence
    // the condition.
    if (handler->InnerHandler) EXPECT_EQ(handler->InnerHandler->OuterHandler, handler);
  }

  struct Missing : PipelineHandler {};
  try {
    pipeline.RemoveHandler<Missing>();
    FAIL();
  } catch (const Engine::InvalidOperation& error) {
    EXPECT_STREQ(error.what(), "Cannot find a handler of type Missing");
  }
  RuntimePipeline single({std::make_shared<First>()}, Logger::EmptyLogger());
  // A pipeline keeps at least one handler: the last one cannot be removed, and an empty list is
  // refused on construction.
  EXPECT_THROW(single.RemoveHandler<First>(), Engine::InvalidOperation);
  EXPECT_THROW(RuntimePipeline({}, Logger::EmptyLogger()), Engine::ArgumentError);
}

class Configuration : public Testing::SdkTest {};

TEST_F(Configuration, AClientNeedsAnAddressAndAnAppId) {
  // Returns the message of the error that stops the client from being built, or an empty string
  // when it is built.
  const auto failure = [](std::optional<std::string> url, std::optional<std::string> version,
                          std::optional<std::string> app) {
    Quaywright::OrvelQuaywrightConfig config;
    config.SetServiceURL(std::move(url));
    config.ServerVersion = std::move(version);
    config.AppId = std::move(app);
    try {
      std::make_shared<Quaywright::OrvelQuaywrightClient>(config);
      return std::string();
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
  };
  EXPECT_EQ(failure(std::nullopt, std::nullopt, std::nullopt), "No ServerVersion or ServiceURL configured");
  // An empty URL or version counts as missing, and the address is checked before the app ID. An
  // empty app ID, by contrast, counts as configured: only a null one is refused, as the last check
  // shows.
  EXPECT_EQ(failure("", "", "app"), "No ServerVersion or ServiceURL configured");
  EXPECT_EQ(failure(std::nullopt, "abc", std::nullopt), "No AppId configured");
  EXPECT_EQ(failure(std::nullopt, "abc", ""), "");

  Quaywright::OrvelQuaywrightConfig config;
  // The setter takes a value outside the enumeration without complaint, and the error comes only
  // when a client is made from the configuration.
  config.SetRetryMode(RequestRetryMode(3));
  EXPECT_THROW(std::make_shared<Quaywright::OrvelQuaywrightClient>(config), Engine::InvalidOperation);
}

TEST_F(Configuration, TheAddressRetriesAndIdentityFollowTheSettings) {
  Quaywright::OrvelQuaywrightConfig config;
  EXPECT_EQ(config.DetermineServiceURL(), server.Url());
  // Without a URL, the server version becomes the first label of the host, so "abc" gives
  // abc.orvel.test.
  config.SetServiceURL(std::nullopt);
  config.ServerVersion = "abc";
  EXPECT_EQ(config.DetermineServiceURL(), "https://abc.orvel.test");

  EXPECT_EQ(config.RetryMode(), RequestRetryMode::Legacy);
  EXPECT_EQ(config.MaxErrorRetry(), 4);
  // The number of retries follows the mode, 4 for Legacy and 2 for Standard, until one is set
  // explicitly. From then on the explicit number wins.
  config.SetRetryMode(RequestRetryMode::Standard);
  EXPECT_EQ(config.MaxErrorRetry(), 2);
  config.SetMaxErrorRetry(7);
  EXPECT_EQ(config.MaxErrorRetry(), 7);

  EXPECT_NO_THROW(config.SetTimeout(ClientConfig::InfiniteTimeout));
  EXPECT_NO_THROW(config.SetTimeout(ClientConfig::MaxTimeout));
  // Zero and -2ms are both refused, and a refused value leaves the earlier one in place, so the
  // timeout still reads MaxTimeout afterwards.
  EXPECT_THROW(config.SetTimeout(0ms), Engine::ArgumentError);
  EXPECT_THROW(config.SetTimeout(-2ms), Engine::ArgumentError);
  EXPECT_EQ(config.Timeout(), ClientConfig::MaxTimeout);

  OrvelConfigs::SetUserId(std::nullopt);
  // The user ID is copied when the configuration is created, so a later change does not reach it.
  // The token is looked up when it is asked for and does follow the change. The label goes the
  // other way: setting it here changes the shared setting.
  Quaywright::OrvelQuaywrightConfig beforeLogin;
  OrvelConfigs::SetUserId("later");
  OrvelConfigs::SetAuthToken("fresh");
  EXPECT_FALSE(beforeLogin.UserId);
  EXPECT_EQ(beforeLogin.AuthToken(), "fresh");
  beforeLogin.SetConfigLabel("beta");
  EXPECT_EQ(OrvelConfigs::ConfigLabel(), "beta");
}

TEST_F(Configuration, AProfileThatCannotBeReadLeavesTheDefaults) {
  // A profile that fails to load must not stop a client from being built. The error ends as a
  // warning, and the built-in defaults apply.
  SetProfileSettingsSource([](const std::string&) -> std::optional<ProfileClientSettings> {
    throw Engine::FormatError("Line 3 of the credentials file is malformed.");
  });
  Quaywright::OrvelQuaywrightConfig config;
  EXPECT_EQ(config.RetryMode(), RequestRetryMode::Legacy);
  EXPECT_NO_THROW(std::make_shared<Quaywright::OrvelQuaywrightClient>());
  // One warning covers both the configuration and the client, because the failed read is not
  // repeated.
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::ElementsAre(testing::HasSubstr("malformed")));

  // The profile's settings are kept after the first read, so without this reset the new source
  // would not be asked.
  InternalConfiguration::Reset();
  SetProfileSettingsSource([](const std::string& name) -> std::optional<ProfileClientSettings> {
    if (name != "default") return std::nullopt;
    return ProfileClientSettings{.RetryMode = RequestRetryMode::Standard, .MaxAttempts = 5};
  });
  Quaywright::OrvelQuaywrightConfig fromProfile;
  EXPECT_EQ(fromProfile.RetryMode(), RequestRetryMode::Standard);
  // MaxAttempts counts the first try as well, so 5 attempts are 4 retries.
  EXPECT_EQ(fromProfile.MaxErrorRetry(), 4);
}

TEST(RetryCapacity, RefillsFromEmptyAndNeverBeyondItsMaximum) {
  // Capacities are shared across managers and found by URL, so leftovers from another test would
  // change the counts below.
  CapacityManager::Reset();
  CapacityManager manager(100, 5, 1, 10);
  const auto capacity = manager.GetRetryCapacity("https://x");
  EXPECT_EQ(manager.GetRetryCapacity("https://x"), capacity);
  // The capacity holds 500, enough for 100 retries at 5 each. The 100 rounds empty it, the next
  // request is refused, and one release brings back 5.
  for (int i = 0; i < 100; ++i)
    EXPECT_TRUE(manager.TryAcquireCapacity(*capacity, CapacityType::Retry));
  EXPECT_FALSE(manager.TryAcquireCapacity(*capacity, CapacityType::Retry));
  manager.ReleaseCapacity(CapacityType::Retry, *capacity);
  EXPECT_EQ(capacity->AvailableCapacity, 5) << "an empty capacity refills";
  for (int i = 0; i < 200; ++i)
    manager.ReleaseCapacity(CapacityType::Timeout, *capacity);
  // Releasing stops at the maximum of 500, although 200 releases would otherwise carry the total
  // past it.
  EXPECT_EQ(capacity->AvailableCapacity, 500);
  CapacityManager::Reset();
}

TEST(RetryDelays, FollowTheirModes) {
  std::vector<int> legacy;
  for (int retry = 1; retry <= 5; ++retry)
    legacy.push_back(DefaultRetryPolicy::CalculateRetryDelay(retry, 30000));
  // Each delay is four times the one before. The fifth would be 102400 and is cut to the limit of
  // 30000, and the twelfth retry meets the same limit.
  EXPECT_THAT(legacy, testing::ElementsAre(400, 1600, 6400, 25600, 30000));
  EXPECT_EQ(DefaultRetryPolicy::CalculateRetryDelay(12, 30000), 30000);
  // A fixed value near the top of the range makes the result exact: by the tenth retry the delay
  // has reached its limit of 20000.
  StandardRetryPolicy::SetRandomSource([] { return 0.99; });
  EXPECT_EQ(StandardRetryPolicy::CalculateRetryDelay(10, 20000), 20000);
  // Null brings the random source back, so from here only an upper bound can be checked.
  StandardRetryPolicy::SetRandomSource(nullptr);
  EXPECT_LT(StandardRetryPolicy::CalculateRetryDelay(1, 20000), 1000);
}

class Throttling : public Testing::SdkTest {};

TEST_F(Throttling, AThrottledBucketStillGivesALoneCallerItsToken) {
  TokenBucket bucket;
  std::stop_source stop;
  EXPECT_TRUE(bucket.TryAcquireTokenAsync(1, false, stop.get_token()).Get()) << "nothing is metered before throttling";
  // The first throttled response switches the bucket on. Until then a token is granted without
  // counting.
  bucket.UpdateClientSendingRate(true);
  EXPECT_TRUE(bucket.Enabled());
  EXPECT_FALSE(bucket.TryAcquireTokenAsync(1, true, stop.get_token()).Get()) << "fail-fast gives up at once";
  // With time standing still, the refill before every attempt still cannot conjure a token; with time moving it must.
  auto now = OrvelConfigs::UtcNow();
  // The clock moves on by one second at each reading, so the refill before a new attempt sees time
  // passing and finally yields a token without a real wait.
  OrvelConfigs::SetUtcNowSource([&now] { return now += 1s; });
  EXPECT_TRUE(bucket.TryAcquireTokenAsync(1, false, stop.get_token()).Get());
  for (const auto pause : Pauses())
    EXPECT_GE(pause, 1ms);
  // An acquisition with zero as its first argument is refused, even when the caller is willing to
  // wait.
  EXPECT_FALSE(bucket.TryAcquireTokenAsync(0, false, stop.get_token()).Get());
}

TEST(JsonReading, TracksThePathAndDepthOfEveryToken) {
  JsonUnmarshallerContext context(R"({"a":{"b":1}})", false, nullptr, false);
  std::vector<std::pair<std::string, int>> seen;
  while (context.Read())
    seen.emplace_back(context.CurrentPath(), context.CurrentDepth());
  using Step = std::pair<std::string, int>;
  // The path shows where the reader stands after each token. Reading the name b gives /a/b, and
  // once its value 1 has been read the name is dropped, leaving /a/ at depth 2. The closing braces
  // then lead back to an empty path at depth 0.
  EXPECT_THAT(seen, testing::ElementsAre(Step{"/", 1}, Step{"/a", 1}, Step{"/a/", 2}, Step{"/a/b", 2}, Step{"/a/", 2},
                                         Step{"/", 1}, Step{"", 0}));
}

// Its only member has the same JSON name as one in Outer, so a reader that lost track of depth
// would put a value into the wrong object.
struct Inner {
  std::optional<std::string> result;
  static constexpr auto Members = std::tuple(Field("result", &Inner::result));
};

// Members ties JSON names to fields and sets the order of writing. The items are optional so that
// a null in a list can keep its place, and ratio is text although the tests feed it a number.
struct Outer {
  std::optional<std::string> result;
  std::optional<int32_t> count;
  std::optional<bool> flag;
  std::vector<std::optional<Inner>> items;
  std::optional<Inner> nested;
  std::optional<std::string> ratio;
  static constexpr auto Members =
      std::tuple(Field("result", &Outer::result), Field("count", &Outer::count), Field("flag", &Outer::flag),
                 Field("items", &Outer::items), Field("nested", &Outer::nested), Field("ratio", &Outer::ratio));
};

// The first Read moves onto the opening brace, where ReadMembers takes over and fills the object
// from there.
Outer Read(const std::string& body) {
  JsonUnmarshallerContext context(body, false, nullptr, false);
  Outer outer;
  context.Read();
  ReadMembers(context, outer);
  return outer;
}

TEST(JsonReading, TakesKnownMembersDirectlyInsideTheirObjectAndPassesOverTheRest) {
  const auto outer = Read(R"({"x":{"result":"deep","items":[{"a":[1,{"b":2}]}]},"Result":"case","myresult":"no",)"
                          R"("items":[{"result":"1"},null,{"result":null}],"count":null,"flag":true,"ratio":0.1,)"
                          R"("nested":{"result":"n"}})");
  // None of the three candidates may be taken: one lies inside the unknown member x, "Result"
  // differs in case, and "myresult" merely ends with the name.
  EXPECT_FALSE(outer.result);
  // A null number is read as 0 and does not leave the field empty.
  EXPECT_EQ(outer.count, 0);
  EXPECT_EQ(outer.flag, true);
  ASSERT_EQ(outer.items.size(), 3u);
  EXPECT_EQ(outer.items[0]->result, "1");
  // A null element stays in the list as an empty entry, so the ones after it keep their positions.
  EXPECT_FALSE(outer.items[1]);
  EXPECT_FALSE(outer.items[2]->result);
  EXPECT_EQ(outer.nested->result, "n");
  // A number read into a text field keeps its written form, with no detour through floating point.
  EXPECT_EQ(outer.ratio, "0.1");

  // A null list and an empty one cannot be told apart after reading, whereas a null object leaves
  // its field empty.
  EXPECT_TRUE(Read(R"({"items":null})").items.empty());
  EXPECT_TRUE(Read(R"({"items":[]})").items.empty());
  EXPECT_FALSE(Read(R"({"nested":null})").nested);
  // An object in place of a string is a client exception. The wrong shapes, the unreadable number
  // and the list that breaks off below are format errors.
  EXPECT_THROW(Read(R"({"result":{"no":1}})"), OrvelClientException);
  EXPECT_THROW(Read(R"({"count":"many"})"), Engine::FormatError);
  EXPECT_THROW(Read(R"({"items":[{"result":"1"})"), Engine::FormatError);
  // If the text "no" were accepted as an object, the reader could go on and store the outer result
  // in the nested one.
  EXPECT_THROW(Read(R"({"nested":"no","result":"kept for the outer object"})"), Engine::FormatError);
  EXPECT_THROW(Read(R"({"items":{"result":"1"}})"), Engine::FormatError);
}

TEST(JsonWriting, WritesSetMembersInTableOrder) {
  Outer outer;
  // The fields are set out of table order, and the output still follows the table. Unset members
  // are left out, but an empty string and empty objects are written.
  outer.ratio = "r";
  outer.result = "";
  outer.items.push_back(Inner{});
  outer.nested.emplace();
  EXPECT_EQ(Engine::WriteJson(WriteMembers(outer)), R"({"result":"","items":[{}],"nested":{},"ratio":"r"})");
  // An empty list entry can be read but not written, so a list taken from a response may be
  // refused when it is sent back.
  outer.items.push_back(std::nullopt);
  EXPECT_THROW(WriteMembers(outer), OrvelClientException);
}

TEST(Urls, AreComposedFromEndpointPathAndQuery) {
  Quaywright::Model::DoActionsRequest typed;
  DefaultRequest request(typed, "Orvel.Quaywright");
  request.MarshallerVersion = 2;
  request.ResourcePath = "/quaywright/doActions";
  // The slash between host and path must appear once, whether or not the endpoint ends with one.
  for (const auto* endpoint : {"https://h.test/", "https://h.test"}) {
    request.Endpoint = Uri::Parse(endpoint);
    EXPECT_EQ(OrvelServiceClient::ComposeUrl(request), "https://h.test/quaywright/doActions");
  }
  // A sub-resource without a value is written as its bare name, with no equals sign.
  request.AddSubResource("first");
  request.AddSubResource("second", "2");
  EXPECT_EQ(OrvelServiceClient::ComposeUrl(request), "https://h.test/quaywright/doActions?first&second=2");
  request.ResourcePath = "/a/{Key}";
  // U+202E reverses the direction in which text is displayed. Adding it succeeds, and the error
  // comes when the URL is composed.
  request.AddPathResource("{Key}", "x\u202Ey");
  EXPECT_THROW(OrvelServiceClient::ComposeUrl(request), OrvelClientException);
}

TEST(SdkUtils, EncodeAndFormatAsTheWireExpects) {
  EXPECT_EQ(Utils::UrlEncode("a b/\u00fc", false), "a%20b%2F%C3%BC");
  // The last argument decides whether slashes are kept as path separators. Other characters are
  // escaped byte by byte from UTF-8, so one letter such as ü becomes %C3%BC.
  EXPECT_EQ(Utils::UrlEncode("a b/\u00fc", true), "a%20b/%C3%BC");
  // The older scheme of RFC 1738 escapes the tilde as well.
  EXPECT_EQ(Utils::UrlEncode(1738, "~", false), "%7E");
  EXPECT_EQ(Utils::ResolveResourcePath("/quaywright/doActions", {}), "/quaywright/doActions");
  // The plus sign in a placeholder lets its value span several path segments, so the slash stays.
  // Without it the value is one segment, and the slash becomes %2F.
  EXPECT_EQ(Utils::ResolveResourcePath("{Key+}", {{"{Key+}", "a/b c"}}), "a/b%20c");
  EXPECT_EQ(Utils::ResolveResourcePath("{Key}", {{"{Key}", "a/b c"}}), "a%2Fb%20c");
  // A slash that is already escaped must not be escaped again as %252F. It only gets upper-case
  // digits, while the space is encoded as usual.
  EXPECT_EQ(Utils::ProtectEncodedSlashUrlEncode("x%2fy z", true), "x%2Fy%20z");
  EXPECT_TRUE(Utils::HasBidiControlCharacters("a\u202Eb"));
  EXPECT_FALSE(Utils::HasBidiControlCharacters("a\u2066b"));
  ParameterCollection parameters;
  parameters.Add("b", "2 3");
  parameters.Add("a", std::vector<std::string>{"z", "y"});
  parameters.Add("c", std::nullopt);
  // Names are sorted, and so are the values under one name. The parameter without a value is left
  // out.
  EXPECT_EQ(Utils::GetParametersAsString(parameters), "a=y&a=z&b=2%203");
  EXPECT_EQ(Utils::CompressSpaces("  a \t b "), " a b ");
  EXPECT_EQ(Utils::DetermineService("https://queue.x.test"), "msq");
  EXPECT_EQ(Utils::DetermineService("no-dots"), "no");
  const auto epoch = Engine::Clock::TimePoint();
  // Halves are rounded to the even second: 1.5 becomes 2, and 2.5 becomes 2 as well.
  EXPECT_EQ(Utils::ConvertToUnixEpochSeconds(epoch + 1500ms), 2);
  EXPECT_EQ(Utils::ConvertToUnixEpochSeconds(epoch + 2500ms), 2);
  // Chunking has a cost even without content: an empty body takes 86 bytes, and 100 bytes of data
  // take 273.
  EXPECT_EQ(Utils::ComputeChunkedContentLength(0), 86);
  EXPECT_EQ(Utils::ComputeChunkedContentLength(100), 273);
  EXPECT_EQ(Utils::FormatGmt(epoch), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(Utils::ParseGmt("Thu, 01 Jan 1970 00:00:10 GMT"), epoch + 10s);
  EXPECT_EQ(Utils::ParseIso8601Basic("19700101T000010Z"), epoch + 10s);
  EXPECT_EQ(Utils::GetExtension("a/b.tar.gz"), ".gz");
  // The length is given explicitly, so the comparison covers exactly two bytes. Digits of either
  // case are accepted, but an odd number of them is refused.
  EXPECT_EQ(Utils::HexStringToBytes("0aFF"), std::string("\x0a\xff", 2));
  EXPECT_THROW(Utils::HexStringToBytes("abc"), Engine::ArgumentError);
}

TEST(Metrics, RecordMisuseAndPrintOnOneLine) {
  // An error carries the corrected time, as everything that the SDK stamps does.
  OrvelConfigs::SetUtcNowSource([] { return Engine::Clock::TimePoint(); });
  // The clock stands at the epoch, so a correction of one day must make the errors below carry the
  // date 1970-01-02.
  OrvelConfigs::SetManualClockCorrection(std::chrono::hours(24));
  const Engine::ScopeExit restore([] { OrvelConfigs::Reset(); });
  RequestMetrics metrics;
  EXPECT_EQ(metrics.ToString(), "Metrics logging disabled");
  EXPECT_EQ(metrics.ToJSON(), "{ }");
  metrics.SetEnabled(true);
  {
    // Starting the same metric twice is the first of the three errors expected below. Both events
    // end with this block, but only one can be stopped, which gives the second error. The stop of
    // an event that was not started gives the third.
    auto first = metrics.StartEvent(Metric::HttpRequestTime), second = metrics.StartEvent(Metric::HttpRequestTime);
  }
  // Misuse is recorded and not thrown: stopping an unknown event returns a timing of zero ticks.
  EXPECT_EQ(metrics.StopEvent(Metric::RetryPauseTime).ElapsedTicks(), 0);
  EXPECT_THAT(metrics.GetErrors(),
              testing::AllOf(testing::HasSubstr("Logged 3 metrics errors: "),
                             testing::HasSubstr("1970-01-02T00:00:00.000Z - HttpRequestTime - "),
                             testing::HasSubstr("Starting multiple events for the same metric"),
                             testing::HasSubstr("Trying to stop event that has not been started")));
  metrics.AddProperty(Metric::StatusCode, "503");
  // A second value is added to the first and does not replace it. The line break is printed as an
  // escape, so the log entry stays on one line.
  metrics.AddProperty(Metric::StatusCode, "200\n");
  EXPECT_THAT(metrics.ToString(), testing::StartsWith("StatusCode = 503, 200\\n; "));
  EXPECT_THAT(metrics.ToJSON(), testing::HasSubstr(R"("StatusCode":["503","200\n"])"));
}

TEST(Credentials, HoldKeysAsValues) {
  // An empty access key means no credentials at all, while an empty session token is an error on
  // construction.
  EXPECT_FALSE(BasicOrvelCredentials("", "secret").GetCredentials());
  EXPECT_THROW(SessionOrvelCredentials("a", "b", ""), Engine::ArgumentError);
  // A missing token and an empty one are equal, so their hash codes must agree too, or equal keys
  // would be lost in a hashed container.
  EXPECT_EQ(ImmutableCredentials("a", "b", std::nullopt), ImmutableCredentials("a", "b", ""));
  EXPECT_EQ(ImmutableCredentials("a", "b").GetHashCode(), ImmutableCredentials("a", "b", "").GetHashCode());
  EXPECT_THROW(AnonymousOrvelCredentials().GetCredentials(), Engine::InvalidOperation);
  EXPECT_EQ(Hashing::Hash(1, 2), 35);
  EXPECT_EQ(Hashing::CombineHashes({}), 0);
}

TEST(Secrets, TheValueOfEveryTokenIsMaskedHoweverLongOrCut) {
  const std::string longToken(100000, 'x');
  const struct {
    std::string body, masked;
  } cases[] = {
      {R"({"token":"abc","uid":7})", R"({"token":"***","uid":7})"},
      {"{\"token\" :\n \"a\\\"b\", \"token\":\"c\"}", "{\"token\" :\n \"***\", \"token\":\"***\"}"},
      {R"({"token":"abc\)", R"({"token":"***")"},
      {R"({"token":"ab)", R"({"token":"***")"},
      {R"({"token":7,"name":"token"})", R"({"token":7,"name":"token"})"},
      {R"({"token":")" + longToken + R"(","uid":7})", R"({"token":"***","uid":7})"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(MaskSecrets(test.body), test.masked) << test.body.substr(0, 40);
}

TEST(LruCache, EvictsTheLeastRecentlyUsed) {
  LruCache<int, int> cache(2);
  cache.AddOrUpdate(1, 1);
  cache.AddOrUpdate(2, 2);
  // Reading counts as use: it makes 2 the oldest entry, so adding 3 evicts 2 and not 1.
  EXPECT_EQ(cache.TryGetValue(1), 1);
  cache.AddOrUpdate(3, 3);
  EXPECT_FALSE(cache.TryGetValue(2));
  // Updating a key that is present takes no new place, so the count stays at 2.
  cache.AddOrUpdate(1, 10);
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(cache.GetOrAdd(4, [](int key) { return key * 2; }), 8);
  EXPECT_THROW((LruCache<int, int>(0)), Engine::ArgumentError);
}

TEST(BackgroundInvoker, RunsInOrderDropsBeyondItsQueueAndSurvivesFailures) {
  // These outlive the invoker declared in the block below, as its queued work refers to them.
  std::latch blocked(1), release(1);
  std::vector<int> ran;
  std::mutex mutex;
  {
    BackgroundInvoker invoker;
    invoker.Dispatch([&] {
      blocked.count_down();
      release.wait();
    });
    // Once this returns, the first item has left the queue and holds the worker. Had it still been
    // waiting, it would take one of the 100 places and change the count below.
    blocked.wait();
    // The failing item takes the first place, so numbers 0 to 98 fill the other 99 and number 99
    // is dropped. That the numbers run at all shows that the worker outlives the exception.
    invoker.Dispatch([] { throw Engine::Error("fails"); });
    for (int i = 0; i < 100; ++i) {
      invoker.Dispatch([&, i] {
        const std::lock_guard lock(mutex);
        ran.push_back(i);
      });
    }
    release.count_down();
    invoker.Stop();
    // The worker may still be finishing its queue after Stop, so the test polls for its end, for
    // about a second at the least before giving up.
    for (int wait = 0; invoker.IsRunning() && wait < 1000; ++wait)
      std::this_thread::sleep_for(1ms);
  }
  const std::lock_guard lock(mutex);
  ASSERT_EQ(ran.size(), 99u) << "the queue holds 100 items, one of which fails";
  EXPECT_TRUE(std::ranges::is_sorted(ran));
}

} // namespace

namespace {

TEST(SdkUtils, RunAProcessAndReadBothOfItsStreams) {
  const auto result = Orvel::Util::OrvelSDKUtils::RunProcess("printf out; printf err >&2; exit 3");
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.StandardOutput, "out");
  EXPECT_EQ(result.StandardError, "err");
  // A signal that the waiting thread catches does not cut the output short.
  struct sigaction caught{}, before{};
  caught.sa_handler = [](int) {};
  sigaction(SIGUSR1, &caught, &before);
  // PPID is the process that started the shell. The sleeps place the signal between the two
  // outputs, while the parent is waiting for more.
  const auto signalled =
      Orvel::Util::OrvelSDKUtils::RunProcess("printf a; sleep 0.2; kill -USR1 $PPID; sleep 0.2; printf b");
  // The default action of SIGUSR1 ends the process, so the earlier handler comes back only after
  // the child has finished.
  sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(signalled.StandardOutput, "ab");
  EXPECT_TRUE(Orvel::Util::OrvelSDKUtils::IsAbsolutePath("/etc"));
  EXPECT_FALSE(Orvel::Util::OrvelSDKUtils::IsAbsolutePath("etc"));
  EXPECT_FALSE(Orvel::Util::OrvelSDKUtils::IsPartiallyQualifiedForWindows("C:\\x"));
  // C:x has a drive but no root, so it depends on that drive's current directory.
  EXPECT_TRUE(Orvel::Util::OrvelSDKUtils::IsPartiallyQualifiedForWindows("C:x"));
}

// Starting and cancelled entries wait in separate lists, and taking a list empties it. The later
// checks therefore see only kept, and dropped is not reported again.
TEST(Transport, ATransferCancelledBeforeTheTransportTookItIsNeverStarted) {
  TransferQueue<int> queue;
  const auto kept = std::make_shared<int>(1), dropped = std::make_shared<int>(2);
  queue.Start(kept);
  queue.Start(dropped);
  queue.Cancel(dropped);
  // The transport takes the cancellations before it would start what came in the same turn.
  EXPECT_THAT(queue.TakeCancelled(), testing::ElementsAre(dropped));
  EXPECT_THAT(queue.TakeStarting(), testing::ElementsAre(kept));
  // One cancelled after it was started is still handed over, for the transport to stop.
  queue.Cancel(kept);
  EXPECT_THAT(queue.TakeCancelled(), testing::ElementsAre(kept));
  EXPECT_TRUE(queue.TakeStarting().empty());
}

/// The descriptors below `limit` that are free.
int FreeDescriptorsBelow(int limit) {
  int free = 0;
  for (int fd = 0; fd < limit; ++fd) {
    // F_GETFD only reads flags, so probing changes nothing, and it fails for a number that is not
    // open.
    if (fcntl(fd, F_GETFD) < 0) ++free;
  }
  return free;
}

TEST(SdkUtils, AProcessWhosePipesCannotAllBeMadeLeavesNoDescriptorOpen) {
  // Room for one pipe and a half: the first pair is made, the second cannot be.
  int limit = 0;
  // Raising the limit by one adds at most one free number, so the loop ends with exactly three
  // below it.
  while (FreeDescriptorsBelow(limit) < 3)
    ++limit;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  // New descriptors must be numbered below the soft limit, so only three can be opened. The first
  // pipe takes two of them, and the second finds just one. Descriptors already open above the
  // limit stay usable.
  tight.rlim_cur = rlim_t(limit);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  // The outcome is only noted here and checked once the old limit is back, since reporting a
  // failure may itself need a descriptor.
  bool failed = false;
  try {
    Orvel::Util::OrvelSDKUtils::RunProcess("true");
  } catch (const Engine::IoError&) {
    failed = true;
  }
  const int free = FreeDescriptorsBelow(limit);
  setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_TRUE(failed);
  // Three free numbers again mean that both ends of the first pipe were closed on the way out.
  EXPECT_EQ(free, 3);
}

} // namespace

namespace {

TEST(Settings, ParseEnumerationsByNameIgnoringCase) {
  using Orvel::LoggingOptions;
  using Orvel::OrvelConfigs;
  // Names separated by commas are combined as flags, and the space after the comma is ignored.
  EXPECT_EQ(OrvelConfigs::ParseEnum<LoggingOptions>("console, systemdiagnostics"),
            LoggingOptions::Console | LoggingOptions::SystemDiagnostics);
  LoggingOptions parsed{};
  EXPECT_FALSE(OrvelConfigs::TryParseEnum("", parsed));
  try {
    OrvelConfigs::ParseEnum<Orvel::ResponseLoggingOption>("sometimes");
    FAIL();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_THAT(error.what(), testing::EndsWith("Valid values are: Never, OnError, Always"));
  }
  // No value is set for this name, so the enumeration falls back to Never. The boolean below falls
  // back to the default passed in.
  EXPECT_EQ(OrvelConfigs::GetConfigEnum<Orvel::ResponseLoggingOption>("OrvelResponseLogging"),
            Orvel::ResponseLoggingOption::Never);
  EXPECT_TRUE(OrvelConfigs::GetConfigBool("OrvelCache", true));
}

} // namespace

namespace {

// Keeps each message behind the number of its event type, so a test can compare severity and text
// in one string. The name can be chosen because a listener called Default is treated differently.
struct Recording : Orvel::TraceListener {
  explicit Recording(std::string name = "recording") : name(std::move(name)) {}
  std::string Name() const override { return name; }
  void Trace(Orvel::TraceEventType type, int, const std::string& message) override {
    lines.push_back(std::to_string(int(type)) + " " + message);
  }
  std::string name;
  std::vector<std::string> lines;
};

class SdkLog : public Testing::SdkTest {};

TEST_F(SdkLog, SinksFollowTheLoggingSettingsAtOnce) {
  using Orvel::LoggingOptions;
  using Orvel::OrvelConfigs;
  using Orvel::Runtime::Logger;
  const auto listener = std::make_shared<Recording>();
  OrvelConfigs::AddTraceListener("Orvel", listener);
  // A source whose only listener is the default one is passed over; one with others keeps its default one too.
  const auto lone = std::make_shared<Recording>("Default"), beside = std::make_shared<Recording>("Default");
  OrvelConfigs::AddTraceListener("Orvel.Runtime", lone);
  OrvelConfigs::AddTraceListener("Orvel", beside);
  // The logger's type lies under both Orvel.Runtime and Orvel. The nearer source has only a
  // Default listener, so the outer one is used with both of its listeners.
  const auto logger = Logger::GetLogger(typeid(Orvel::Runtime::RetryPolicy));
  testing::internal::CaptureStdout();
  logger->InfoFormat("silent {0}", 1);
  // The logger was obtained before this change and still follows it, so a logger can be kept for
  // long without being fetched again.
  OrvelConfigs::SetLogging(LoggingOptions::Console | LoggingOptions::SystemDiagnostics);
  logger->InfoFormat("loud {0}", 2);
  logger->Error(std::make_exception_ptr(Engine::IoError("disk")), "failed");
  OrvelConfigs::SetLogging(LoggingOptions::None);
  const auto console = testing::internal::GetCapturedStdout();
  EXPECT_THAT(console, testing::HasSubstr("RetryPolicy "));
  EXPECT_THAT(console, testing::HasSubstr("|INFO|loud 2\n"));
  EXPECT_THAT(console, testing::HasSubstr("|ERROR|failed --> Engine.IoError: disk\n"));
  EXPECT_THAT(console, testing::Not(testing::HasSubstr("silent")));
  // The number in front is the event type, 8 for information and 2 for an error.
  EXPECT_THAT(listener->lines, testing::ElementsAre("8 loud 2", testing::StartsWith("2 failed")));
  EXPECT_EQ(beside->lines, listener->lines);
  EXPECT_TRUE(lone->lines.empty());
  EXPECT_THROW(OrvelConfigs::AddTraceListener("", listener), Engine::ArgumentError);
}

} // namespace

namespace {

TEST(HttpClients, AreSharedByEqualSettingsAndHandedOutInTurn) {
  using Orvel::Quaywright::OrvelQuaywrightConfig;
  // Each factory gets its own copy of the configuration, so clients can be shared only because the
  // settings are equal, not because the object is the same.
  const auto shared = [](OrvelQuaywrightConfig config) {
    return Orvel::Runtime::HttpRequestMessageFactory(std::make_shared<const OrvelQuaywrightConfig>(std::move(config)));
  };
  OrvelQuaywrightConfig plain;
  plain.SetHttpClientCacheSize(1);
  auto first = shared(plain), second = shared(plain);
  EXPECT_EQ(first.ClientFor(), second.ClientFor());

  OrvelQuaywrightConfig timed = plain;
  // The timeout is part of what identifies a client, so changing it leads to a different one.
  timed.SetTimeout(std::chrono::seconds(30));
  auto third = shared(timed);
  EXPECT_NE(third.ClientFor(), first.ClientFor());

  OrvelQuaywrightConfig four;
  four.SetHttpClientCacheSize(4);
  auto turns = shared(four);
  std::set<std::shared_ptr<Orvel::Runtime::HttpClient>> clients;
  // With four clients in the cache, the next three calls must give three others, and the fifth
  // comes round to the first again.
  const auto firstTurn = turns.ClientFor();
  for (int i = 0; i < 3; ++i)
    clients.insert(turns.ClientFor());
  EXPECT_EQ(clients.size(), 3u);
  EXPECT_FALSE(clients.contains(firstTurn));
  EXPECT_EQ(turns.ClientFor(), firstTurn);

  OrvelQuaywrightConfig uncached;
  uncached.CacheHttpClient = false;
  auto fresh = shared(uncached);
  // Both clients are alive during the comparison, so a reused address cannot make two different
  // ones look the same.
  EXPECT_NE(fresh.ClientFor(), fresh.ClientFor());
  // This text tells configurations apart in the cache. The timeout appears in milliseconds, so 30
  // seconds reads 30000.
  EXPECT_EQ(Orvel::Runtime::ClientConfig::CreateConfigUniqueString(timed),
            "AllowAutoRedirect:TrueCacheSize:1Timeout:30000");
}

} // namespace
