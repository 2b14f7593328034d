/*
 * Runs the web client against an HTTP server on this machine, so no outside network is needed. The
 * fixture starts the server on its own thread for each test and takes it down afterwards; the
 * handlers run on the server's threads and share two atomic flags with the test. Local files are
 * tested without the server.
 */
#include "engine/async/pool.h"
#include "engine/web/web.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

using namespace Engine;
using testing::HasSubstr;

class WebTest : public testing::Test {
protected:
  // The order matters: handlers are set before the server listens, and binding first yields the
  // free port that Address needs. The final loop keeps a test from sending requests before the
  // server is running.
  WebTest() {
    server.Get("/tide", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("X-Tide", "high");
      response.set_content("high water at noon", "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      response.set_content("late", "text/plain");
    });
    // Answers only once the test lets it, or after ten seconds.
    server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
      held = true;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!released && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      response.set_content("at last", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.get_header_value("X-Key") + " " + request.body, "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/tide"); });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running())
      std::this_thread::yield();
  }

  ~WebTest() override {
    // Set before stopping, so a handler still waiting in /held returns soon and the join does not
    // have to sit out its ten seconds.
    released = true;
    server.stop();
    thread.join();
  }

  std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  std::atomic<bool> held = false, released = false;
  int port = 0;
  std::thread thread;
};

TEST_F(WebTest, GetsBodiesHeadersAndStatuses) {
  const Web::Response tide = Web::Get(Address("/tide")).Get();
  EXPECT_TRUE(tide.Succeeded()) << tide.error;
  EXPECT_EQ(tide.status, 200);
  EXPECT_EQ(tide.body, "high water at noon");
  // The server sends X-Tide, but the client stores header names in lower case.
  EXPECT_EQ(tide.headers.at("x-tide"), "high");

  const Web::Response missing = Web::Get(Address("/nowhere")).Get();
  // A failing status still comes back as a response, with both the number and an error text.
  EXPECT_EQ(missing.status, 404);
  EXPECT_THAT(missing.error, HasSubstr("status 404"));
}

TEST_F(WebTest, PostsBodiesWithHeadersAndTellsTheFinalAddress) {
  const Web::Response echo = Web::Post(Address("/echo"), R"({"a":1})", {{"X-Key", "k1"}}).Get();
  EXPECT_TRUE(echo.Succeeded()) << echo.error;
  // The echo joins the X-Key header and the body with a space, so one string proves that both
  // arrived.
  EXPECT_EQ(echo.body, R"(k1 {"a":1})");
  EXPECT_EQ(echo.finalUrl, Address("/echo"));
  // Redirects are followed to secure addresses only, so a plain one ends at the redirect.
  const Web::Response moved = Web::Get(Address("/moved")).Get();
  EXPECT_EQ(moved.status, 302);
}

TEST_F(WebTest, TimesOutAndRefusesOtherSchemes) {
  // The server takes 400 ms against a limit of 100 ms. A timeout is reported in the response,
  // unlike a cancellation, which throws from Get.
  const Web::Response slow = Web::Get(Address("/slow"), std::chrono::milliseconds(100)).Get();
  EXPECT_FALSE(slow.Succeeded());
  const Web::Response other = Web::Get("ftp://127.0.0.1/file").Get();
  EXPECT_FALSE(other.Succeeded());
}

TEST_F(WebTest, AStopOrThePoolsShutdownEndsATransferUnderWayAndCancelsIt) {
  // The stop goes first, so that round runs before this test has shut the pool down.
  for (const bool byShutdown : {false, true}) {
    SCOPED_TRACE(byShutdown ? "the pool shuts down" : "the caller stops it");
    // The previous round left this set; without the reset the wait below would not wait for the
    // new request.
    held = false;
    std::stop_source stop;
    const auto waiting = Web::Get(Address("/held"), std::chrono::seconds(30), stop.get_token());
    // Makes sure the transfer has reached the server, so what gets cancelled is under way and not
    // merely queued.
    while (!held)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto asked = std::chrono::steady_clock::now();
    if (byShutdown) {
      Pool::Shutdown();
    } else {
      stop.request_stop();
    }
    // Ending within 5 seconds can only come from the cancellation: the server holds its answer for
    // 10 seconds and the request's own limit is 30.
    EXPECT_TRUE(waiting.WaitFor(std::chrono::seconds(5)));
    // Also counts the time spent inside Shutdown, which WaitFor does not see.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_THROW(waiting.Get(), Cancelled);
  }
}

TEST(Web, ReadsLocalFiles) {
  const Testing::TemporaryFolder folder;
  const auto file = folder.Write("notes.txt", "gulls at dawn");
  const Web::Response local = Web::Get("file://" + file.string()).Get();
  EXPECT_TRUE(local.Succeeded()) << local.error;
  EXPECT_EQ(local.body, "gulls at dawn");
}

} // namespace
