/*
 * Exercises the SDK runtime from its public surface: the pull reader for XML bodies, access to
 * model properties by name or dotted path, the descriptor behind paged listings, and helpers for
 * time, streams, text and sleeping. The XML tests turn the reader's events into plain steps that
 * compare as values. The model and paging tests look names up in the static field tables that
 * records carry, partly on Quaywright types and partly on small records declared here. Tests that
 * send requests script the fixture's server first, then read back what it received.
 */
#include "sdk/clients/logging/logging_model.h"
#include "sdk/runtime/client/paginated_resource_info.h"
#include "sdk/runtime/errors/error_response.h"
#include "sdk/runtime/transform/xml_unmarshaller_context.h"
#include "sdk/runtime/util/is_property_set.h"
#include "sdk/runtime/util/sdk_utils.h"
#include "sdk_fixture.h"

#include <iterator>
#include <locale>
#include <sstream>

/// A model of a service whose models the set test by name refuses.
namespace Orvel::Storage::Model {
struct Blob {
  std::optional<std::string> Name;
  static constexpr auto Members = std::tuple(Runtime::Field("name", &Blob::Name));
};
} // namespace Orvel::Storage::Model

namespace {

using namespace Orvel;
using namespace Orvel::Runtime;
using namespace Orvel::Quaywright::Model;
using Testing::ScriptedServer;

struct XmlStep {
  std::string kind, path;
  int depth;
  std::string text;
  bool operator==(const XmlStep&) const = default;
  // GoogleTest prints mismatching steps through this. The quotes keep an empty text visible and
  // apart from the dash that Walk stores when there is no text.
  friend std::ostream& operator<<(std::ostream& out, const XmlStep& step) {
    return out << step.kind << " " << step.path << " " << step.depth << " '" << step.text << "'";
  }
};

// Drains the context: it reads until Read returns false, so nothing is left for the caller to
// walk. An event that is neither a start nor an end is taken for an attribute.
std::vector<XmlStep> Walk(XmlUnmarshallerContext& context) {
  std::vector<XmlStep> steps;
  while (context.Read()) {
    const std::string kind = context.IsStartElement() ? "start" : context.IsEndElement() ? "end" : "attribute";
    steps.push_back({kind, context.CurrentPath(), context.CurrentDepth(), context.ReadText().value_or("-")});
  }
  return steps;
}

TEST(XmlContext, ElementsThenTheirAttributesThenTheirEndsWithPathsAndDepths) {
  // The declaration, the document type, the comment and the blanks between elements must give no
  // events. The prefix of x:tag is dropped, giving @tag, and the CDATA section reads like ordinary
  // text.
  XmlUnmarshallerContext context(R"(<?xml version="1.0"?>
    <!DOCTYPE Response>
    <!-- passed over -->
    <Response>
      <Error kind="fatal" x:tag="t">
        <Type>Sender</Type>
        <Code><![CDATA[Throttled]]></Code>
        <Empty/>
        <Hollow></Hollow>
        <Flagged on="1"/>
      </Error>
      <RequestId>r-1</RequestId>
    </Response>)",
                                 false, nullptr, true);
  EXPECT_TRUE(context.IsStartOfDocument());
  // An end event is reported after its element has left the path, so closing Type shows
  // /Response/Error at depth 2. Text is carried over from the last element read, hence Sender on
  // that event. Empty and Hollow give no events, whereas Flagged does, because it has an
  // attribute.
  const std::vector<XmlStep> expected = {
      {"start", "/Response", 1, ""},
      {"start", "/Response/Error", 2, ""},
      {"attribute", "/Response/Error/@kind", 2, "fatal"},
      {"attribute", "/Response/Error/@tag", 2, "t"},
      {"start", "/Response/Error/Type", 3, "Sender"},
      {"end", "/Response/Error", 2, "Sender"},
      {"start", "/Response/Error/Code", 3, "Throttled"},
      {"end", "/Response/Error", 2, "Throttled"},
      {"start", "/Response/Error/Flagged", 3, ""},
      {"attribute", "/Response/Error/Flagged/@on", 3, "1"},
      {"end", "/Response/Error", 2, ""},
      {"end", "/Response", 1, ""},
      {"start", "/Response/RequestId", 2, "r-1"},
      {"end", "/Response", 1, "r-1"},
      {"end", "", 0, "r-1"},
  };
  EXPECT_EQ(Walk(context), expected);
  EXPECT_FALSE(context.IsStartOfDocument());
  EXPECT_FALSE(context.Read());
}

TEST(XmlContext, PathTestsSeeAttributesAtTheirElementsDepth) {
  XmlUnmarshallerContext context(R"(<a><b id="7"><c>x</c></b></a>)", false, nullptr, false);
  std::vector<std::string> matched;
  while (context.Read()) {
    // The attribute counts at the depth of the element that carries it: a stands at 1 and b at 2,
    // so @id is found at 2 rather than 3.
    if (context.TestExpression("@id", 2)) matched.push_back("@id=" + *context.ReadText());
    // Inside the element that opened at depth 1, its children stand at depth 2.
    if (context.IsStartElement() && context.TestExpression("b/c", 2)) matched.push_back("b/c=" + *context.ReadText());
    // c opens at depth 3. Asked for as b/c from depth 2 it matches, the slash standing for one
    // more level, but a bare c asked for at 2 must not.
    if (context.IsStartElement() && context.TestExpression("c", 2)) matched.push_back("c at the wrong depth");
  }
  EXPECT_THAT(matched, testing::ElementsAre("@id=7", "b/c=x"));
  EXPECT_EQ(context.ResponseBody(), "") << "a body that is neither an error nor maintained is not kept";
}

TEST(XmlContext, AMalformedBodyFailsTheFirstRead) {
  // The constructor accepts the broken body and the failure waits for Read, even though the first
  // start tag is well formed by itself. The raw text must survive, since error reporting quotes
  // it.
  XmlUnmarshallerContext context("<Error><Code>x</Error>", false, nullptr, true);
  EXPECT_THROW(context.Read(), Engine::FormatError);
  EXPECT_EQ(context.ResponseBody(), "<Error><Code>x</Error>");
}

TEST(XmlContext, ErrorBodiesAreReadThroughIt) {
  const std::string body = "<Response><Error><Type>sender</Type><Code>Throttled</Code></Error>"
                           "<RequestId>r-1</RequestId></Response>";
  // The lower-case sender still maps to the Sender kind. As the body has no Message element, the
  // text is put together from the code and the raw body.
  XmlUnmarshallerContext context(body, false, nullptr, true);
  const auto error = UnmarshallErrorResponse(context);
  EXPECT_EQ(error.Type, ErrorType::Sender);
  EXPECT_EQ(error.Code, "Throttled");
  EXPECT_EQ(error.RequestId, "r-1");
  EXPECT_EQ(error.Message, "The service returned an error with Error Code Throttled and HTTP Body: " + body);

  // A body that ends in mid-element must not throw out of the unmarshaller, or the parsing failure
  // would hide the service's. The half-read word is not used as the message; the whole body is
  // quoted instead.
  XmlUnmarshallerContext broken("<Error><Message>cut", false, nullptr, true);
  const auto unread = UnmarshallErrorResponse(broken);
  EXPECT_FALSE(unread.Code);
  EXPECT_EQ(unread.Message, "The service returned an error with HTTP Body: <Error><Message>cut");
}

TEST(ModelTypes, PropertiesAreFoundByNameAndSetAlongTheirPaths) {
  using PaginatedResourceFactory::GetPropertyTypeFromPath;
  using PaginatedResourceFactory::SetPropertyValueAtPath;
  const auto& request = ModelType::Of<ListSnapshotsRequest>();
  EXPECT_EQ(request.FullName(), "Orvel.Quaywright.Model.ListSnapshotsRequest");
  EXPECT_EQ(request.Namespace(), "Orvel.Quaywright.Model");
  EXPECT_EQ(GetPropertyTypeFromPath(request, "NextToken"), &ModelType::Of<std::string>());
  EXPECT_EQ(GetPropertyTypeFromPath(request, "Payload.Filter.NamePrefix"), &ModelType::Of<std::string>());
  // Types are compared by address, which works because Of gives one description per type. An
  // optional property is described by the type it wraps, so this path gives the filter record
  // itself.
  EXPECT_EQ(GetPropertyTypeFromPath(request, "Payload.Filter"), &ModelType::Of<ListSnapshotsFilter>());
  EXPECT_EQ(GetPropertyTypeFromPath(ModelType::Of<ListSnapshotsResponse>(), "Snapshots"),
            &ModelType::Of<std::vector<std::optional<Snapshot>>>());
  // Four ways to miss: wrong case, a step that belongs one level deeper, a step into a string, and
  // no name. Each gives null instead of an exception, unlike setting a value along such a path.
  for (const auto* nowhere : {"nextToken", "Payload.Owner", "NextToken.Length", ""})
    EXPECT_EQ(GetPropertyTypeFromPath(request, nowhere), nullptr) << nowhere;
  // Names of keys with dashes, and those that a table names itself.
  EXPECT_TRUE(ModelType::Of<Logging::Model::SkAdNetworkEvent>().FindProperty("AdNetworkId"));
  EXPECT_TRUE(ModelType::Of<Logging::Model::PlayerIdentifierEvent>().FindProperty("EncryptedSocialLoginId"));

  ListSnapshotsRequest listing;
  SetPropertyValueAtPath(listing, "NextToken", std::string("page-2"));
  SetPropertyValueAtPath(listing, "Amount", int32_t(5));
  // Neither Payload nor Filter has been assigned, so setting along the path has to create both.
  // The value may come wrapped in an optional or, as in the calls above, bare.
  SetPropertyValueAtPath(listing, "Payload.Filter.Owner", std::optional<std::string>("u1"));
  EXPECT_EQ(listing.NextToken, "page-2");
  EXPECT_EQ(listing.Amount, 5);
  ASSERT_TRUE(listing.Payload && listing.Payload->Filter);
  EXPECT_EQ(listing.Payload->Filter->Owner, "u1");
  EXPECT_FALSE(listing.Payload->Filter->NamePrefix);

  // Turns a refusal into its message. The marker text makes a wrongly accepted value fail the
  // comparison too.
  const auto failure = [&](std::string_view path, const std::any& value) {
    try {
      SetPropertyValueAtPath(listing, path, value);
    } catch (const Engine::ArgumentError& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(failure("Amount", std::string("5")),
            "The value for Amount on ListSnapshotsRequest is not of type int32_t.");
  EXPECT_EQ(failure("Payload.Nope", std::string()), "Payload.Nope does not exist on ListSnapshotsRequest");
  EXPECT_EQ(failure("NextToken.Length", 1), "NextToken.Length does not exist on ListSnapshotsRequest");
  // A refused value must leave the property alone: the 5 set earlier is still there.
  EXPECT_EQ(listing.Amount, 5);
}

TEST(ModelTypes, IsPropertySetAnswersForTheModelsOfTheServicesOnly) {
  using Util::OrvelSDKUtils::IsPropertySet;
  DoActionsPayload payload;
  payload.Inputs = {};
  payload.Action = "";
  EXPECT_TRUE(IsPropertySet(payload, "Action")) << "an empty text is set";
  EXPECT_FALSE(IsPropertySet(payload, "Version"));
  EXPECT_FALSE(IsPropertySet(payload, "Inputs")) << "an empty list is not";
  payload.Inputs.push_back("{}");
  EXPECT_TRUE(IsPropertySet(payload, "Inputs"));
  ListSnapshotsRequest request;
  EXPECT_FALSE(IsPropertySet(request, "NextToken"));
  request.NextToken = "t";
  EXPECT_TRUE(IsPropertySet(request, "NextToken"));
  // Asked again, the test comes from the cache and still reads the object it is given.
  EXPECT_FALSE(IsPropertySet(ListSnapshotsRequest(), "NextToken"));

  const auto failure = [](const auto& model, std::string_view property) {
    try {
      IsPropertySet(model, property);
    } catch (const Engine::ArgumentError& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(failure(payload, "action"),
            "Could not find an IsSet method for property Orvel.Quaywright.Model.DoActionsPayload.action");
  EXPECT_EQ(failure(std::string(), "Size"), "IsPropertySet can be used only on Orvel Model classes");
  EXPECT_EQ(failure(Storage::Model::Blob(), "Name"), "IsPropertySet doesn't support Storage");
}

class Paging : public Testing::SdkTest {
protected:
  std::shared_ptr<Quaywright::OrvelQuaywrightClient> client = std::make_shared<Quaywright::OrvelQuaywrightClient>();

  // Leaves both token paths unset so that tests see their defaults. Each call makes a new request
  // object, so changing one descriptor's request does not touch another's.
  PaginatedResourceInfo Listing() const {
    return PaginatedResourceInfo()
        .WithClient(client)
        .WithMethodName("ListSnapshots")
        .WithRequest(std::make_shared<ListSnapshotsRequest>())
        .WithItemListPropertyPath("Snapshots");
  }

  static std::string FailureOf(const PaginatedResourceInfo& info) {
    try {
      info.Verify();
    } catch (const Engine::ArgumentError& error) {
      return error.what();
    }
    return "no failure";
  }
};

TEST_F(Paging, ADescriptorOfTheSnapshotListingVerifiesAndDrivesItsRequests) {
  const auto info = Listing();
  EXPECT_NO_THROW(info.Verify());
  EXPECT_EQ(info.TokenRequestPropertyPath(), "NextToken");
  EXPECT_EQ(info.TokenResponsePropertyPath(), "NextToken") << "the response has no ListSnapshotsResult";
  EXPECT_EQ(Listing().WithTokenResponsePropertyPath("Snapshots").TokenResponsePropertyPath(), "Snapshots");

  // The token of one page, put into the request by its path, goes out with the next call.
  server.Script(2, ScriptedServer::Answer(200, R"({"nextToken":"page-2","snapshots":[]})"));
  auto& request = static_cast<ListSnapshotsRequest&>(*info.Request());
  request.Payload.emplace();
  const auto first = client->ListSnapshotsAsync(request).Get();
  // One turn of a pager written out by hand: the default path says where the token goes in the
  // request, and the first answer supplies page-2.
  PaginatedResourceFactory::SetPropertyValueAtPath(request, info.TokenRequestPropertyPath(), first->NextToken);
  client->ListSnapshotsAsync(request).Get();
  EXPECT_EQ(server.Requests().at(1).path, "/quaywright/listSnapshots?nextToken=page-2");
}

// An operation whose answer keeps its token in a result record named after it.
struct ListThingsRequest : OrvelWebServiceRequest {
  std::optional<std::string> NextToken;
  static constexpr auto Properties = std::tuple(Field("NextToken", &ListThingsRequest::NextToken));
};
// The table uses the wire names nextToken and things, while paths address the same fields as
// NextToken and Things, so the lookup has to bridge the first letter.
struct ListThingsResult {
  std::optional<std::string> NextToken;
  std::vector<std::string> Things;
  static constexpr auto Members =
      std::tuple(Field("nextToken", &ListThingsResult::NextToken), Field("things", &ListThingsResult::Things));
};
struct ListThingsResponse : OrvelWebServiceResponse {
  std::optional<ListThingsResult> Result;
  // Lookup goes by the name in this table, so the path step is ListThingsResult although the
  // member is called Result. The default token path relies on that name being the operation's
  // followed by Result.
  static constexpr auto Properties = std::tuple(Field("ListThingsResult", &ListThingsResponse::Result));
};
struct ThingsClient : Quaywright::OrvelQuaywrightClient {
  // Replaces the inherited list, so ListThings is the one operation this client offers. The vector
  // is static because the returned span does not own what it points to.
  std::span<const OperationInfo> Operations() const override {
    static const std::vector<OperationInfo> operations = {
        Operation<ListThingsRequest, ListThingsResponse>("ListThings")};
    return operations;
  }
};

TEST_F(Paging, AResponseThatKeepsItsTokenInAResultRecordIsFoundThere) {
  const auto info = PaginatedResourceInfo()
                        .WithClient(std::make_shared<ThingsClient>())
                        .WithMethodName("ListThings")
                        .WithRequest(std::make_shared<ListThingsRequest>())
                        .WithItemListPropertyPath("ListThingsResult.Things");
  EXPECT_EQ(info.TokenResponsePropertyPath(), "ListThingsResult.NextToken");
  EXPECT_NO_THROW(info.Verify());
}

TEST_F(Paging, VerifyNamesTheFirstThingThatDoesNotFit) {
  EXPECT_EQ(FailureOf(Listing().WithClient(nullptr)), "PaginatedResourceInfo.Client needs to be set.");
  EXPECT_EQ(FailureOf(Listing().WithMethodName("ListThings")), "OrvelQuaywrightClient has no method called ListThings");
  EXPECT_EQ(FailureOf(Listing().WithTokenRequestPropertyPath("Amount")),
            "Amount on ListSnapshotsRequest is not of type string");
  EXPECT_EQ(FailureOf(Listing().WithTokenResponsePropertyPath("Snapshot.Name")),
            "Snapshot.Name does not exist on ListSnapshotsResponse");
  // An empty path gets a message of its own rather than being looked up as a property without a
  // name.
  EXPECT_EQ(FailureOf(Listing().WithItemListPropertyPath("")), "ItemListPropertyPath must contain a value.");
  EXPECT_EQ(FailureOf(Listing().WithItemListPropertyPath("Items")), "Items does not exist on ListSnapshotsResponse");

  try {
    Listing().WithRequest(std::make_shared<DoActionsRequest>()).Verify();
    FAIL() << "a request of another operation passed";
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "PaginatedResourceInfo.Request is an incompatible type.");
    EXPECT_EQ(Engine::ErrorMessage(error.Inner()),
              "ListSnapshots takes a ListSnapshotsRequest, and was given a DoActionsRequest.");
  }
  EXPECT_EQ(FailureOf(Listing().WithRequest(nullptr)), "PaginatedResourceInfo.Request is an incompatible type.");
}

class Toolbox : public Testing::SdkTest {};

TEST_F(Toolbox, TimestampsOfAGivenTimeOrOfAConfigurationsCorrectedNow) {
  using namespace std::chrono;
  namespace Utils = Util::OrvelSDKUtils;
  // The 567890 microseconds are cut to 567 milliseconds; rounding would print .568.
  const auto time = sys_days(2026y / 12 / 28) + 23h + 47min + 21s + 567890us;
  EXPECT_EQ(Utils::GetFormattedTimestampISO8601(time), "2026-12-28T23:47:21.567Z");
  OrvelConfigs::SetUtcNowSource([time] { return time; });
  // Moves the configured clock forward by one second, so the overload taking a config prints
  // second 22 instead of 21.
  OrvelConfigs::SetManualClockCorrection(milliseconds(1000));
  EXPECT_EQ(Utils::GetFormattedTimestampISO8601(Quaywright::OrvelQuaywrightConfig()), "2026-12-28T23:47:22.567Z");
}

TEST_F(Toolbox, StreamsAreMadeCopiedAndOpened) {
  namespace Utils = Util::OrvelSDKUtils;
  auto made = Utils::GenerateMemoryStreamFromString("h\u00e9llo world");
  EXPECT_EQ(made.tellg(), 0);
  // Positions count bytes: é takes two in UTF-8, so h, é, llo and the space fill 0 to 6 and world
  // begins at 7.
  made.seekg(7);
  std::ostringstream copy;
  // Copying starts at the current position without rewinding. A buffer of 3 is smaller than the
  // five remaining bytes, so it takes more than one round, and the last must write just what was
  // read.
  Utils::CopyStream(&made, &copy, 3);
  EXPECT_EQ(copy.str(), "world");
  auto empty = Utils::GenerateMemoryStreamFromString("");
  Utils::CopyStream(&empty, &copy);
  EXPECT_EQ(copy.str(), "world");

  const auto failure = [&](std::istream* source, std::ostream* destination, int size) {
    try {
      Utils::CopyStream(source, destination, size);
    } catch (const Engine::ArgumentError& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  EXPECT_THAT(failure(nullptr, &copy, 1), testing::HasSubstr("'source'"));
  EXPECT_THAT(failure(&made, nullptr, 1), testing::HasSubstr("'destination'"));
  EXPECT_THAT(failure(&made, &copy, 0), testing::HasSubstr("'bufferSize'"));

  server.Script(ScriptedServer::Answer(200, "the body"));
  server.Script(ScriptedServer::Answer(404, "gone"));
  const auto opened = Utils::OpenStream(server.Url() + "/file");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*opened), {}), "the body");
  EXPECT_EQ(server.Requests().at(0).method, "GET");
  // The second scripted answer is consumed here: a 404 becomes an exception instead of a stream
  // holding its body.
  EXPECT_THROW(Utils::OpenStream(server.Url() + "/file"), HttpErrorResponseException);
}

TEST_F(Toolbox, SmallOperations) {
  namespace Utils = Util::OrvelSDKUtils;
  // Letters are mapped one to one, so ü becomes Ü while the sharp s, whose usual capital form is
  // two letters, stays.
  EXPECT_EQ(Util::InternalExtensions::ToUpper("stra\u00dfe \u00fc abc", std::locale::classic()),
            "STRA\u00dfE \u00dc ABC");
  try {
    // Swapping in a facet gives a locale that no longer equals the classic one, although it
    // formats numbers alike. The locale owns the facet, so the new needs no delete.
    Util::InternalExtensions::ToUpper("abc", std::locale(std::locale::classic(), new std::numpunct<char>));
    FAIL() << "another culture was accepted";
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "The extension method ToUpper only works for invariant culture");
  }

  const std::string a = "x", b = "x", c = "y";
  EXPECT_TRUE(Utils::AreEqual<std::string>(nullptr, nullptr));
  EXPECT_TRUE(Utils::AreEqual(&a, &b));
  EXPECT_FALSE(Utils::AreEqual(&a, &c));
  EXPECT_FALSE(Utils::AreEqual(&a, static_cast<const std::string*>(nullptr)));

  std::vector<std::chrono::milliseconds> pauses;
  Utils::SetSleep([&](std::chrono::milliseconds pause) { pauses.push_back(pause); });
  // Finer durations are cut to whole milliseconds: 2999 microseconds become 2, and 1.5 seconds
  // become 1500.
  Utils::Sleep(std::chrono::microseconds(2999));
  Utils::Sleep(std::chrono::duration<double>(1.5));
  // The recorder refers to the local vector, so it has to go before the test ends or a later Sleep
  // would write to a destroyed object.
  Utils::SetSleep(nullptr);
  EXPECT_THAT(pauses, testing::ElementsAre(std::chrono::milliseconds(2), std::chrono::milliseconds(1500)));
}

} // namespace
