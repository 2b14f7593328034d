#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/scene/type.h"

/// The game's clock: Unix seconds corrected by a server offset and a debug offset, and a tick once a second that
/// brings back a life when its time has come.
class TimeServiceManager : public Engine::Component {
public:
  static void Describe(Engine::Type<TimeServiceManager>&) {}

  /// Marks the time as synced, with no offset; it asks no server.
  Engine::Task<> CalculateServerOffset();
  /// Logs an error before the time is synced, and answers all the same.
  double Timestamp() const;
  double TimeRemainingInSecondsUntilNextRefill() const;
  void UpdateTimeRemainingUntilNextRefill();
  /// Moves the clock forward, outside production.
  void AddDebugCheatTime(int minutes);

  Engine::Event<> TimerUpdated;

protected:
  void OnStart() override;

private:
  double _serverOffset = 0;
  double _timeCheatOffset = 0;
  bool _isTimeSynced = false;
};
