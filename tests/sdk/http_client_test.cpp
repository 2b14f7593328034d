/*
 * Exercises the plain HTTP client on its own: uploads, header queries, streamed downloads,
 * proxies, limits and disposal. Most tests queue answers on the scripted server, run a request to
 * its end with Get or FailureOf, and then inspect what the server recorded. Two ways of failing
 * are kept apart throughout: bad arguments throw from the call itself, while a failed exchange is
 * carried by the returned task.
 */
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/orvel_http_client.h"
#include "sdk_fixture.h"

#include <sstream>

namespace {

using namespace Orvel::Runtime;
using namespace std::chrono_literals;
using Testing::ScriptedServer;
using Header = OrvelHttpClient::ResponseHeader;

class PlainHttpClient : public Testing::SdkTest {
protected:
  // Builds a stream that already stands at the given offset, so a test can show that bytes before
  // the read position are not sent.
  static std::shared_ptr<std::istringstream> Payload(const std::string& text, std::streamoff from = 0) {
    auto stream = std::make_shared<std::istringstream>(text);
    stream->seekg(from);
    return stream;
  }

  OrvelHttpClient http;
};

TEST_F(PlainHttpClient, APutSendsTheStreamFromWhereItStandsWithEveryHeaderAsGiven) {
  server.Script(ScriptedServer::Answer(201, "stored", {{"ETag", "\"v1\""}}));
  server.Script(ScriptedServer::Answer(200, ""));
  http.SetBaseAddress(server.Url() + "/bucket/");

  // The text is 16 bytes long and the stream stands at 5, behind "skip:", so 11 bytes remain. That
  // is the Content-Length expected below.
  OrvelStreamContent content(Payload("skip:the payload", 5), 3);
  content.AddHttpContentHeader("Content-Type", "application/x-anything");
  content.AddHttpContentHeader("Content-Disposition", "attachment");
  content.AddHttpContentHeader("content-disposition", "inline");
  // Header names match ignoring case: one removal in a third spelling takes away both values added
  // above.
  content.RemoveHttpContentHeader("CONTENT-DISPOSITION");
  // The path is relative and resolves against the base address, giving /bucket/object?part=1. The
  // header values are passed on without being parsed, so a date that is none and an empty value
  // both arrive unchanged.
  const auto answer =
      http.PutRequestUriAsync("object?part=1", content, {{"If-Modified-Since", "not a date"}, {"X-Empty", ""}}).Get();
  EXPECT_EQ(answer->StatusCode(), 201);
  EXPECT_EQ(answer->GetHeaderValue("etag"), "\"v1\"");
  EXPECT_EQ(answer->ResponseBody().OpenResponse(), "stored");

  // Without content headers of its own, the body goes out with none added for it.
  OrvelStreamContent bare(Payload("bare"));
  // A path with a leading slash replaces the base address's path, so this goes to /root and not to
  // /bucket/root.
  EXPECT_EQ(http.PutRequestUriAsync("/root", bare, {}).Get()->StatusCode(), 200);

  const auto sent = server.Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "PUT");
  EXPECT_EQ(sent[0].path, "/bucket/object?part=1");
  EXPECT_EQ(sent[0].body, "the payload");
  EXPECT_EQ(sent[0].headers.at("Content-Length"), "11");
  EXPECT_EQ(sent[0].headers.at("Content-Type"), "application/x-anything");
  EXPECT_EQ(sent[0].headers.at("If-Modified-Since"), "not a date");
  EXPECT_EQ(sent[0].headers.at("X-Empty"), "");
  EXPECT_FALSE(sent[0].headers.contains("Content-Disposition"));
  EXPECT_EQ(sent[1].path, "/root");
  EXPECT_EQ(sent[1].body, "bare");
  EXPECT_FALSE(sent[1].headers.contains("Content-Type"));
}

TEST_F(PlainHttpClient, AHeaderThatWouldWriteAnotherIsRefusedBeforeAnythingIsSent) {
  OrvelStreamContent content(Payload("x"));
  // The throw comes from the call itself, without Get, so a line break in a header value is caught
  // before a task exists.
  EXPECT_THROW(http.PutRequestUriAsync(server.Url(), content, {{"X-Note", "a\r\nX-Forged: 1"}}), OrvelClientException);
  // The length is given because the text contains a zero byte, at which a plain literal would end:
  // 10 characters, the zero and the X make 12.
  content.AddHttpContentHeader("Content-Type", std::string("text/plain\0X", 12));
  EXPECT_THROW(http.PutRequestUriAsync(server.Url(), content, {}), OrvelClientException);
  // The method name is written into the request line, so line breaks in it would add headers just
  // as they would in a value.
  EXPECT_THROW(http.GetResponseHeadersAsync("GET / HTTP/1.1\r\nX-Forged: 1\r\n", server.Url()), Engine::ArgumentError);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PlainHttpClient, ResponseHeadersComeWithAllTheirValuesAndTheStatusWhateverItIs) {
  // An answer to HEAD announces a body that never comes.
  server.Script({.bytes = "HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\nSet-Cookie: a=1\r\nX-One: only\r\n"
                          "set-cookie: b=2\r\n\r\n"});
  const auto headers = http.GetResponseHeadersAsync("HEAD", server.Url() + "/missing").Get();
  // Set-Cookie and set-cookie become one entry under the first spelling, with values in order of
  // arrival. The status is repeated in each entry, and a 404 is a result here rather than a
  // failure.
  EXPECT_EQ(headers,
            (std::vector<Header>{
                {"Content-Length", {"12"}, 404}, {"Set-Cookie", {"a=1", "b=2"}, 404}, {"X-One", {"only"}, 404}}));
  EXPECT_EQ(server.Requests().at(0).method, "HEAD");

  // The body is 7 bytes long and shows up only as the Content-Length; other methods than HEAD work
  // the same way.
  server.Script(ScriptedServer::Answer(200, "ignored"));
  EXPECT_EQ(http.GetResponseHeadersAsync("DELETE", server.Url()).Get(),
            (std::vector<Header>{{"Content-Length", {"7"}, 200}}));
  EXPECT_EQ(server.Requests().at(1).method, "DELETE");
}

TEST_F(PlainHttpClient, GetStreamReadsTheBodyAndAFailedExchangeIsAnHttpFailure) {
  server.Script(ScriptedServer::Answer(200, "the body"));
  server.Script(ScriptedServer::Answer(404, "gone"));
  const auto stream = http.GetStreamAsync(server.Url() + "/file").Get();
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), "the body");

  // Unlike the header query, a download treats an error status as a failure, and the response
  // stays reachable through the exception.
  const auto refused = FailureOf(http.GetStreamAsync(server.Url() + "/file"));
  const auto* status = Engine::ErrorAs<HttpErrorResponseException>(refused);
  ASSERT_TRUE(status) << Engine::DescribeError(refused);
  EXPECT_EQ(status->Response()->StatusCode(), 404);
  EXPECT_TRUE(OrvelHttpClient::IsHttpInnerException(refused));

  // Nothing is expected to listen on this port, so the failure has no response and surfaces as a
  // WebException instead.
  const auto unreachable = FailureOf(http.GetStreamAsync("http://127.0.0.1:1/"));
  ASSERT_TRUE(Engine::ErrorAs<WebException>(unreachable)) << Engine::DescribeError(unreachable);
  EXPECT_TRUE(OrvelHttpClient::IsHttpInnerException(unreachable));

  // The check looks at the failure itself and not at its cause: an error that merely wraps the
  // HTTP failure above does not count, and neither does an empty exception pointer.
  for (const auto& other :
       {std::make_exception_ptr(Engine::IoError("disk")), std::make_exception_ptr(OrvelServiceException("refused")),
        std::make_exception_ptr(Engine::Error("wrapped", unreachable)), std::exception_ptr()}) {
    EXPECT_FALSE(OrvelHttpClient::IsHttpInnerException(other)) << Engine::DescribeError(other);
  }
}

TEST_F(PlainHttpClient, AGivenProxyCarriesTheRequestsOnlyWhenItIsToBeUsed) {
  server.Script(ScriptedServer::Answer(200, "from the proxy"));
  OrvelHttpClient proxied(server.Url(), true);
  const auto stream = proxied.GetStreamAsync("http://backend.invalid/file").Get();
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), "from the proxy");
  // A request sent through a proxy names the full target address in its request line, which proves
  // that the server was addressed as a proxy. The .invalid domain is reserved and never resolves,
  // so a direct request could not have succeeded.
  EXPECT_EQ(server.Requests().at(0).path, "http://backend.invalid/file");

  OrvelHttpClient direct(server.Url(), false);
  direct.SetTimeout(2s);
  EXPECT_TRUE(FailureOf(direct.GetStreamAsync("http://backend.invalid/file")));
  // Still one request: with the flag off, the proxy address is ignored although it was given.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(PlainHttpClient, TheTimeOutAndTheAnswerLimitAreTheClientsOwn) {
  EXPECT_EQ(http.Timeout(), 100s);
  EXPECT_EQ(http.MaxResponseContentBufferSize(), MaximumAnswerBytes);
  // Zero, a negative value and one millisecond above the maximum are refused. InfiniteTimeout is a
  // value of its own and is accepted further down.
  for (const auto bad : {0ms, -2ms, ClientConfig::MaxTimeout + 1ms})
    EXPECT_THROW(http.SetTimeout(bad), Engine::ArgumentError) << bad.count();
  for (const size_t bad : {size_t(0), MaximumAnswerBytes + 1})
    EXPECT_THROW(http.SetMaxResponseContentBufferSize(bad), Engine::ArgumentError) << bad;
  EXPECT_THROW(http.SetBaseAddress("ftp://127.0.0.1/"), OrvelClientException);
  // Thrown by the call and not by the task, since there is no address to start a request with.
  EXPECT_THROW(http.GetStreamAsync("relative"), Engine::InvalidOperation) << "no base address to resolve it from";
  http.SetTimeout(ClientConfig::InfiniteTimeout);

  // The handler would wait far longer.
  OrvelHttpClient quick(std::make_shared<HttpClient>(HttpClientSettings{.Timeout = 60s}));
  // The handler allows 60 seconds and the answer comes after 3, so only the client's own 200
  // milliseconds can produce this time-out.
  quick.SetTimeout(200ms);
  server.Script({.bytes = ScriptedServer::Answer(200, "late").bytes, .delay = 3s});
  const auto late = FailureOf(quick.GetStreamAsync(server.Url()));
  const auto* timedOut = Engine::ErrorAs<WebException>(late);
  ASSERT_TRUE(timedOut) << Engine::DescribeError(late);
  EXPECT_EQ(timedOut->Status(), WebExceptionStatus::Timeout);

  // The limit is inclusive: with 4 bytes allowed, "four" passes and "five!" fails. It can still be
  // changed after the client has sent a request.
  quick.SetMaxResponseContentBufferSize(4);
  server.Script(ScriptedServer::Answer(200, "four"));
  server.Script(ScriptedServer::Answer(200, "five!"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*quick.GetStreamAsync(server.Url()).Get()), {}), "four");
  const auto large = FailureOf(quick.GetStreamAsync(server.Url()));
  EXPECT_TRUE(Engine::ErrorAs<Engine::IoError>(large)) << Engine::DescribeError(large);
}

TEST_F(PlainHttpClient, DisposingCallsOffRequestsOnTheirWayAndRefusesNewOnes) {
  server.Script({.bytes = ScriptedServer::Answer(200, "late").bytes, .delay = 3s});
  const auto waiting = http.GetStreamAsync(server.Url());
  // Waits until the request has arrived; otherwise the dispose could come before the sending and
  // the test would not show a running request being called off.
  ASSERT_TRUE(server.WaitForRequests(1));
  http.Dispose();
  // The bound of 2 seconds lies below the answer's delay of 3, so finishing in time means the
  // request was cancelled.
  ASSERT_TRUE(waiting.WaitFor(2s)) << "the dispose did not wait for the answer";
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(waiting.Failure())) << Engine::DescribeError(waiting.Failure());
  EXPECT_THROW(http.GetStreamAsync(server.Url()), Engine::Disposed);
  // A second dispose has to be harmless.
  http.Dispose();

  // The handler is let go of unless the client was told to leave it be.
  for (const bool disposeHandler : {true, false}) {
    auto handler = std::make_shared<HttpClient>(HttpClientSettings{});
    const std::weak_ptr<HttpClient> watched = handler;
    // The handler is moved in, so the test keeps no owner of it and the weak pointer shows whether
    // the client still holds one. The client is still in scope at the check, so only Dispose can
    // have released it.
    OrvelHttpClient client(std::move(handler), disposeHandler);
    client.Dispose();
    EXPECT_EQ(watched.expired(), disposeHandler);
  }
  EXPECT_THROW(OrvelHttpClient(nullptr), Engine::ArgumentError);

  OrvelStreamContent content(Payload("x"));
  content.Dispose();
  // A new client is used because the earlier one is disposed itself; the Disposed error can then
  // only come from the content.
  OrvelHttpClient fresh;
  EXPECT_THROW(fresh.PutRequestUriAsync(server.Url(), content, {}), Engine::Disposed);
}

} // namespace
