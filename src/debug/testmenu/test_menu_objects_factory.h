#pragma once

#include "debug/testmenu/test_menu.h"
#include "engine/core/clock.h"

#include <vector>

/// The pages of the test menu, each a fresh list of rows built when its button is pressed. Fixed rows are the values
/// of that moment; rows with a name function follow their value on every pass.
class TestMenuObjectsFactory {
public:
  /// The times at which a test notification is due; the notifications' set-up schedules them when the app goes to
  /// the background, and empties the list.
  static inline std::vector<Engine::Clock::TimePoint> GrivvelEggCompletionTimes;

  static std::vector<TestMenuObject> DetailedInfoTestMenuObjects();
  static std::vector<TestMenuObject> AlertTestMenuObjects();
  static std::vector<TestMenuObject> MemoryObjects();
  static std::vector<TestMenuObject> LocalizationTestMenuObjects();
  /// Adds a notification due in 10 seconds, and says so in an alert.
  static void ScheduleNotification();
};
