/*
 * Builds the rows of the developer pages and carries out what their buttons do. A page function
 * returns a new list; text passed as a string is fixed when the page is built, while text passed
 * as a function is worked out again whenever the row is shown. MainTestMenuObjects is the entry
 * point, and its page rows hold the other builders and hand their result to AppMenuManager through
 * ShowTestMenu. Services come from AppInterface: the rows that display values mostly fall back to
 * zero or blank text when one is missing, while several pages and buttons throw instead.
 */
#include "debug/testmenu/test_menu_objects_factory.h"

#include "debug/overlays/memory_figures.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "framework/localization/localization_manager.h"
#include "framework/notifications/notifications_manager.h"
#include "framework/parameters/parameter_accessors.h"
#include "framework/steps/life_cycle_manager.h"
#include "meta/store/inventory_manager.h"
#include "meta/store/player_profile_manager.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "services/accounts/user_id_service.h"
#include "services/accounts/user_id_util.h"
#include "services/analytics/data_logging_manager.h"
#include "services/crash/crash_report_launcher.h"
#include "services/crash/crash_util.h"
#include "shell/app_interface.h"
#include "shell/build_texts.h"
#include "shell/game_config.h"
#include "shell/life_cycle_manager_extension.h"
#include "shell/menus/app_menu_manager.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

namespace {

// Null when there is no app or it has no menu manager. Callers test the result and do nothing on
// null, so a press then has no visible effect. It is called at the press, not when the row is
// built, so a menu manager set up later is found.
AppMenuManager* Menus() {
  const AppInterface* app = AppInterface::TryInstance();
  return app ? app->AppMenuManager.Get() : nullptr;
}

void ShowAlert(const std::string& title, const std::string& message) {
  if (AppMenuManager* menus = Menus()) menus->ShowAlertMessage(title, message, nullptr);
}

/// A row that opens the page that `page` builds, at the moment it is pressed.
TestMenuObject PageRow(std::string name, std::vector<TestMenuObject> (*page)()) {
  // Holding the builder rather than its rows also keeps failures local: the user, data-logging and
  // parameter pages throw when their service is missing, and that happens on the press of their
  // own row, so the main page can still be built.
  return TestMenuObject(std::move(name), [page] { TestMenuObjectsFactory::ShowTestMenu(page()); });
}

// Works for anything with x, y and z, which lets the integer and float vectors of ParameterObjects
// share it; components 1, 2 and 3 become "(1, 2, 3)".
template <class Vector>
std::string VectorText(const Vector& vector) {
  return Engine::Format("({0}, {1}, {2})", vector.x, vector.y, vector.z);
}

// Returns 0 for four different cases: no app, no inventory manager, no item table, or a key that
// is not in the table. It never throws for a missing service, because rows call it every time they
// are drawn; a 0 on the page is therefore no proof that the inventory was loaded.
int32_t InventoryCount(const std::string& key) {
  AppInterface* services = AppInterface::TryInstance();
  if (!services || !services->InventoryManager) return 0;
  const auto items = services->InventoryManager->Items();
  if (!items) return 0;
  const auto found = items->find(key);
  return found == items->end() ? 0 : found->second;
}

/// The service that a button drives; an error when the game has not set it up.
template <class Service>
Service& Required(const std::shared_ptr<Service>& service, const char* name) {
  // The counterpart of InventoryCount's quiet zero: a button that cannot do its work reports which
  // service is missing. The returned reference does not share ownership, so callers use it within
  // the same statement and should not store it.
  if (!service)
    throw Engine::InvalidOperation(Engine::Format("The test menu needs the {0}, which is not set up.", name));
  return *service;
}

// This accessor and the two after it look the service up on each call, so the lambdas that use
// them capture nothing and reach whichever service the app holds at the time of the press.
InventoryManager& Inventory() {
  return Required(AppInterface::Instance().InventoryManager, "inventory manager");
}

PlayerProfileManager& ProfileManager() {
  return Required(AppInterface::Instance().PlayerProfileManager, "player profile manager");
}

DataLoggingManager& DataLogging() {
  return Required(AppInterface::Instance().DataLoggingManager, "analytics service");
}

// There are two levels of absence here. A null pointer means that there is no app or no profile
// manager; a pointer to an empty optional means that the manager exists but has no profile.
// Callers must test both, as in "profile && *profile", before reading a field. The pointer leads
// into the manager, so it is fetched anew for each use and not kept.
const std::optional<Profile>* CurrentProfile() {
  AppInterface* services = AppInterface::TryInstance();
  return services && services->PlayerProfileManager ? &services->PlayerProfileManager->Profile() : nullptr;
}

} // namespace

// Takes the list by value and moves it on, so a page can be large without being copied here.
// Without a menu manager the list is simply dropped.
void TestMenuObjectsFactory::ShowTestMenu(std::vector<TestMenuObject> list) {
  if (AppMenuManager* menus = Menus()) menus->ShowTestMenu(std::move(list));
}

std::vector<TestMenuObject> TestMenuObjectsFactory::MainTestMenuObjects() {
  AppInterface* services = AppInterface::TryInstance();
  // Also false when there is no app or no configuration, so the row "Is Production: false" covers
  // those cases as well.
  const bool production = services && services->Config && services->Config->IsProduction();
  std::optional<std::string> userID;
  if (services && services->UserIDService) userID = services->UserIDService->UserID(true);

  std::vector<TestMenuObject> rows;
  // A null action makes an empty std::function, which IsExecutableTest reports as false, so the
  // page draws this row as a plain label. The same convention marks the labels on all the pages
  // below.
  rows.emplace_back(Engine::Format("Is Production: {0}", production), nullptr);
  rows.emplace_back(Engine::Format("Is Development Build: {0}", Engine::Application::IsDevelopment()), nullptr);
  // The id is joined into the label while the main page is built, so a later change of user shows
  // up only when the page is built again. A missing id leaves just the prefix.
  rows.push_back(PageRow("User ID: " + userID.value_or(""), &UserIDTestMenuObjects));
  rows.push_back(PageRow("Detailed Debug Info", &DetailedInfoTestMenuObjects));
  rows.push_back(PageRow("Alert Window Example", &AlertTestMenuObjects));
  rows.push_back(PageRow("Local Notifications", &LocalNotificationsObjects));
  rows.push_back(PageRow("Memory", &MemoryObjects));
  rows.push_back(PageRow("Crash Reporting", &CrashTestMenuObjects));
  rows.push_back(PageRow("Parameter Examples", &ParameterObjects));
  // Not a PageRow, because this page is opened by the menu manager's own method and not by passing
  // a list of rows to ShowTestMenu.
  rows.emplace_back("Quaywright", [] {
    if (AppMenuManager* menus = Menus()) menus->ShowQuaywrightMenu();
  });
  rows.push_back(PageRow("Localization", &LocalizationTestMenuObjects));
  rows.push_back(PageRow("Data Logging", &DataLoggingMenuObjects));
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::DetailedInfoTestMenuObjects() {
  const std::string hash = Quillbrook::Util::GitUtil::GitHash();
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Orvel App: " + Orvel::OrvelConfigs::AppId().value_or(""), nullptr);
  rows.emplace_back("Orvel Version: " + Orvel::OrvelConfigs::ServerVersion().value_or(""), nullptr);
  rows.emplace_back("Device Model: " + Engine::Application::DeviceModel(), nullptr);
  // At most eight characters are shown: a 40-character hash is cut to its first 8, and a shorter
  // or empty one appears whole.
  rows.emplace_back("GitHash: " + hash.substr(0, std::min<size_t>(8, hash.size())), nullptr);
  rows.emplace_back(Engine::Application::Identifier(), nullptr);
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::AlertTestMenuObjects() {
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Alert Pop up", [] {
    if (AppMenuManager* menus = Menus()) {
      // The callbacks do nothing but write to the log, so the log is where to see that a button's
      // callback ran.
      menus->ShowAlertMessage("the title", "this is a message to the user",
                              [] { Engine::Log::Info("Confirm Pressed"); });
    }
  });
  rows.emplace_back("Question Pop up", [] {
    if (AppMenuManager* menus = Menus()) {
      menus->ShowAlertConfirmDecline(
          "the title", "this is a message to the user", [] { Engine::Log::Info("Confirm Pressed"); },
          [] { Engine::Log::Info("Decline Pressed"); });
    }
  });
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::CrashTestMenuObjects() {
  using namespace Quillbrook::Reporting;
  // Pairs a label with a plain function, so adding a trigger takes one line here. The Android
  // entries are listed whatever the platform is, since nothing in this function filters them.
  const std::pair<const char*, void (*)()> triggers[] = {
      {"InvokeLogError", &CrashUtil::InvokeLogError},
      {"InvokeEngineOutOfMemory", &CrashUtil::InvokeEngineOutOfMemory},
      {"InvokeNullReferenceException", &CrashUtil::InvokeNullReferenceException},
      {"InvokeBoundsException", &CrashUtil::InvokeBoundsException},
      {"InvokeThrowException", &CrashUtil::InvokeThrowException},
      {"InvokeCrashReportNotify", &CrashUtil::InvokeCrashReportNotify},
      {"InvokeCrashReportBreadcrumbCrumbA", &CrashUtil::InvokeCrashReportBreadcrumbCrumbA},
      {"InvokeCrashReportBreadcrumbB", &CrashUtil::InvokeCrashReportBreadcrumbB},
      {"InvokeCrashReportBreadcrumbCWithParams", &CrashUtil::InvokeCrashReportBreadcrumbCWithParams},
      {"Android: InvokeC++NullDereference", &CrashUtilAndroid::InvokeCPlusPlusNullDereference},
      {"Android: InvokeC++Exception", &CrashUtilAndroid::InvokeCPlusPlusException},
      {"Android: InvokeJavaOutOfBounds", &CrashUtilAndroid::InvokeJavaOutOfBounds},
      {"Android: InvokeJavaANR", &CrashUtilAndroid::InvokeJavaANR},
  };
  std::vector<TestMenuObject> rows;
  // Given as a function, unlike the status rows of the main page, so the row follows the
  // launcher's state while the page stays open.
  rows.emplace_back(
      [] { return Engine::Format("CrashReport Enabled: {0}", CrashReportLauncher::CrashReportEnabled()); }, nullptr);
  // The row makes its own string from the name and stores the function pointer, so nothing refers
  // to the local table after this function returns.
  for (const auto& [name, trigger] : triggers)
    rows.emplace_back(name, trigger);
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::MemoryObjects() {
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Unload Unused Resources", [] { Engine::Templates::ReleaseUnused(); });
  rows.emplace_back("ClearMenuUnusedResourceCache", [] {
    if (AppMenuManager* menus = Menus()) menus->ClearMenuUnusedResourceCache();
  });
  // The allocator gives back what it holds free before the figure is read, as a collection would.
  rows.emplace_back(
      [] {
        // This label has a side effect: freeing happens every time the text is asked for, which is
        // on each GUI pass while the page is open. Rows are drawn in order, so the two figures
        // below are read after the release of the same pass.
        MemoryFigures::ReleaseFree();
        return Engine::Format("Memory In Use After Collection: {0}", MemoryFigures::Now().allocatedBytes);
      },
      nullptr);
  // The labels and the fields behind them are named differently: this row reads residentBytes and
  // the next heapBytes, while allocatedBytes is the figure in the row above. Each row takes its
  // own reading, so the three need not describe exactly the same moment.
  rows.emplace_back([] { return Engine::Format("TotalAllocatedMemory: {0}", MemoryFigures::Now().residentBytes); },
                    nullptr);
  rows.emplace_back([] { return Engine::Format("ManagedHeapSize: {0}", MemoryFigures::Now().heapBytes); }, nullptr);
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::LocalizationTestMenuObjects() {
  using Quillbrook::Localization::ILocalizationManager;
  // Instance is reached only after the existence check, so the page can be built without an app.
  // The lambdas below copy this shared pointer and so keep the manager alive for as long as the
  // rows exist.
  const std::shared_ptr<ILocalizationManager> manager =
      AppInterface::DoesInstanceExist() ? AppInterface::Instance().LocalizationManager : nullptr;
  std::vector<TestMenuObject> rows;
  rows.emplace_back(
      [manager] {
        // Both a missing manager and a missing active locale end in blank text after the label.
        // The locale is asked for at each drawing, so pressing one of the locale rows below is
        // reflected here without reopening the page.
        const auto locale = manager ? manager->ActiveLocale() : nullptr;
        return Engine::Format("Current Locale: {0}", locale ? locale->ToString() : std::string());
      },
      nullptr);
  // A sample lookup that is repeated at each drawing and not stored, so that it can follow a
  // change of locale made on this same page.
  rows.emplace_back([] { return Quillbrook::Localization::StringExtensions::GetLocalizedString("Hello World!"); },
                    nullptr);
  // Without a manager the page keeps its two informational rows and offers no locale to switch to.
  if (!manager) return rows;
  // The list of locales is read once, while the page is built. Each action captures its own copy
  // of the loop's pointer, since the loop variable is gone by the time the button is pressed.
  for (const auto& locale : manager->GetSupportedLocales())
    rows.emplace_back(locale->LocaleName(), [manager, locale] { manager->SetActiveLocale(locale); });
  return rows;
}

// Makes no call to the notifications manager. It only adds a completion time ten seconds ahead to
// GrivvelEggCompletionTimes and explains the next step to the user. Presses add up: three presses
// leave three more times in the list. The time is stored before the menus are looked for, so it is
// recorded even if no message can be shown.
void TestMenuObjectsFactory::ScheduleNotification() {
  constexpr int seconds = 10;
  GrivvelEggCompletionTimes.push_back(Engine::Clock::Now() + std::chrono::seconds(seconds));
  if (AppMenuManager* menus = Menus()) {
    menus->ShowAlertMessage(
        "",
        Engine::Format("A \"game event\" has begun that will take {0}s to complete. Background the app to see it.",
                       seconds) +
            " Note that notifications may be removed by the rate limitation rules in NotificationsManager. All "
            "pending notifications will be cleared on foregrounding.",
        nullptr);
  }
}

std::vector<TestMenuObject> TestMenuObjectsFactory::LocalNotificationsObjects() {
  AppInterface* services = AppInterface::TryInstance();
  using Quillbrook::Util::NotificationsManager;
  const Engine::Ref<NotificationsManager> notifications = services ? services->NotificationsManager : nullptr;
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Ask For Notification Permission",
                    [notifications] { notifications->RequestDeviceAuthorization(nullptr); });
  rows.emplace_back(
      [notifications] {
        // Without a manager the label stops at the colon, with no status after it. The status is
        // read again at each drawing, so an answer to the permission request can appear while the
        // page is open.
        if (!notifications) return std::string("GetDeviceAuthorizationStatus:");
        return Engine::Format("GetDeviceAuthorizationStatus:{0}", notifications->GetDeviceAuthorizationStatus());
      },
      nullptr);
  rows.emplace_back("Schedule Notification", [] { ScheduleNotification(); });
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::UserIDTestMenuObjects() {
  using namespace Quillbrook::Core::UserID;
  AppInterface* services = AppInterface::TryInstance();
  const std::shared_ptr<UserIDService> accounts = services ? services->UserIDService : nullptr;
  // From here on the service is known to exist, so the rows below use it unchecked. The main page
  // treats the same absence more mildly and shows an empty id, because it has other rows worth
  // showing.
  if (!accounts) throw Engine::InvalidOperation("The user-id page needs the account service.");
  std::vector<TestMenuObject> rows;
  // The identifiers are read once as the page is built, and the optional ones turn into blank text
  // when absent. After the session token is invalidated from this page, the rows still show the
  // earlier values until it is reopened.
  rows.emplace_back("User ID: " + accounts->UserID(true).value_or(""), nullptr);
  rows.emplace_back(Engine::Format("Login Type: {0}", accounts->LoginType()), nullptr);
  rows.emplace_back("Ad ID: " + UserIDUtil::AdvertiserIdentifier().value_or(""), nullptr);
  rows.emplace_back("Vendor ID: " + UserIDUtil::VendorIdentifier().value_or(""), nullptr);
  rows.emplace_back("AttributionId: TBD", nullptr);
  rows.emplace_back("Temporary ID: " + accounts->TemporaryID(), nullptr);
  rows.emplace_back("Delete User Identifiers & Quit", [] { DeleteLocalIdentifiersAndQuit(); });
  // The press does not wait for the logout to finish; its outcome is reported later by the alert
  // inside Logout.
  rows.emplace_back("Invalidate Session Token", [] { Logout(); });
  return rows;
}

// The order matters: once the quit has been requested, the process may end before any later
// statement runs, so the identifiers are deleted first.
void TestMenuObjectsFactory::DeleteLocalIdentifiersAndQuit() {
  Quillbrook::Core::UserID::UserIDService::DebugDeleteLocalIdentifiers();
  Quillbrook::Util::LifeCycleManagerExtension::QuitApplication(&Quillbrook::Util::LifeCycleManager::Instance());
}

// The local shared pointer is part of the coroutine's state, so the account service stays alive
// across the wait even if the app lets go of it. The alert appears only when the logout reports
// success; a false result shows nothing.
Engine::Task<void> TestMenuObjectsFactory::Logout() {
  const std::shared_ptr<Quillbrook::Core::UserID::UserIDService> accounts = AppInterface::Instance().UserIDService;
  if (!accounts) throw Engine::InvalidOperation("Logging out needs the account service.");
  if (co_await accounts->LogoutAsync()) ShowAlert("Logout", "Success");
}

std::vector<TestMenuObject> TestMenuObjectsFactory::DataLoggingMenuObjects() {
  using Quillbrook::Reporting::Logging::LoggingManager;
  AppInterface* services = AppInterface::TryInstance();
  const std::shared_ptr<DataLoggingManager> dataLogging = services ? services->DataLoggingManager : nullptr;
  if (!dataLogging) throw Engine::InvalidOperation("The data-logging page needs the analytics service.");
  // The page keeps the service that owns the logger, so that the logger lives as long as the page.
  LoggingManager* logger = &dataLogging->LoggingManager();
  // Makes a label for one counter from a pattern and a pointer to the counter's member: "# sent:
  // {0}" reads "# sent: 12" when the count is 12. The pattern is kept as a bare pointer, so it
  // must be a string literal or live as long. The dataLogging capture looks unused, but it is what
  // keeps logger valid, so a new row that uses logger has to capture it too.
  const auto counter = [dataLogging,
                        logger](const char* pattern,
                                std::atomic<int32_t> Quillbrook::Reporting::Logging::LoggingCounters::* member) {
    return TestMenuObject(
        [dataLogging, logger, pattern, member] {
          // Relaxed order is enough because each counter is displayed by itself and no other data
          // is read on the strength of it. The counts of neighbouring rows may therefore come from
          // slightly different moments.
          return Engine::Format(fmt::runtime(pattern), (logger->Counters().*member).load(std::memory_order_relaxed));
        },
        nullptr);
  };
  using Counters = Quillbrook::Reporting::Logging::LoggingCounters;

  std::vector<TestMenuObject> rows;
  rows.emplace_back(
      [dataLogging, logger] {
        return std::string("Sending to server is ") + (logger->SendingEnabled() ? "ON" : "OFF");
      },
      nullptr);
  // Names what a press would do, so it is the opposite of the state in the row above: while
  // sending is ON it reads "Turn sending OFF". Label and action each read the current state, so
  // the button can be pressed repeatedly.
  rows.emplace_back(
      [dataLogging, logger] { return std::string("Turn sending ") + (logger->SendingEnabled() ? "OFF" : "ON"); },
      [dataLogging, logger] { logger->SetSendingEnabled(!logger->SendingEnabled()); });
  rows.push_back(counter("# persisted: {0}", &Counters::NumPersistedSingleEvents));
  rows.push_back(counter("# batches persisted: {0}", &Counters::NumPersistedBatchedEvents));
  rows.push_back(counter("# sent: {0}", &Counters::NumSentSingleEvents));
  rows.push_back(counter("# batches sent: {0}", &Counters::NumSentBatches));
  rows.push_back(counter("# errored: {0}", &Counters::NumDroppedSingleEventsDueToServerError));
  rows.push_back(counter("# obsolete: {0}", &Counters::NumDroppedObsoleteSingleEvents));
  // The batching limits come from static functions, so these four rows need neither the logger nor
  // the service captured.
  rows.emplace_back(
      [] { return Engine::Format("min events before batching: {0}", LoggingManager::MinEventsBeforeBatching()); },
      nullptr);
  rows.emplace_back(
      [] { return Engine::Format("max events before batching: {0}", LoggingManager::MaxEventsBeforeBatching()); },
      nullptr);
  // Dividing by a floating-point 1000.0 keeps the fraction: 1500 ms is shown as 1.5s, where
  // whole-number division would give 1.
  rows.emplace_back(
      [] { return Engine::Format("min time before batching: {0}s", LoggingManager::MinBatchTimeMs() / 1000.0); },
      nullptr);
  rows.emplace_back(
      [] { return Engine::Format("max time before batching: {0}s", LoggingManager::MaxBatchTimeMs() / 1000.0); },
      nullptr);
  rows.push_back(counter("# forced batchings: {0}", &Counters::NumForcedBatchings));
  rows.push_back(counter("# network retries: {0}", &Counters::NumNetworkRetries));
  rows.push_back(counter("# worker thread wake-ups: {0}", &Counters::NumWorkerThreadWakeUps));
  rows.push_back(counter("# main thread task starts: {0}", &Counters::NumMainThreadTaskStarts));
  // Goes through the checked accessor at the press and not through the captured service, so it
  // logs to whichever service the app then holds and throws if there is none.
  rows.emplace_back("Log 1 event", [] { DataLogging().LogExampleCustomEvent("ostrich"); });
  constexpr int eventCount = 10;
  rows.emplace_back(Engine::Format("Log {0} events", eventCount), [] {
    // Makes ten separate calls, one per event, under a different name from the single event above,
    // so the two buttons can be told apart in the logged data.
    for (int i = 0; i < eventCount; ++i)
      DataLogging().LogExampleCustomEvent("chicken");
  });
  rows.emplace_back("Send all now", [dataLogging, logger] { logger->SendAllNow(); });
  rows.emplace_back([dataLogging, logger] { return "User ID: " + logger->GetCurrentUserID(); }, nullptr);
  rows.emplace_back(
      [dataLogging, logger] {
        // The call needs somewhere to write a permanent id, but only its yes-or-no result is shown
        // and the id is discarded.
        std::optional<std::string> permanent;
        return std::string("User ID temporary? ") +
               (logger->IsTemporaryUserID(logger->GetCurrentUserID(), permanent) ? "Yes" : "No");
      },
      nullptr);
  rows.emplace_back([dataLogging, logger] { return "game language: " + logger->GetGameLanguageCode(); }, nullptr);
  // The first-run time is taken as whole seconds since the clock's epoch and then written in local
  // time. It is formatted once, while the page is built.
  const Engine::Clock::TimePoint installed{std::chrono::seconds(LoggingManager::GetFirstRunTime())};
  rows.emplace_back(Engine::Format("Install Date: {0}", Engine::Clock::FormatLocal(installed, "%Y-%m-%d %H:%M:%S")),
                    nullptr);
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::QuaywrightMenuObjects() {
  using namespace Quillbrook::Core::Quaywright;
  AppInterface* services = AppInterface::TryInstance();
  const std::string moduleVersion = services && services->Config ? services->Config->QWModuleVersion : std::string();
  // Asks for the store each time a count is drawn and does not capture it, so the page holds no
  // ownership and shows a store that is set up or replaced after the page was built. The counts
  // read 0 while there is none.
  const auto dataManager = [] {
    AppInterface* services = AppInterface::TryInstance();
    return services ? services->DataManager : nullptr;
  };

  std::vector<TestMenuObject> rows;
  rows.emplace_back("Orvel App: " + Orvel::OrvelConfigs::AppId().value_or(""), nullptr);
  rows.emplace_back("Orvel Version: " + Orvel::OrvelConfigs::ServerVersion().value_or(""), nullptr);
  rows.emplace_back(QWConfigs::UseServer() ? "QW Online" : "QW Offline", nullptr);
  rows.emplace_back("QW Server Target: " + moduleVersion, nullptr);
  rows.emplace_back(
      [dataManager] {
        const auto store = dataManager();
        return Engine::Format("QW Batched Action Count: {0}", store ? store->BatchedActionsCount() : 0);
      },
      nullptr);
  rows.emplace_back(
      [dataManager] {
        const auto store = dataManager();
        return Engine::Format("QW Action Queue Count: {0}", store ? store->QueuedActionsCount() : 0);
      },
      nullptr);
  rows.emplace_back([] { return Engine::Format("Player:Inventory:Riflemen {0}", InventoryCount("rifleman")); },
                    nullptr);
  // Throws when the inventory manager is missing, although the count above shows 0 in that case.
  // After a successful press, that count is read again at the next drawing.
  rows.emplace_back("Player:AddItems:rifleman", [] { Inventory().AddItems("rifleman", 1); });
  const std::pair<const char*, const char*> letters[] = {
      {"Player:Inventory:a {0}", "a"}, {"Player:Inventory:b {0}", "b"}, {"Player:Inventory:c {0}", "c"}};
  // Copies the two pointers into the row. They point to string literals, which last for the whole
  // program, so they outlive the local table. With three of item "a", the first row reads
  // "Player:Inventory:a 3".
  for (const auto& [pattern, key] : letters)
    rows.emplace_back([pattern, key] { return Engine::Format(fmt::runtime(pattern), InventoryCount(key)); }, nullptr);
  rows.emplace_back("Player:AddRandomReward", [] { Inventory().AddRandomReward(1); });
  rows.emplace_back(
      [] {
        const auto* profile = CurrentProfile();
        // The parentheses are needed because + binds more tightly than the conditional operator.
        // Without a manager or a profile, only the prefix is shown; the level row below works the
        // same way.
        return "PName " + (profile && *profile ? (*profile)->DisplayName : std::string());
      },
      nullptr);
  rows.emplace_back("Player:ChangeName", [] {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch());
    // The remainder keeps the name within 0 to 99998, without padding: a clock of 1700000000000 ms
    // gives "170". Values come round again after 99,999 ms, so names differ between presses but
    // are not unique.
    ProfileManager().ChangeName(std::to_string(now.count() % 99999));
  });
  rows.emplace_back(
      [] {
        const auto* profile = CurrentProfile();
        return "Player:Profile:Level " + (profile && *profile ? std::to_string((*profile)->Level) : std::string());
      },
      nullptr);
  rows.emplace_back("Player:LevelUp", [] { ProfileManager().LevelUp(); });
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::ParameterObjects() {
  using namespace ZunderParameters;
  using Quillbrook::Core::Parameters::IParameterManager;
  AppInterface* services = AppInterface::TryInstance();
  const std::shared_ptr<IParameterManager> parameters = services ? services->ParameterManager : nullptr;
  // Checked once for the whole page. Most of the actions below capture this pointer, so they can
  // use the store without another check and keep it alive while the page exists.
  if (!parameters) throw Engine::InvalidOperation("The parameter page needs the parameter store.");

  std::vector<TestMenuObject> rows;
  rows.emplace_back("GetParameter<Currency>(\"diamond\")", [] {
    // This row looks the store up again at the press instead of using the page's copy. A missing
    // store and a missing currency both become an empty result, and so end in the same exception.
    const std::shared_ptr<IParameterManager> store = AppInterface::Instance().ParameterManager;
    const std::optional<CurrencyInfo> diamond = store ? store->GetParameter<CurrencyInfo>("diamond") : std::nullopt;
    if (!diamond) throw Engine::InvalidOperation("The parameter store has no currency \"diamond\".");
    ShowAlert("Currency: diamond",
              Engine::Format("{0} {1} {2} {3}", CurrencyInfo_Public::LocalizedName(*diamond),
                             CurrencyInfo_Public::InitialAmount(*diamond), CurrencyInfo_Public::Icon(*diamond),
                             CurrencyInfo_Public::ExampleFloat(*diamond)));
  });
  rows.emplace_back("GetParameters<Currency>", [parameters] {
    std::string message;
    // One name per line; a currency without a name contributes an empty line, so the number of
    // lines still equals the number of currencies.
    for (const CurrencyInfo& currency : parameters->GetParameters<CurrencyInfo>())
      message += CurrencyInfo_Public::LocalizedName(currency).value_or("") + "\n";
    ShowAlert("GetParameters<Currency>", message);
  });
  rows.emplace_back("GetKeyValueParameter<CurrencyParameters>", [parameters] {
    // Takes no key, as the record is identified by its type alone. Its absence is an error here,
    // whereas the list rows just show an empty message when there are no records.
    const std::optional<CurrencyParameters> record = parameters->GetKeyValueParameter<CurrencyParameters>();
    if (!record) throw Engine::InvalidOperation("The parameter store has no CurrencyParameters record.");
    ShowAlert("GetKeyValueParameter<CurrencyParameters>",
              Engine::Format("PremiumCurrency: {0}\n ExpediteCostPerHour: {1}",
                             CurrencyParameters_Public::PremiumCurrency(*record),
                             CurrencyParameters_Public::ExpediteCostPerHour(*record)));
  });
  rows.emplace_back("GetParameters<ExampleArrays>", [parameters] {
    using Info = ExampleArraysInfo_Public;
    std::string message;
    for (const ExampleArraysInfo& record : parameters->GetParameters<ExampleArraysInfo>()) {
      message += Info::Identifier(record).value_or("");
      message += "\nShortArray:";
      // The accessors give a length and one element at a time, hence the index loops. Every
      // element is followed by a bar, so 1 and 2 read "1|2|" and an empty array leaves only its
      // heading.
      for (uint32_t i = 0; i < Info::ShortArrayLength(record); ++i)
        message += Engine::Format("{0}|", Info::ShortArray(record, i));
      message += "\nIntArray:";
      for (uint32_t i = 0; i < Info::IntArrayLength(record); ++i)
        message += Engine::Format("{0}|", Info::IntArray(record, i));
      message += "\nLongArray:";
      for (uint32_t i = 0; i < Info::LongArrayLength(record); ++i)
        message += Engine::Format("{0}|", Info::LongArray(record, i));
      message += "\nFloatArray:";
      for (uint32_t i = 0; i < Info::FloatArrayLength(record); ++i)
        message += Engine::Format("{0}|", Info::FloatArray(record, i));
      message += "\nLocalizedMoreNames:";
      // These texts are optional: a missing one still adds its bar, so the position of the others
      // can be counted.
      for (uint32_t i = 0; i < Info::LocalizedMoreNamesLength(record); ++i)
        message += Info::LocalizedMoreNames(record, i).value_or("") + "|";
      message += "\n\n";
    }
    ShowAlert("GetParameters<ExampleArrays>", message);
  });
  rows.emplace_back("GetParameters<ExampleMaps>", [parameters] {
    using Info = ExampleMapsInfo_Public;
    std::string message;
    for (const ExampleMapsInfo& record : parameters->GetParameters<ExampleMapsInfo>()) {
      message += Info::Identifier(record).value_or("");
      message += "\ntIntMapDict:";
      // Entries are written as key, colon, value and bar, such as "7:70|", in whatever order the
      // map yields them.
      for (const auto& [key, value] : Info::IntIntMapDict(record))
        message += Engine::Format("{0}:{1}|", key, value);
      message += "\nStringFloatMapDict:";
      for (const auto& [key, value] : Info::StringFloatMapDict(record))
        message += Engine::Format("{0}:{1}|", key, value);
      message += "\nStringIntMapDict:";
      for (const auto& [key, value] : Info::StringIntMapDict(record))
        message += Engine::Format("{0}:{1}|", key, value);
      message += "\nStringStringMapDict:";
      // Key and value are joined directly here, as both are already strings and need no
      // formatting.
      for (const auto& [key, value] : Info::StringStringMapDict(record))
        message += key + ":" + value + "|";
      message += "\n\n";
    }
    ShowAlert("GetParameters<ExampleMaps>", message);
  });
  rows.emplace_back("GetParameters<ExampleVectors>", [parameters] {
    using Info = ExampleVectorsInfo_Public;
    std::string message;
    for (const ExampleVectorsInfo& record : parameters->GetParameters<ExampleVectorsInfo>()) {
      message += Info::Identifier(record).value_or("");
      message += "\nIntegerVectorExample:" + VectorText(Info::IntegerVectorExample(record));
      message += "\nFloatVectorExample:" + VectorText(Info::FloatVectorExample(record));
      message += "\nArrayIntegerVectorExample:";
      // Vectors contain commas and spaces themselves, so the bar after each one is what separates
      // the elements of the array.
      for (uint32_t i = 0; i < Info::ArrayIntegerVectorExampleLength(record); ++i)
        message += VectorText(Info::ArrayIntegerVectorExample(record, i)) + "|";
      message += "\nArrayFloatVectorExample:";
      for (uint32_t i = 0; i < Info::ArrayFloatVectorExampleLength(record); ++i)
        message += VectorText(Info::ArrayFloatVectorExample(record, i)) + "|";
      message += "\n\n";
    }
    ShowAlert("GetParameters<ExampleVectors>", message);
  });
  return rows;
}
