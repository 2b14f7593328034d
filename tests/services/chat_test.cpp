/*
 * Exercises the chat service and the client beneath it against a backend server started for each
 * test. A push is posted to the server, fetched by the client through a poll or the channel's
 * history, and published under its topic to the subscribers, which record it. Answers reach the
 * test only while main-thread jobs are run, so nearly every step ends in a wait that runs them.
 * The client, the subscriptions and the scene are shared by the whole process, which is why the
 * fixture sets the client up and resets it around each test.
 */
#include "backend/backend.h"
#include "backend/chat.h"
#include "backend/database.h"
#include "engine/async/main_thread.h"
#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "framework/core/pub_sub_center.h"
#include "platform/chat/chat_client.h"
#include "services/chat/chat_service.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <thread>

namespace {

using namespace Quillbrook::Core::Chat;
using Quillbrook::Core::PubSub::PubSubCenter;
using testing::ElementsAre;

/// Runs main-thread jobs until the condition holds.
void Until(const std::function<bool()>& done) {
  // The steady clock keeps this limit independent of the engine's own clock. The condition is
  // tested before any job runs, so one that already holds returns at once.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    Engine::MainThread::RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A fatal assertion leaves only this helper. After a timeout the calling test is marked as
  // failed but carries on with its next line.
  ASSERT_TRUE(done());
}

class ChatTest : public testing::Test {
protected:
  ChatTest() {
    Engine::Application::Configure({"Larkhaven", "larkhaven", "1.4.0", data.Path()});
    backend = std::make_unique<Backend::Server>(Backend::Server::Options{.dataDir = backendData.Path()});
    // The server has its own certificate authority, which the web layer must know before the login
    // below, the first request made.
    Engine::Web::SetCaFile(backend->CertificateAuthority());
    const auto login =
        Engine::ParseJson(Engine::Web::Post(backend->Url() + "/userid/login",
                                            R"({"credentials": [{"loginID": "device-7", "loginTypeID": "HashRandom"}],
                              "createIfNeeded": true})",
                                            {{"Content-Type", "application/json"}})
                              .Get()
                              .body);
    uid = login["account"]["uid"];
    token = login["account"]["token"];
    // The function reads the fixture's members at the time it is called, so a test changes the
    // session just by assigning a new uid and token.
    Platform::Chat::Client::SetService(backend->Url(), [this] { return std::pair(uid, token); });
    // Each push is recorded as publisher and text, such as "admin: {...}". A message of another
    // type under this topic would make the reference cast throw instead of being skipped.
    PubSubCenter::Subscribe(&listener, "quaywright-update", [this](const Quillbrook::Core::PubSub::Message& message) {
      const auto& push = dynamic_cast<const ChatNotificationMessage&>(message);
      pushes.push_back(*push.Publisher().Name() + ": " + push.MessageText().value_or("none"));
    });
    Engine::Scenes::Create("Boot");
  }

  // Work still in the pool may be talking to the server, so it is waited for first. All of this
  // happens before the members go, while the server, the folders and the session strings are still
  // there.
  ~ChatTest() override {
    Engine::Pool::WaitUntilIdle(std::chrono::seconds(10));
    Engine::Loop::Reset();
    Platform::Chat::Client::Reset();
  }

  /// A run of the game: the chat service connects as the player.
  ChatService& Run() {
    auto& service = Engine::CreateObject("Chat")->AddComponent<ChatService>();
    service.Initialize("larkhaven");
    const auto connecting = service.ConnectAsync(uid);
    Until([&] { return connecting.IsDone(); });
    // Get throws what the connection failed with, so a refused connection shows its own error
    // here.
    connecting.Get();
    EXPECT_TRUE(service.IsConnected());
    // Being connected does not yet mean the channels are known; they arrive separately, and
    // callers count on finding at least one.
    Until([&] { return !service.ListChannels().empty(); });
    return service;
  }

  // This only leaves the message with the server. A connected client sees it at its next poll, a
  // later one in the channel's history. The topic travels as the message's custom type and decides
  // which subscribers are told.
  void Push(const std::string& topic, const std::string& text) {
    const auto answer = Engine::Web::Post(backend->Url() + "/chat/admin/push",
                                          Engine::WriteJson({{"adminKey", Backend::AdminKey(backendData.Path())},
                                                             {"uid", uid},
                                                             {"customType", topic},
                                                             {"message", text}}),
                                          {{"Content-Type", "application/json"}})
                            .Get();
    ASSERT_TRUE(answer.Succeeded()) << answer.error;
  }

  // The player's files and the server's are kept apart. Both folders are declared before the
  // server and so outlive it, and both last through a restart acted out within one test.
  Testing::TemporaryFolder data, backendData;
  Testing::LogCapture log;
  std::unique_ptr<Backend::Server> backend;
  std::string uid, token;
  Engine::Tracked listener;
  std::vector<std::string> pushes;
};

TEST_F(ChatTest, AnAdminMessageBecomesAServerPushOnceAlsoAcrossARestart) {
  auto& service = Run();
  ASSERT_EQ(service.ListChannels().size(), 1u);
  EXPECT_EQ(service.ListChannels()[0]->CustomType(), "notifications");
  // Let the history catch up before the live messages.
  Until([&] { return Platform::Chat::Client::CurrentUserId().has_value(); });
  // Nothing observable marks the end of the history fetch, so a short pause lets it finish and its
  // jobs are then run. Otherwise the push below could come by way of the history instead of the
  // poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Engine::MainThread::RunPending();

  Push("quaywright-update", R"({"model":"Inventory","version":3})");
  // Nobody subscribes to this topic, so it must leave no trace in the recorded pushes.
  Push("quaywright-other", R"({"ignored":true})");
  Platform::Chat::Client::Poll();
  Until([&] { return !pushes.empty(); });
  EXPECT_THAT(pushes, ElementsAre(R"(admin: {"model":"Inventory","version":3})"));

  // Closed, then a push arrives; the next run's history brings it, and only it.
  Engine::Destroy(&service.GetObject());
  Engine::Loop::Frame(0.02f);
  Platform::Chat::Client::Reset();
  // The reset also drops the service address and session function, which the next run needs in
  // order to connect.
  Platform::Chat::Client::SetService(backend->Url(), [this] { return std::pair(uid, token); });
  // No client is connected now and no poll is requested afterwards, which leaves the history as
  // the way in for this message.
  Push("quaywright-update", R"({"model":"Inventory","version":4})");
  Run();
  Until([&] { return pushes.size() == 2; });
  // The wait above ends as soon as two pushes are there. This pause gives a wrongly repeated
  // version 3 time to show up as a third.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Engine::MainThread::RunPending();
  EXPECT_THAT(pushes, ElementsAre(R"(admin: {"model":"Inventory","version":3})",
                                  R"(admin: {"model":"Inventory","version":4})"));
}

TEST_F(ChatTest, APushThatASubscriberFailsOnHoldsBackNoLaterOne) {
  // Like the store's action queue with a push that lacks its action's id.
  Engine::Tracked strict;
  // This subscriber is told before the fixture's own. When it throws, the fixture's listener never
  // gets that push, which is why the broken text is absent from the recorded ones.
  PubSubCenter::Subscribe(
      &strict, "quaywright-update",
      [](const Quillbrook::Core::PubSub::Message& message) {
        const auto& push = dynamic_cast<const ChatNotificationMessage&>(message);
        // A push without text counts as empty here and passes.
        if (push.MessageText().value_or("").find("broken") != std::string::npos)
          throw Engine::FormatError("The push is broken.");
      },
      nullptr, 1);
  Run();
  Until([&] { return Platform::Chat::Client::CurrentUserId().has_value(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Engine::MainThread::RunPending();

  // Both pushes are waiting when the poll runs, the broken one first. The failure must be logged
  // once and end only its own delivery, so that the second push still arrives.
  Push("quaywright-update", R"({"broken":true})");
  Push("quaywright-update", R"({"model":"Inventory","version":6})");
  Platform::Chat::Client::Poll();
  Until([&] { return !pushes.empty(); });
  EXPECT_THAT(pushes, ElementsAre(R"(admin: {"model":"Inventory","version":6})"));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("The push is broken.")));
}

TEST_F(ChatTest, PushesStillArriveLiveAfterTheChatConnectsAgain) {
  auto& service = Run();
  Until([&] { return Platform::Chat::Client::CurrentUserId().has_value(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Engine::MainThread::RunPending();

  // A new connection makes a new channel manager; the one it replaces must not take the new one's handlers along.
  const auto leaving = service.DisconnectAsync();
  // The disconnection is awaited before connecting again, so this is a clean change of connection
  // and not one request overtaking another.
  Until([&] { return leaving.IsDone(); });
  const auto returning = service.ConnectAsync(uid);
  Until([&] { return returning.IsDone(); });
  returning.Get();
  // The channel is fetched again and its history catches up, so that what follows can only come live.
  const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  // Serves as a delay that keeps running main-thread jobs for the half second; a plain sleep would
  // leave the channel and history answers unhandled.
  Until([&] { return std::chrono::steady_clock::now() > settled; });

  Push("quaywright-update", R"({"model":"Inventory","version":5})");
  Platform::Chat::Client::Poll();
  Until([&] { return !pushes.empty(); });
  EXPECT_THAT(pushes, ElementsAre(R"(admin: {"model":"Inventory","version":5})"));
}

TEST_F(ChatTest, LeavingWhileStillConnectingEndsTheConnectionThatWasUnderWay) {
  auto& service = Engine::CreateObject("Chat")->AddComponent<ChatService>();
  service.Initialize("larkhaven");
  const auto connecting = service.ConnectAsync(uid);
  // A second request for the same user while the first is under way. It gets its own result and
  // must be ended along with the first.
  const auto waiting = service.ConnectAsync(uid);
  // No main-thread jobs have been run since the requests, so the state is still the one set by the
  // first call.
  ASSERT_EQ(service.State(), ConnectionState::Connecting);

  const auto leaving = service.DisconnectAsync();
  Until([&] { return leaving.IsDone() && connecting.IsDone() && waiting.IsDone(); });
  // Both callers are told of the cancellation. A request that was simply dropped would never be
  // done, and the wait above would time out.
  EXPECT_THROW(connecting.Get(), Engine::Cancelled);
  EXPECT_THROW(waiting.Get(), Engine::Cancelled);
  EXPECT_EQ(service.State(), ConnectionState::Disconnected);

  // And the next connection goes through as ever.
  const auto again = service.ConnectAsync(uid);
  Until([&] { return again.IsDone(); });
  again.Get();
  EXPECT_TRUE(service.IsConnected());
}

TEST_F(ChatTest, ConnectingWithoutAUserOrAsAnotherIsRefused) {
  auto& service = Engine::CreateObject("Chat")->AddComponent<ChatService>();
  service.Initialize("larkhaven");
  const auto nobody = service.ConnectAsync(std::nullopt);
  // Without a user the request is over at once, with no jobs run. The state stays as it was, and
  // Clear below is refused because no user's data is meant.
  EXPECT_TRUE(nobody.IsDone());
  EXPECT_EQ(service.State(), ConnectionState::Disconnected);
  EXPECT_THROW(service.Clear(), Engine::Error);

  // The backend lets a session connect as its own user only.
  const auto other = service.ConnectAsync("someone-else");
  // The session function still supplies the fixture's own uid and token, so the server sees a
  // mismatch. Its refusal arrives as an IoError, unlike the Cancelled of a connection that was
  // left.
  Until([&] { return other.IsDone(); });
  EXPECT_THROW(other.Get(), Engine::IoError);
  EXPECT_EQ(service.State(), ConnectionState::Disconnected);
}

} // namespace

namespace {

TEST_F(ChatTest, AnotherUserGetsTablesOfItsOwnAndTheSameUserConnectsOnce) {
  auto& service = Run();
  const auto again = service.ConnectAsync(uid);
  // No jobs are run between the call and this check, so the request must be answered without
  // asking the server.
  EXPECT_TRUE(again.IsDone()) << "connected as that user already";

  const auto second =
      Engine::ParseJson(Engine::Web::Post(backend->Url() + "/userid/login",
                                          R"({"credentials": [{"loginID": "device-8", "loginTypeID": "HashRandom"}],
                            "createIfNeeded": true})",
                                          {{"Content-Type", "application/json"}})
                            .Get()
                            .body);
  // The first uid is kept because the members are overwritten next, and its table is looked up at
  // the end.
  const std::string firstUid = uid;
  // Both members must change before connecting: the session function hands them to the client, and
  // the server accepts only a matching user.
  uid = second["account"]["uid"];
  token = second["account"]["token"];
  // There is no disconnection first; connecting as a different user has to replace the old
  // connection by itself.
  const auto switching = service.ConnectAsync(uid);
  Until([&] { return switching.IsDone(); });
  switching.Get();
  EXPECT_EQ(service.UserId(), uid);
  Until([&] { return !service.ListChannels().empty(); });
  EXPECT_EQ(service.ListChannels()[0]->Url(), "notifications-" + uid);

  // Each user's channels are stored in a table named after the uid, in one file. Connecting as the
  // second user must leave the first one's row alone.
  Quillbrook::Core::DB::DataBase file("Chat.db");
  EXPECT_EQ(file.OpenTable<Internal::PersistedChannel>("channels-" + firstUid).Count(), 1);
  EXPECT_EQ(file.OpenTable<Internal::PersistedChannel>("channels-" + uid).Count(), 1);
  // Clears the connected user's table only. A clear of the whole file would bring the first user's
  // count to 0 as well.
  service.Clear();
  EXPECT_EQ(file.OpenTable<Internal::PersistedChannel>("channels-" + uid).Count(), 0);
  EXPECT_EQ(file.OpenTable<Internal::PersistedChannel>("channels-" + firstUid).Count(), 1);
}

TEST_F(ChatTest, AnswersThatADisconnectionOvertakesStillReachTheirCallers) {
  using Platform::Chat::Client;
  bool connected = false;
  // The callback receives an optional error, and an empty one means success.
  Client::Connect(uid, [&](const auto& error) { connected = !error; });
  Until([&] { return connected; });
  Push("quaywright-update", R"({"model":"Inventory","version":6})");

  // Asked while connected, and overtaken by a disconnection: the channel, a page of its messages, and a connection.
  const std::string url = "notifications-" + uid;
  // Empty until the callback has run, which tells "not answered yet" from an answer. A failure is
  // stored as text too, so the comparison below would show its message.
  std::optional<std::string> fetched;
  Client::GetChannel(url, [&](const auto& channel, const auto& error) {
    fetched = error ? "error: " + error->message : channel->url;
  });
  std::optional<size_t> paged;
  Platform::Chat::MessageListQuery query(url);
  // Starting after 0 asks for the history from its beginning, up to 50 messages. The push above is
  // the only one, so the page holds 1.
  query.LoadNextMessagesAfter(0, 50, [&](const auto& messages, const auto& error) {
    EXPECT_FALSE(error) << error->message;
    paged = messages.size();
  });
  // The outer optional says whether the callback ran, the inner one whether it brought an error. A
  // single level could not tell an unanswered connection from a successful one.
  std::optional<std::optional<Platform::Chat::ChatError>> overtaken;
  Client::Connect(uid, [&](const auto& error) { overtaken = error; });
  bool left = false;
  Client::Disconnect([&] { left = true; });
  // The callbacks write to local variables by reference, so the test must not end before all four
  // have run.
  Until([&] { return left && fetched && paged && overtaken; });

  EXPECT_EQ(fetched, url);
  EXPECT_EQ(paged, 1u);
  // The connection never came: its caller is told so, and the client stays disconnected.
  ASSERT_TRUE(overtaken && overtaken->has_value());
  EXPECT_FALSE((*overtaken)->message.empty());
  EXPECT_FALSE(Client::CurrentUserId());
}

TEST_F(ChatTest, APollThatADisconnectionOvertakesDoesNotStopTheNextConnectionsPolls) {
  using Platform::Chat::Client;
  std::vector<std::string> received;
  Platform::Chat::ChannelHandler handler;
  handler.onMessageReceived = [&](const auto&, const Platform::Chat::BaseMessage& message) {
    received.push_back(message.text);
  };
  Client::AddChannelHandler("test", handler);
  // Waits for its own callback before returning, because that callback refers to a variable local
  // to this lambda.
  const auto connect = [&] {
    bool connected = false;
    Client::Connect(uid, [&](const auto& error) { connected = !error; });
    Until([&] { return connected; });
  };
  connect();
  // No jobs are run between this poll and the disconnection, so its answer has not been handled
  // when the client leaves.
  Client::Poll();
  bool left = false;
  Client::Disconnect([&] { left = true; });
  Until([&] { return left; });

  connect();
  Push("quaywright-update", R"({"model":"Inventory","version":7})");
  // If the client still counted the earlier poll as under way, this one would not fetch anything
  // and the wait below would time out.
  Client::Poll();
  Until([&] { return !received.empty(); });
  EXPECT_THAT(received, ElementsAre(R"({"model":"Inventory","version":7})"));
}

TEST_F(ChatTest, EachChannelIsPolledOnFromItsOwnNewestMessage) {
  using Platform::Chat::Client;
  std::map<std::string, std::vector<int64_t>> received;
  Platform::Chat::ChannelHandler handler;
  handler.onMessageReceived = [&](const auto&, const Platform::Chat::BaseMessage& message) {
    // Message ids are collected per channel in order of arrival, so that gaps, repeats and wrong
    // order can be checked for each channel alone.
    received[message.channelUrl].push_back(message.messageId);
  };
  Client::AddChannelHandler("test", handler);
  bool connected = false;
  Client::Connect(uid, [&](const auto& error) { connected = !error; });
  Until([&] { return connected; });

  // More messages in one channel than one poll gives of it, and a later one in a second channel.
  Backend::Database database(backendData.Path() / "backend.db");
  // Written straight into the server's database, which spares 150 web requests.
  for (int i = 0; i < 150; ++i)
    Backend::PushAdminMessage(database, uid, "quaywright-update", "{}");
  database.Execute(
      "INSERT INTO chat_channels (url, name, custom_type, ephemeral) VALUES ('harbour', 'Harbour', '', 0)");
  // The membership row is what gives this player the second channel.
  database.Execute("INSERT INTO chat_members (url, uid) VALUES ('harbour', ?)", {uid});
  // Dated 1000 past the newest message of all. If one newest time were shared by both channels,
  // receiving this one would move it beyond the 50 notifications not yet fetched, and they would
  // be lost.
  database.Execute("INSERT INTO chat_messages (url, kind, custom_type, sender, text, created_at) SELECT 'harbour', "
                   "'user', '', 'pilot', 'ahoy', MAX(created_at) + 1000 FROM chat_messages");

  Client::Poll();
  // One poll brings at most 100 messages of a channel, so 50 of the 150 remain, while the single
  // message of the other channel arrives alongside.
  Until([&] { return received["notifications-" + uid].size() == 100 && received["harbour"].size() == 1; });
  Client::Poll();
  Until([&] { return received["notifications-" + uid].size() == 150; });
  const auto& notifications = received["notifications-" + uid];
  EXPECT_TRUE(std::ranges::is_sorted(notifications));
  // Sorted order alone would let equal neighbours pass. The set drops repeats, so 150 distinct ids
  // mean that none came twice.
  EXPECT_EQ(std::set(notifications.begin(), notifications.end()).size(), 150u) << "each once";
  // Still 1 after the second poll: this channel too is continued from its own newest message, not
  // read again.
  EXPECT_EQ(received["harbour"].size(), 1u);
}

} // namespace
