#pragma once

#include "debug/testmenu/test_menu.h"
#include "engine/async/task.h"
#include "engine/core/clock.h"

#include <vector>

/// The pages of the test menu, each a fresh list of rows built when its button is pressed. Fixed rows are the values
/// of that moment; rows with a name function follow their value on every pass.
class TestMenuObjectsFactory {
public:
  /// The times at which a test notification is due; the notifications' set-up schedules them when the app goes to
  /// the background, and empties the list.
  static inline std::vector<Engine::Clock::TimePoint> GrivvelEggCompletionTimes;

  /// Opens the rows as a new page on top of the menu stack.
  static void ShowTestMenu(std::vector<TestMenuObject> list);

  static std::vector<TestMenuObject> MainTestMenuObjects();
  static std::vector<TestMenuObject> DetailedInfoTestMenuObjects();
  static std::vector<TestMenuObject> AlertTestMenuObjects();
  static std::vector<TestMenuObject> CrashTestMenuObjects();
  static std::vector<TestMenuObject> MemoryObjects();
  static std::vector<TestMenuObject> LocalizationTestMenuObjects();
  static std::vector<TestMenuObject> LocalNotificationsObjects();
  static std::vector<TestMenuObject> UserIDTestMenuObjects();
  static std::vector<TestMenuObject> DataLoggingMenuObjects();
  static std::vector<TestMenuObject> QuaywrightMenuObjects();
  static std::vector<TestMenuObject> ParameterObjects();

  /// Forgets the player's identity on this device and quits, so that the next start is a new player.
  static void DeleteLocalIdentifiersAndQuit();
  /// Ends the session on the backend, and says so when it worked.
  static Engine::Task<void> Logout();
  /// Adds a notification due in 10 seconds, and says so in an alert.
  static void ScheduleNotification();
};
