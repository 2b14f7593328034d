/*
 * Exercises the analytics queue from the logging call to the test backend. Logged events go first
 * to the Logs table of a local database, a worker groups them into rows of BatchedLogs, and a sent
 * or refused batch loses its row. The tests follow this path through the logger's counters, the
 * two tables and the events the backend received, waiting on conditions instead of sleeping, and
 * most of them stop the clock and move it by hand. The last two tests need no fixture, since they
 * check only serialization and text formats.
 */
#include "backend/database.h"
#include "engine/async/main_thread.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "framework/core/persistent_dictionary.h"
#include "framework/localization/localization_manager.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/accounts/user_id_service.h"
#include "services/analytics/data_logging_manager.h"
#include "services/analytics/logging_util.h"
#include "services_fixture.h"

namespace {

using namespace Quillbrook::Reporting::Logging;
using namespace std::chrono_literals;
namespace UserID = Quillbrook::Core::UserID;
namespace Model = Orvel::Logging::Model;
using Engine::Json;
using Table = Quillbrook::Core::DB::PersistentDictionary<std::string>;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

/// An account whose ids the test sets.
class FakeAccount : public UserID::IUserIDService {
public:
  // An empty `permanent` reads as no permanent id. The flag makes no difference here.
  std::optional<std::string> UserID(bool) const override {
    return permanent.empty() ? std::nullopt : std::optional(permanent);
  }
  std::string TemporaryID() override { return "temp_user_id-1"; }
  Engine::Event<IUserIDService&>& UserIDCreatedForTemporaryID() override { return created; }
  Engine::Event<IUserIDService&>& UserIDChanged() override { return changed; }

  // Rows stored under any other id than this or the temporary one count as a former account's,
  // which the cleanup test relies on.
  std::string permanent = "u1";
  Engine::Event<IUserIDService&> created, changed;
};

// Ignores a failed session setup, so no retry is asked for. Tests that need one use
// RetryingHandler.
class QuietHandler : public UserID::IUserIDServiceHandler {
public:
  void FailedToSetupValidSession(UserID::UserIDService&, UserID::ValidSessionError) override {}
};

class Locale : public Quillbrook::Localization::ILocale {
public:
  const std::string& LocaleName() const override { return name; }
  const std::string& Code() const override { return code; }
  std::string name = "French (France)", code = "fr-FR";
};

// Offers one fixed locale: setting another does nothing, and the code fr-FR is what the telemetry
// test expects to find as gameLang.
class Localization : public Quillbrook::Localization::ILocalizationManager {
public:
  bool Initialized() const override { return true; }
  std::shared_ptr<Quillbrook::Localization::ILocale> ActiveLocale() const override { return locale; }
  void SetActiveLocale(std::shared_ptr<Quillbrook::Localization::ILocale>) override {}
  std::vector<std::shared_ptr<Quillbrook::Localization::ILocale>> GetSupportedLocales() const override {
    return {locale};
  }
  std::string GetLocalizedString(const std::string& key) override { return key; }
  std::shared_ptr<Locale> locale = std::make_shared<Locale>();
};

// Returns the keys in the order the parsed object yields them. Callers compare with ElementsAre,
// so the order of the fields is part of what they check.
std::vector<std::string> Keys(const std::string& json) {
  std::vector<std::string> keys;
  // Held in a local so that the object outlives the loop over its items.
  const Json object = Engine::ParseJson(json);
  for (const auto& [key, value] : object.items())
    keys.push_back(key);
  return keys;
}

class Analytics : public Testing::ServicesTest {
protected:
  // The callbacks return fixed values that come back in the sent events: 7 as sessionId, fr-FR as
  // gameLang, and 1_2_3 as dcVersion 10203. The account is passed by reference, and the tests
  // declare it before the logger so that it is destroyed after it.
  std::unique_ptr<LoggingManager> NewLogger(UserID::IUserIDService& account, bool sendingEnabled) {
    return std::make_unique<LoggingManager>([] { return 7; }, [] { return std::string("fr-FR"); },
                                            [] { return std::string(); }, [] { return std::string("1_2_3"); }, account,
                                            sendingEnabled);
  }

  std::filesystem::path Database() const { return DataFolder() / "PendingDataLogs.db"; }

  /// The events of each kept batch, oldest batch first.
  std::vector<int> BatchSizes() const {
    // Opens the table separately from the logger, so the sizes are those of rows already in the
    // database, not of events still in memory. Call it after Persisted or AfterAPass, or the
    // worker may not have written yet.
    Table batched(Database(), "BatchedLogs");
    std::vector<std::pair<std::string, int>> batches;
    for (const auto& [key, value] : batched.Items())
      batches.emplace_back(key, PendingEvent::Deserialize(*value).NumEvents());
    std::vector<int> sizes;
    for (const auto& [key, size] : batches)
      sizes.push_back(size);
    return sizes;
  }

  /// Does something that wakes the worker, and waits for it to finish a pass.
  static void AfterAPass(const LoggingManager& logger, const std::function<void()>& wake) {
    // Read before waking the worker. If it were read afterwards, a quick pass could already be
    // counted, and the wait would then need one more pass that nothing triggers.
    const int done = logger.CompletedPasses();
    wake();
    RunUntil([&] { return logger.CompletedPasses() > done; });
  }

  /// Waits until the worker has kept this many single events and batches.
  static void Persisted(const LoggingManager& logger, int singles, int batches) {
    // The counters tell what is kept now, not a running total: when 20 single events become a
    // batch, they go from 19 and 0 to 0 and 1. Asking for a completed pass as well matters when
    // waiting for 0 and 0, which could otherwise hold before the worker has looked at the
    // database.
    RunUntil([&] {
      return logger.CompletedPasses() > 0 && logger.Counters().NumPersistedSingleEvents == singles &&
             logger.Counters().NumPersistedBatchedEvents == batches;
    });
  }

  /// Names of the custom events that the backend received, in order.
  std::vector<std::string> ReceivedNames() const {
    std::vector<std::string> names;
    for (const Json& line : ReceivedEvents()) {
      const Json& event = line["event"];
      // Events of other kinds have no name, so their only key stands in for it, such as
      // sessionStart.
      names.push_back(event.contains("customEvent") ? event["customEvent"]["name"].get<std::string>()
                                                    : event.items().begin().key());
    }
    return names;
  }
};

// Walks through the three ways to a batch: 20 events once the oldest is over a minute old, 50
// events at once, and any number when the oldest reaches 300 seconds.
TEST_F(Analytics, EventsAreBatchedByCountAndByTheAgeOfTheOldest) {
  // With the clock stopped, the events share one timestamp and age only through Advance, so a slow
  // machine cannot push them over an age limit.
  Engine::Clock::UseManual(Engine::Clock::Now());
  FakeAccount account;
  const auto logger = NewLogger(account, false);
  for (int i = 0; i < 19; ++i)
    logger->LogCustomEvent("early");
  Persisted(*logger, 19, 0);
  {
    Table logs(Database(), "Logs");
    // The suffix tells apart events of the same millisecond. The keys must come in the order of
    // logging and not in text order, which would put _10 before _2 and end with _9 instead of _18.
    const auto keys = logs.Keys();
    ASSERT_EQ(keys.size(), 19u);
    EXPECT_THAT(keys[0], testing::EndsWith("_0")) << "one millisecond on the stopped clock";
    EXPECT_THAT(keys[1], testing::EndsWith("_1"));
    EXPECT_THAT(keys[18], testing::EndsWith("_18"));
  }

  AfterAPass(*logger, [] { Engine::Clock::Advance(61s); }); // the wait for the oldest to be old enough ends
  EXPECT_TRUE(BatchSizes().empty()) << "19 are too few, however old";
  // The oldest event is already 61 seconds old, so reaching 20 is enough and the clock need not
  // move again.
  logger->LogCustomEvent("twentieth");
  Persisted(*logger, 0, 1);
  EXPECT_THAT(BatchSizes(), ElementsAre(20));

  for (int i = 0; i < 50; ++i)
    logger->LogCustomEvent("burst");
  Persisted(*logger, 0, 2);
  EXPECT_THAT(BatchSizes(), ElementsAre(20, 50)) << "50 need no wait";

  logger->LogCustomEvent("alone");
  Persisted(*logger, 1, 2);
  // One second short of the limit: the lone event must still be single after a full pass. The next
  // second brings it to 300 and forces the batch.
  AfterAPass(*logger, [] { Engine::Clock::Advance(299s); });
  EXPECT_EQ(BatchSizes().size(), 2u);
  Engine::Clock::Advance(1s);
  Persisted(*logger, 0, 3);
  EXPECT_THAT(BatchSizes(), ElementsAre(20, 50, 1));
  EXPECT_EQ(logger->Counters().NumForcedBatchings, 1) << "the oldest's time ran out";
  EXPECT_EQ(logger->Counters().NumSentBatches, 0) << "sending is off";
}

// Ages are in milliseconds, which pass 32 bits after 25 days.
TEST_F(Analytics, AnEventLeftFromAMonthAgoIsBatchedAtTheNextStart) {
  Engine::Clock::UseManual(Engine::Clock::Now());
  FakeAccount account;
  {
    // The scope ends the first logger before the clock moves, so the second one can only learn of
    // the event from the database.
    const auto logger = NewLogger(account, false);
    logger->LogCustomEvent("last month");
    Persisted(*logger, 1, 0);
  }
  // 30 days are 2,592,000,000 ms, above the signed 32-bit maximum of 2,147,483,647. An age cut to
  // 32 bits would turn negative, and the event would look too young to batch.
  Engine::Clock::Advance(std::chrono::hours(24 * 30));
  const auto logger = NewLogger(account, false);
  Persisted(*logger, 0, 1);
  EXPECT_THAT(BatchSizes(), ElementsAre(1));
  EXPECT_EQ(logger->Counters().NumForcedBatchings, 0) << "its age alone makes the batch";
}

TEST_F(Analytics, EventsThatCannotBeWrittenWaitInMemoryAndTheFailureIsToldOnce) {
  FakeAccount account;
  const auto logger = NewLogger(account, false);
  logger->LogCustomEvent("kept");
  Persisted(*logger, 1, 0);
  {
    // Another writer holds the database: it can still be read, and no longer written.
    Backend::Database writer(Database());
    writer.Execute("BEGIN IMMEDIATE");
    // Each event waits for its own pass, so the worker meets the locked database at least twice,
    // yet only one error may be logged.
    for (const char* name : {"first", "second"})
      AfterAPass(*logger, [&] { logger->LogCustomEvent(name); });
    EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("The analytics queue cannot use")));
    writer.Execute("ROLLBACK");
  }
  // Logging again wakes the worker, which now can write: the one kept earlier, the two held in
  // memory and this one make 4.
  AfterAPass(*logger, [&] { logger->LogCustomEvent("third"); });
  Persisted(*logger, 4, 0);
  EXPECT_EQ(Table(Database(), "Logs").Count(), 4) << "none lost, none twice";
}

// Events logged under a temporary id must be held although sending is on, then go out with the
// permanent id once the account exists.
TEST_F(Analytics, EventsHeldForTheTemporaryIdArriveOnceUnderTheNewAccount) {
  StartBackend();
  UserID::UserIDService service(std::make_shared<QuietHandler>());
  auto logger = NewLogger(service, true);
  EXPECT_EQ(logger->GetCurrentUserID(), service.TemporaryID());
  logger->LogSessionStart();
  logger->LogCustomEvent("example", Json{{"test_string", "x"}});
  // Two events are far below the batch sizes, so the batch has to be asked for.
  logger->SendAllNow();
  Persisted(*logger, 0, 1);
  EXPECT_TRUE(ReceivedEvents().empty()) << "nothing goes out before the account exists";

  Run(service.StartInitializationAsync(false));
  // Waits for the row to go as well as for the sending. A row still there when the logger is
  // replaced below could be loaded and sent a second time.
  RunUntil([&] { return logger->Counters().NumSentBatches == 1 && logger->Counters().NumPersistedBatchedEvents == 0; });
  const auto events = ReceivedEvents();
  ASSERT_EQ(events.size(), 2u);
  for (const Json& event : events)
    EXPECT_EQ(event["uid"], *service.UserID());
  EXPECT_EQ(logger->GetCurrentUserID(), *service.UserID());
  // Filled in by the call below with the permanent id that replaced the temporary one.
  std::optional<std::string> permanent;
  EXPECT_TRUE(logger->IsTemporaryUserID(service.TemporaryID(), permanent));
  EXPECT_EQ(permanent, service.UserID());

  const Json& start = events[0]["event"]["sessionStart"];
  EXPECT_EQ(events[0]["os"], "other");
  EXPECT_EQ(start["bundleId"], "com.example.larkhaven");
  EXPECT_EQ(start["clientVer"], 102);
  EXPECT_EQ(start["dcVersion"], 10203);
  EXPECT_EQ(start["gameLang"], "fr-FR");
  EXPECT_EQ(start["sessionId"], 7);
  // The metadata travels as a string holding JSON, not as a nested object, with client_ver added
  // after the caller's own fields.
  EXPECT_EQ(events[1]["event"]["customEvent"]["metadata"], R"({"test_string":"x","client_ver":102})");

  // Ends the old logger before the new one is built, so that two of them never work on the same
  // database at once.
  logger.reset();
  logger = NewLogger(service, true);
  logger->LogCustomEvent("later");
  logger->SendAllNow();
  RunUntil([&] { return logger->Counters().NumSentBatches == 1; });
  EXPECT_THAT(ReceivedNames(), ElementsAre("sessionStart", "example", "later")) << "each event once";
}

/// Tries again every 10 seconds while there is no connection, as the game does.
class RetryingHandler : public UserID::IUserIDServiceHandler {
public:
  void FailedToSetupValidSession(UserID::UserIDService& service, UserID::ValidSessionError error) override {
    // A failed ASSERT returns from this method, so an unexpected error is neither counted nor
    // retried.
    ASSERT_EQ(error, UserID::ValidSessionError::ConnectingToServerError);
    ++failures;
    service.RetryInitialization(10);
  }
  int failures = 0;
};

// Covers two starts without a backend. The handler outlives both services, so its count runs on: 1
// in the first run, 2 at the second start, 3 after the first retry, and still 3 at the end because
// the next retry succeeds.
TEST_F(Analytics, WithoutABackendNothingIsLostAndOnceItAppearsEveryEventArrivesOnceUnderTheNewAccount) {
  Engine::Clock::UseManual(Engine::Clock::Now());
  UseNoBackend();
  const auto handler = std::make_shared<RetryingHandler>();
  {
    UserID::UserIDService service(handler);
    const auto logger = NewLogger(service, true);
    service.StartInitializationAsync(false);
    RunUntil([&] { return handler->failures == 1; });
    logger->LogSessionStart();
    logger->LogCustomEvent("first run");
    logger->SendAllNow();
    Persisted(*logger, 0, 1);
  }

  UserID::UserIDService service(handler); // the next start, still without a backend
  const auto logger = NewLogger(service, true);
  service.StartInitializationAsync(false);
  RunUntil([&] { return handler->failures == 2; });
  logger->LogCustomEvent("second run");
  logger->SendAllNow();
  // One batch left by the first run and one from this run.
  Persisted(*logger, 0, 2);
  Engine::Clock::Advance(10s);
  RunUntil([&] { return handler->failures == 3; });
  EXPECT_EQ(logger->Counters().NumSentBatches, 0);
  EXPECT_TRUE(log.TakeErrors().empty()) << "the player sees nothing unusual";

  // The backend must be up before the clock moves, since the advance sets off the retry that the
  // third failure asked for.
  StartBackend();
  Engine::Clock::Advance(10s);
  RunUntil([&] { return service.IsValidSession(); });
  RunUntil([&] { return logger->Counters().NumSentBatches == 2 && logger->Counters().NumPersistedBatchedEvents == 0; });
  // The two batches may arrive in either order, so only the set of names is checked.
  EXPECT_THAT(ReceivedNames(), testing::UnorderedElementsAre("sessionStart", "first run", "second run"));
  for (const Json& event : ReceivedEvents())
    EXPECT_EQ(event["uid"], *service.UserID());
  EXPECT_EQ(handler->failures, 3);
}

TEST_F(Analytics, ABatchThatCannotGoOutIsSentAgainOnceAndOneThatIsRefusedIsDropped) {
  Engine::Clock::UseManual(Engine::Clock::Now());
  auto& backend = StartBackend();
  UserID::UserIDService service(std::make_shared<QuietHandler>());
  Run(service.StartInitializationAsync(false));
  // Kept so that the same backend can be reached again after UseNoBackend. It holds the list of
  // received events that the checks below read.
  const auto url = Orvel::OrvelConfigs::ServiceURL();
  UseNoBackend();

  const auto logger = NewLogger(service, true);
  logger->LogCustomEvent("first");
  logger->SendAllNow();
  RunUntil([&] { return logger->Counters().NumNetworkRetries == 1; });
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              testing::Contains(StartsWith("SendEvent [Error: Orvel.Runtime.WebException: ")));
  AfterAPass(*logger, [&] { logger->RetryPersistedEvents(); }); // reloads the batch that is in flight

  Orvel::OrvelConfigs::SetServiceURL(url);
  // Lets the wait before the next attempt run out. The batch was also reloaded while in flight, so
  // this is where a second copy could go out.
  Engine::Clock::Advance(10s);
  RunUntil([&] { return logger->Counters().NumSentBatches >= 1 && logger->Counters().NumPersistedBatchedEvents == 0; });
  logger->LogCustomEvent("second");
  logger->SendAllNow();
  // Waiting for a later event gives a second copy of the first one the chance to show up in the
  // list.
  RunUntil([&] { return ReceivedNames().size() >= 2; });
  EXPECT_THAT(ReceivedNames(), ElementsAre("first", "second"));

  // A refusal by the server is final, unlike a lost connection: the event is counted as dropped,
  // its row is deleted and an error names it.
  backend.FailNext("/logging/events", 400);
  logger->LogCustomEvent("refused");
  logger->SendAllNow();
  RunUntil([&] {
    return logger->Counters().NumDroppedSingleEventsDueToServerError == 1 &&
           logger->Counters().NumPersistedBatchedEvents == 0;
  });
  EXPECT_THAT(log.TakeErrors(), ElementsAre(StartsWith("LoggingManager received a Orvel exception for "
                                                       "CustomEvent(refused)-")));
  EXPECT_THAT(ReceivedNames(), ElementsAre("first", "second"));
}

// A missing token must neither drop the batch nor log an error. The batch stays, and goes out
// after the token is back and another 10 seconds have passed.
TEST_F(Analytics, ABatchWaitsForTheSessionWhileTheAccountHasNoToken) {
  Engine::Clock::UseManual(Engine::Clock::Now());
  StartBackend();
  UserID::UserIDService service(std::make_shared<QuietHandler>());
  Run(service.StartInitializationAsync(false));
  const auto token = Orvel::OrvelConfigs::AuthToken();
  Orvel::OrvelConfigs::SetAuthToken(std::nullopt); // as when the stored token could not be opened

  const auto logger = NewLogger(service, true);
  logger->LogCustomEvent("early");
  logger->SendAllNow();
  // Makes sure the batch has reached the main thread once without a token before the clock moves
  // on.
  RunUntil([&] { return logger->Counters().NumMainThreadTaskStarts == 1; });
  Engine::Clock::Advance(10s);
  AfterAPass(*logger, [&] { logger->RetryPersistedEvents(); });
  EXPECT_TRUE(ReceivedNames().empty());
  EXPECT_EQ(logger->Counters().NumDroppedSingleEventsDueToServerError, 0);

  Orvel::OrvelConfigs::SetAuthToken(token);
  Engine::Clock::Advance(10s);
  RunUntil([&] { return logger->Counters().NumSentBatches == 1 && logger->Counters().NumPersistedBatchedEvents == 0; });
  EXPECT_THAT(ReceivedNames(), ElementsAre("early"));
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

TEST_F(Analytics, RowsOfAFormerAccountAndRowsThatCannotBeReadAreDeleted) {
  const auto row = [](const std::string& user, int events) {
    PendingEvent event;
    event.EventID = user + "-row";
    event.UserID = user;
    auto& payload = event.Payload.emplace();
    for (int i = 0; i < events; ++i)
      payload.Events.push_back(Model::Event{.CustomEvent = Model::CustomEvent{.ClientEpoch = 1, .Name = "old"}});
    return event;
  };
  {
    // The rows are written before the logger exists, as if left by an earlier run, and the scope
    // closes both tables before it starts.
    Table logs(Database(), "Logs"), batched(Database(), "BatchedLogs");
    logs.Set("broken", "{\"EventID\":");
    logs.Set("former-row", row("former", 1).Serialize());
    batched.Set("former-row", row("former", 3).Serialize());
    // Valid JSON but not an event, while the broken row in Logs is cut off in the middle. Both
    // must be reported and deleted.
    batched.Set("broken", "[]");
  }
  FakeAccount account;
  const auto logger = NewLogger(account, false);
  Persisted(*logger, 0, 0);
  // The batch of 3 counts in full and the former single event adds nothing, hence 3 and not 4.
  EXPECT_EQ(logger->Counters().NumDroppedObsoleteSingleEvents, 3) << "batches count, single events do not";
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre(HasSubstr("cannot be read"), HasSubstr("cannot be read")));

  // Shows that the queue still works after the cleanup, and that events other than custom ones
  // count towards the 50.
  for (int i = 0; i < 50; ++i)
    logger->LogSessionEnd();
  Persisted(*logger, 0, 1);
}

TEST_F(Analytics, TelemetryIsKeptUntilTheTermsAreAcceptedAndCarriesItsFieldsInOrder) {
  StartBackend();
  UserID::UserIDService service(std::make_shared<QuietHandler>());
  Run(service.StartInitializationAsync(false));
  Localization localization;
  Engine::Event<> termsAccepted;
  // Starts with the terms not accepted. Events are still stored and batched, and raising
  // termsAccepted lets them go out.
  DataLoggingManager telemetry(service, [&] { return &localization; }, false, termsAccepted);

  telemetry.LogSessionStart();
  EXPECT_EQ(DataLoggingManager::SessionID(), 1);
  telemetry.RecordCurrencyChangeEvent("cash", 10, LoggingUtil::CreateContextForCoinLivesRefill(),
                                      LoggingUtil::PURCHASED_LIVES, LoggingUtil::SPEND);
  telemetry.RecordDiagnostics("Town", "Goals", 1.5f, 2.0f, std::nullopt, 30.0f, std::nullopt);
  telemetry.RecordPuzzleEvents("puzzlestarts", Json{{"level", 3}});
  // udid is a field the telemetry adds itself, so a caller may not supply it. The call throws and
  // must leave no event behind, which the total below confirms.
  EXPECT_THROW(telemetry.RecordPuzzleEvents("puzzlestarts", Json{{"level", 3}, {"udid", "x"}}), Engine::ArgumentError);
  telemetry.LogExampleCustomEvent("x");
  telemetry.LogSessionEnd();
  telemetry.LogNewUser();
  telemetry.LoggingManager().SendAllNow();
  Persisted(telemetry.LoggingManager(), 0, 1);
  EXPECT_TRUE(ReceivedEvents().empty());

  termsAccepted();
  RunUntil([&] { return telemetry.LoggingManager().Counters().NumSentBatches == 1; });
  const auto events = ReceivedEvents();
  // Seven logging calls succeeded, but LogNewUser gives two events, a user and a playerIdentifier,
  // which makes 8.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0]["event"]["sessionStart"]["sessionId"], 1);
  EXPECT_EQ(events[0]["event"]["sessionStart"]["gameLang"], "fr-FR");
  EXPECT_FALSE(events[0]["event"]["sessionStart"].contains("dcVersion"));
  const auto metadata = [&](size_t index) {
    return events[index]["event"]["customEvent"]["metadata"].get<std::string>();
  };
  // Here udid and sessionId come before the event's own fields. Puzzle events have them after the
  // caller's fields, as checked further down.
  EXPECT_THAT(Keys(metadata(1)),
              ElementsAre("udid", "sessionId", "currency", "amount", "context", "spendType", "category", "client_ver"));
  EXPECT_THAT(metadata(1), HasSubstr(R"("currency":"cash","amount":10,"context":"coinLivesRefill")"));
  // A missing frame rate is written as null and a missing location as an empty string; neither
  // field is left out.
  EXPECT_THAT(metadata(2), HasSubstr(R"("min_fps":null,"avg_fps":30.0,"max_fps":null,"locationId":"")"));
  EXPECT_THAT(Keys(metadata(3)), ElementsAre("level", "udid", "sessionId", "client_ver"));
  EXPECT_EQ(events[3]["event"]["customEvent"]["name"], "puzzlestarts");
  // The example event carries no udid or sessionId, only its own field and the client version.
  EXPECT_EQ(metadata(4), R"({"test_string":"x","client_ver":102})");
  EXPECT_EQ(events[5]["event"]["sessionEnd"]["sessionId"], 1);
  const Json& user = events[6]["event"]["user"];
  EXPECT_EQ(user["installEpoch"], Engine::Preferences::GetInt("FirstRunTime"));
  EXPECT_EQ(user["devName"], Engine::Application::DeviceModel());
  EXPECT_EQ(user["gameLang"], "fr-FR");
  EXPECT_EQ(events[7]["event"]["playerIdentifier"]["sessionId"], 1);
  EXPECT_FALSE(events[7]["event"]["playerIdentifier"].contains("asid")) << "a desktop has no advertising id";

  telemetry.LogSessionStart();
  EXPECT_EQ(DataLoggingManager::SessionID(), 2) << "every start and resume counts";
}

TEST(PendingEvents, ReadBackWhatTheyWriteAndNameTheirKind) {
  PendingEvent batch;
  batch.EventID = "1700000000000_3";
  batch.UserID = "u1";
  batch.Payload.emplace().Os = Orvel::Logging::Os::Other;
  // A payload without events is allowed: it has no kind to name and its timestamp is 0.
  EXPECT_EQ(batch.ToString(), "<none>-1700000000000_3");
  EXPECT_EQ(batch.Timestamp(), 0);
  batch.Payload->Events.push_back(Model::Event{.CustomEvent = Model::CustomEvent{.ClientEpoch = 42, .Name = "x"}});
  batch.Payload->Events.push_back(Model::Event{.SessionEnd = Model::SessionEndEvent{.ClientEpoch = 43}});
  batch.Payload->Events.push_back(Model::Event{.User = Model::UserEvent{.DevName = "PC", .InstallEpoch = 7}});
  // The first event gives the kind and name, and +2 counts the others in the batch of 3. The
  // timestamp is the first event's too, so 42 and not 43.
  EXPECT_EQ(batch.ToString(), "CustomEvent(x)+2-1700000000000_3");
  EXPECT_EQ(batch.Timestamp(), 42);

  const PendingEvent read = PendingEvent::Deserialize(batch.Serialize());
  EXPECT_EQ(read.EventID, batch.EventID);
  EXPECT_EQ(read.UserID, "u1");
  EXPECT_EQ(read.Serialize(), batch.Serialize());
  EXPECT_EQ(read.Payload->Events[2]->User->InstallEpoch, 7);
  // A row needs more than an id: valid JSON with fields missing is refused with an exception, not
  // read as an empty event.
  EXPECT_THROW(PendingEvent::Deserialize("{\"EventID\":\"a\"}"), Engine::FormatError);

  PendingEvent linkOnly;
  // A kind that Timestamp does not handle gives 0 and logs an error instead of throwing.
  linkOnly.Payload.emplace().Events.push_back(Model::Event{.CrossAppLinkRequest = Model::CrossAppLinkRequestEvent{}});
  Testing::LogCapture log;
  EXPECT_EQ(linkOnly.Timestamp(), 0);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("unhandled type of Data Logging Event?"));
}

TEST(Telemetry, VersionsAndNamesFollowTheirPatterns) {
  // Each part after the first takes two decimal digits: 1 * 10000 + 2 * 100 + 3 = 10203, and 12.05
  // gives 12 * 100 + 5 = 1205.
  EXPECT_EQ(LoggingManager::TryParseVersionString("1.2.3"), 10203);
  // A part of three digits does not fit, so the result is 0. Calculated the same way it would be
  // 223, which is also what 2.23 would give.
  EXPECT_EQ(LoggingManager::TryParseVersionString("1.123"), 0);
  EXPECT_EQ(LoggingManager::TryParseVersionString(""), 0);
  EXPECT_EQ(LoggingManager::TryParseVersionString("12.05"), 1205);

  EXPECT_EQ(LoggingUtil::CreateContextForPuzzles("puzzle_level", 12), "puzzle_level_12");
  EXPECT_EQ(LoggingUtil::CreateContextForTaskComplete("set1", "t2"), "set1_t2");
  EXPECT_EQ(LoggingUtil::CreateContextForTaskSetComplete({}), "");
  // A missing name leaves its place empty, so both underscores stay and the parts keep their
  // positions.
  EXPECT_EQ(LoggingUtil::CreateFunnelStepEventForTask({}, LoggingUtil::START_EVENT_TYPE), "task__start");
  EXPECT_EQ(LoggingUtil::CreateFunnelStepEventForTaskSet("s", "complete"), "taskSet_s_complete");
  EXPECT_EQ(LoggingUtil::CreateFunnelStepEventForTaskAction("t", "story", 2, "start"), "task_t_story_2_start");
  EXPECT_EQ(LoggingUtil::CreateFunnelStepEventForStory("intro", "complete"), "dialogue_intro_complete");
  EXPECT_EQ(LoggingUtil::REWARD_FOR_GOAL_COMPLETE, "rewardForTaskSetComplete");
}

} // namespace
