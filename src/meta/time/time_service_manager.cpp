/*
 * Adds a server offset and a debug offset to the system clock, and uses the sum to count down to
 * the next life. OnStart begins a repeating tick, which first raises TimerUpdated and then grants
 * a life once the remaining time is zero or less.
 */
#include "meta/time/time_service_manager.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "meta/player/player.h"
#include "meta/time/time_utility.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"

Engine::Task<> TimeServiceManager::CalculateServerOffset() {
  _serverOffset = 0;
  _isTimeSynced = true;
  co_return;
}

double TimeServiceManager::Timestamp() const {
  if (!_isTimeSynced) Engine::Log::Error("A call to timestamp was made before time was synced.");
  return _serverOffset + double(TimeUtility::TotalSecondsSinceEpoch(Engine::Clock::Now())) + _timeCheatOffset;
}

double TimeServiceManager::TimeRemainingInSecondsUntilNextRefill() const {
  return Player::instance->GetNextLifeRefillTimestamp() - Timestamp();
}

void TimeServiceManager::UpdateTimeRemainingUntilNextRefill() {
  Player& player = *Player::instance;
  // Handlers of TimerUpdated may fill the lives, so fullness is read again before a life is
  // granted.
  if (!player.IsFullOnLives()) TimerUpdated();
  if (!player.IsFullOnLives() && TimeRemainingInSecondsUntilNextRefill() <= 0) player.RefillLifeAfterTimerComplete();
}

void TimeServiceManager::AddDebugCheatTime(int minutes) {
  const auto& config = AppInterface::Instance().Config;
  if (config && config->IsProduction()) return;
  // Calls add up: 5 and then 10 minutes put the clock 900 seconds ahead.
  _timeCheatOffset += minutes * 60.0;
}

void TimeServiceManager::OnStart() {
  Repeat([this] { UpdateTimeRemainingUntilNextRefill(); }, 1, 1);
}
