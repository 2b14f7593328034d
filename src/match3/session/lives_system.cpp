/*
 * Runs the lives on a countdown that is held in memory and mirrored in the preferences. While
 * frames run, it steps down once a second and gives a life at zero. After a pause, `CheckLives`
 * works from the stored time instead, granting what was earned meanwhile and starting the
 * countdown again. The balance itself stays in the currency store, and limits and costs come from
 * the manager's configuration.
 */
#include "match3/session/lives_system.h"

#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "match3/board/game_board.h"
#include "match3/level/game_scene.h"
#include "match3/session/coins_system.h"
#include "match3/session/currency_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "platform/notifications/notifications_file.h"

#include <algorithm>

namespace Tessellary::Game::Common {

namespace {

using CurrencyType = CurrencyManager::CurrencyType;
namespace Ticks = Platform::Notifications::NotificationsFile;

// Without a manager this gives a default configuration, so callers need no null check.
const GameConfiguration& Config() {
  static const GameConfiguration none;
  return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->gameConfig : none;
}

/// The stored time of the next life; an absent or unreadable value counts as none.
std::optional<Engine::Clock::TimePoint> StoredNextLifeTime() {
  if (!Engine::Preferences::HasKey(LivesSystem::NextLifeTimeKey)) return std::nullopt;
  const auto ticks = Engine::Text::ParseNumber<int64_t>(Engine::Preferences::GetString(LivesSystem::NextLifeTimeKey));
  if (!ticks) return std::nullopt;
  return Ticks::FromLocalTicks(*ticks);
}

} // namespace

int LivesSystem::Lives() {
  return CurrencyManager::instance().GetCurrency(CurrencyType::Lives);
}

void LivesSystem::StoreNextLifeTime(std::chrono::seconds fromNow) {
  Engine::Preferences::SetString(NextLifeTimeKey, std::to_string(Ticks::ToLocalTicks(Engine::Clock::Now() + fromNow)));
}

void LivesSystem::RemoveLife() {
  const int lives = Lives();
  if (lives >= 1) CurrencyManager::instance().ChangeCurrency(CurrencyType::Lives, true, 1, false);
  // `lives` is the count before the loss: with a maximum of 5, going from 5 to 4 starts a
  // countdown. One already running is left alone, so a further loss does not lengthen the wait.
  if (lives - 1 < Config().maxLives && !runningCountdown) StartCountdown(Config().timeToNextLife);
}

void LivesSystem::AddLife() {
  const int lives = Lives();
  // At the maximum no life is added, but the countdown is still stopped below.
  if (lives + 1 <= Config().maxLives) CurrencyManager::instance().ChangeCurrency(CurrencyType::Lives, false, 1, false);
  if (lives + 1 >= Config().maxLives)
    StopCountdown();
  else if (!runningCountdown)
    StartCountdown(Config().timeToNextLife);
}

void LivesSystem::RefillLives() {
  CurrencyManager::instance().ChangeCurrency(CurrencyType::Lives, false, Config().maxLives - Lives(), false);
  if (PuzzleMatchManager::instance && PuzzleMatchManager::instance->coinsSystem)
    PuzzleMatchManager::instance->coinsSystem->SpendCoins(Config().livesRefillCost);
  StopCountdown();
}

void LivesSystem::StartCountdown(int timeToNextLife) {
  StoreNextLifeTime(std::chrono::seconds(timeToNextLife));
  timeSpan = std::chrono::seconds(timeToNextLife);
  runningCountdown = true;
  onCountdownUpdated(timeSpan, Lives());
}

void LivesSystem::StopCountdown() {
  runningCountdown = false;
  onCountdownFinished(Lives());
}

void LivesSystem::SetTimeToNextLife(int seconds) {
  StoreNextLifeTime(std::chrono::seconds(seconds));
}

void LivesSystem::OnFrame() {
  if (!runningCountdown) return;
  accTime += Engine::Time::DeltaTime();
  if (accTime < 1) return;
  accTime = 0;
  timeSpan -= std::chrono::seconds(1);
  // Written again at every step, so the stored time follows the countdown and is ready if the game
  // is left.
  StoreNextLifeTime(timeSpan);
  onCountdownUpdated(timeSpan, Lives());
  if (timeSpan.count() <= 0) {
    // Must come before `AddLife`, which starts the next countdown only when none is running; the
    // other way round, the wait for the following life would not begin.
    StopCountdown();
    AddLife();
  }
}

void LivesSystem::CheckLives() {
  // The countdown in memory did not advance while the game was away, so it is dropped and rebuilt
  // from the stored time.
  runningCountdown = false;
  const int lives = Lives();
  const int maxLives = Config().maxLives;
  const auto stored = StoredNextLifeTime();
  if (lives >= maxLives || !stored) return;
  const auto now = Engine::Clock::Now();
  if (*stored > now) {
    // Rounded up, so that a remaining 0.4 seconds becomes a countdown of 1 and not 0.
    StartCountdown(static_cast<int>(std::chrono::ceil<std::chrono::seconds>(*stored - now).count()));
    return;
  }
  // At least 1, since it divides below.
  const int perLife = std::max(Config().timeToNextLife, 1);
  const auto elapsed = static_cast<int64_t>(std::chrono::floor<std::chrono::seconds>(now - *stored).count());
  // The extra one is the life that was due at the stored time itself. With 1800 seconds per life
  // and 4000 elapsed, 4000 / 1800 + 1 gives 3 lives.
  const int64_t earned = elapsed / perLife + 1;
  // Capped while still 64 bits wide, so a very long absence cannot overflow the narrower type.
  const int added = static_cast<int>(std::min<int64_t>(earned, maxLives - lives));
  CurrencyManager::instance().ChangeCurrency(CurrencyType::Lives, false, added, false);
  // In that example 400 seconds already count towards the next life, so 1400 remain. The lives are
  // read again here because the change above has raised them.
  if (Lives() < maxLives) StartCountdown(perLife - static_cast<int>(elapsed % perLife));
  onCountdownFinished(Lives());
}

void LivesSystem::OnPause(bool paused) {
  if (!paused) CheckLives();
}

void LivesSystem::OnQuit() {
  const Engine::Object* object = Engine::FindObject("GameScene");
  const auto* scene = object ? object->GetComponent<Scenes::GameScene>() : nullptr;
  // Quitting in the middle of a level is charged like a loss, if the level scene says that leaving
  // costs a life.
  if (scene && scene->LeavingCostsALife()) RemoveLife();
}

} // namespace Tessellary::Game::Common
