/*
 * Keeps the town player's state and the rules for spending, regaining and timing lives. The
 * constructor subscribes to the inventory's `livesUpdate`, so setting the lives count also brings
 * the list of refill times into line. Design choices are kept by location and then by spot, and
 * task states by id. Changes of lives and cash made by the refills are recorded when a logging
 * manager exists.
 */
#include "meta/player/player.h"

#include "meta/time/time_service_manager.h"
#include "meta/town/location_manager.h"
#include "services/analytics/data_logging_manager.h"
#include "services/analytics/logging_util.h"
#include "shell/app_interface.h"

Player::Player(const PlayerConfig& config) {
  _refillTimeInSecPerLife = config.refillTimeInSecPerLife;
  // One setting gives both the cap and the starting count, so a new player starts with full lives.
  // The cap must be set before `SetLives` below, because the listener computes the missing lives
  // from it.
  _maxLives = config.initialLives;
  _coinCostToRefillLives = config.coinCostToRefillLives;
  lastPlayedMatch3Level = 1;
  // The listener holds `this`, so the player must stay at one address while its inventory can
  // raise events.
  inventory.livesUpdate.Add([this] { UpdateLifeRefillTimestamps(); });
  inventory.SetStars(config.initialStar);
  inventory.SetCash(config.initialCash);
  inventory.SetGems(config.initialGem);
  inventory.SetLives(config.initialLives);
  currentClientID = config.initialClient;
  firstLaunchStory = config.firstLaunchStory;
  currentAnalyticsSessionID = 0;
}

void Player::UnlockDesignSpot(const std::string& spotID) {
  _unlockedDesignSpots[currentLocationID].push_back(spotID);
}

bool Player::IsSpotUnlocked(const std::string& spotID) const {
  const auto spots = _unlockedDesignSpots.find(currentLocationID);
  return spots != _unlockedDesignSpots.end() && std::ranges::find(spots->second, spotID) != spots->second.end();
}

void Player::SaveDesignOptionChoice(const DesignSpot& spot, const std::string& optionID) {
  _designSpotItemChoices[currentLocationID][spot.spotID] = optionID;
}

std::optional<std::string> Player::GetItemIDForSpotInCurrentLocation(const std::string& spotID) const {
  const AppInterface* app = AppInterface::TryInstance();
  // The location comes from the location manager, whereas `SaveDesignOptionChoice` files under
  // `currentLocationID`; a choice is found here when the two ids agree.
  const Location* location = app && app->LocationManager ? app->LocationManager->currentLocation.Get() : nullptr;
  if (!location) return std::nullopt;
  const auto choices = _designSpotItemChoices.find(location->locationID());
  if (choices == _designSpotItemChoices.end()) return std::nullopt;
  const auto choice = choices->second.find(spotID);
  if (choice == choices->second.end()) return std::nullopt;
  return choice->second;
}

std::string Player::GetItemIDForSpot(const std::string& spotID) const {
  // The map is ordered by location id, so if two locations hold a choice for the spot, the lower
  // id wins.
  for (const auto& [location, choices] : _designSpotItemChoices) {
    if (const auto choice = choices.find(spotID); choice != choices.end()) return choice->second;
  }
  return {};
}

void Player::TouchPlayerTaskProgress(const std::string& taskID) {
  // `try_emplace` leaves a stored state alone, so touching a task already under way does not reset
  // it.
  playerTaskProgress.try_emplace(taskID, PlayerTask::TaskState::Ready);
}

PlayerTask::TaskState Player::GetPlayerTaskProgress(const std::string& taskID) {
  TouchPlayerTaskProgress(taskID);
  return playerTaskProgress.at(taskID);
}

void Player::SetPlayerTaskProgress(const std::string& taskID, PlayerTask::TaskState state) {
  playerTaskProgress[taskID] = state;
}

void Player::TouchPlayerTaskSetProgress(const std::string& taskSetID) {
  playerTaskSetProgress.try_emplace(taskSetID, PlayerTaskSet::TaskSetState::Ready);
}

PlayerTaskSet::TaskSetState Player::GetPlayerTaskSetProgress(const std::string& taskSetID) {
  TouchPlayerTaskSetProgress(taskSetID);
  return playerTaskSetProgress.at(taskSetID);
}

void Player::SetPlayerTaskSetProgress(const std::string& taskSetID, PlayerTaskSet::TaskSetState state) {
  playerTaskSetProgress[taskSetID] = state;
}

bool Player::IsFullOnLives() {
  return inventory.Lives() >= _maxLives;
}

bool Player::CouldAddLives(int toAddLives) {
  return inventory.Lives() + toAddLives <= _maxLives;
}

bool Player::HasEnoughCoinsToRefillLives() {
  return inventory.CanAfford("cash", _coinCostToRefillLives);
}

namespace {

DataLoggingManager* Analytics() {
  return AppInterface::DoesInstanceExist() ? AppInterface::Instance().DataLoggingManager.get() : nullptr;
}

} // namespace

void Player::RefillLifeAfterTimerComplete() {
  // The new life reaches `UpdateLifeRefillTimestamps` through `livesUpdate`. With a cap of 5, 3
  // lives and times 2800 and 4600, the fourth life leaves one missing, so 2800 is dropped and 4600
  // stays.
  inventory.AddCurrency("lives", 1);
  if (DataLoggingManager* analytics = Analytics()) {
    analytics->RecordCurrencyChangeEvent("lives", 1, LoggingUtil::CreateContextForFreeLivesRefill(),
                                         LoggingUtil::FREE_LIVES_REFILL, LoggingUtil::REWARD);
  }
}

// Callers must check `HasEnoughCoinsToRefillLives` first: the cash count has no floor and would go
// below 0.
void Player::RefillLivesToFull() {
  inventory.ConsumeCurrency("cash", _coinCostToRefillLives);
  DataLoggingManager* analytics = Analytics();
  const std::string context = LoggingUtil::CreateContextForCoinLivesRefill();
  if (analytics) {
    analytics->RecordCurrencyChangeEvent("cash", _coinCostToRefillLives, context, LoggingUtil::PURCHASED_LIVES,
                                         LoggingUtil::SPEND);
  }
  // Taken before `SetLives`, after which the difference would be 0; with 2 lives of 5 the recorded
  // gain is 3.
  const int gained = _maxLives - inventory.Lives();
  inventory.SetLives(_maxLives);
  if (analytics) {
    analytics->RecordCurrencyChangeEvent("lives", gained, context, LoggingUtil::PURCHASED_LIVES, LoggingUtil::REWARD);
  }
}

void Player::UpdateLifeRefillTimestamps() {
  if (!AppInterface::DoesInstanceExist() || !AppInterface::Instance().TimeServiceManager) return;
  const int missing = _maxLives - inventory.Lives();
  const int count = static_cast<int>(_lifeRefillTimestamps.size());
  if (count < missing) {
    for (int added = count; added < missing; ++added) {
      // Refills run one after another: a new time follows the last in the list, and an empty list
      // starts from now. With 3 of 5 lives, 1800 s per life and a current time of 1000, the list
      // becomes 2800, 4600.
      const double after = _lifeRefillTimestamps.empty() ? AppInterface::Instance().TimeServiceManager->Timestamp()
                                                         : _lifeRefillTimestamps.back();
      _lifeRefillTimestamps.push_back(after + _refillTimeInSecPerLife);
    }
  } else if (count > missing) {
    // Times are removed from the front, the next due first. `SetLives` can exceed the cap: 7 of 5
    // makes `missing` -2, and raising that to 0 keeps the erase from running past the end of the
    // list.
    _lifeRefillTimestamps.erase(_lifeRefillTimestamps.begin(),
                                _lifeRefillTimestamps.begin() + (count - std::max(missing, 0)));
  }
}

double Player::GetNextLifeRefillTimestamp() const {
  return _lifeRefillTimestamps.empty() ? 0 : _lifeRefillTimestamps.front();
}
