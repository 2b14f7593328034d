#pragma once

#include "characters/content/saved_character_info.h"
#include "match3/session/match3_manager.h"
#include "meta/player/inventory.h"
#include "meta/player/player_config.h"
#include "meta/tasks/player_task.h"
#include "story/story_player.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DesignSpot;

/// The one model of the town player: currencies, progress of tasks, design spots and looks, tutorials and barks,
/// the last level and story with their states, and the times at which missing lives come back.
class Player {
public:
  explicit Player(const PlayerConfig& config);

  /// The one player, made by the game manager before the save state loads.
  static inline std::unique_ptr<Player> instance;

  // Design spots.
  void UnlockDesignSpot(const std::string& spotID);
  bool IsSpotUnlocked(const std::string& spotID) const;
  /// Stores the choice under the current location id and the spot's id, replacing an earlier one.
  void SaveDesignOptionChoice(const DesignSpot& spot, const std::string& optionID);
  /// The choice for the spot in the location that has started last; none if it has none.
  std::optional<std::string> GetItemIDForSpotInCurrentLocation(const std::string& spotID) const;
  /// The choice for the spot in the first location that has one; "" if none does.
  std::string GetItemIDForSpot(const std::string& spotID) const;

  // Task progress; reading an unknown id stores Ready for it.
  void TouchPlayerTaskProgress(const std::string& taskID);
  PlayerTask::TaskState GetPlayerTaskProgress(const std::string& taskID);
  void SetPlayerTaskProgress(const std::string& taskID, PlayerTask::TaskState state);
  void TouchPlayerTaskSetProgress(const std::string& taskSetID);
  PlayerTaskSet::TaskSetState GetPlayerTaskSetProgress(const std::string& taskSetID);
  void SetPlayerTaskSetProgress(const std::string& taskSetID, PlayerTaskSet::TaskSetState state);

  // Lives.
  bool IsFullOnLives();
  bool CouldAddLives(int toAddLives);
  bool HasEnoughCoinsToRefillLives();
  void RefillLifeAfterTimerComplete();
  void RefillLivesToFull();
  /// Keeps one refill time per missing life; run on every change of "lives".
  void UpdateLifeRefillTimestamps();
  /// The first refill time, or 0 when no life is missing.
  double GetNextLifeRefillTimestamp() const;
  int MaxLives() const { return _maxLives; }

  using SpotChoices = std::map<std::string, std::map<std::string, std::string>>;

  std::vector<double>& LifeRefillTimestamps() { return _lifeRefillTimestamps; }
  void SetLifeRefillTimestamps(std::vector<double> value) { _lifeRefillTimestamps = std::move(value); }
  std::map<std::string, std::vector<std::string>>& UnlockedDesignSpots() { return _unlockedDesignSpots; }
  SpotChoices& DesignSpotItemChoices() { return _designSpotItemChoices; }
  SpotChoices& ClientApparelSpotChoices() { return _clientApparelSpotChoices; }
  std::map<std::string, std::vector<std::string>>& ItemsInLocation() { return _itemsInLocation; }
  std::map<std::string, SavedCharacterInfo>& CharacterStates() { return _characterStates; }
  /// Absent until the save state or the avatar creator supplies it.
  std::optional<std::map<std::string, int>>& AvatarChoices() { return _avatarChoices; }

  Inventory inventory;
  std::string currentLocationID;
  std::string currentClientID;
  std::string firstLaunchStory;
  int currentAnalyticsSessionID = 0;
  bool hasAcceptedToS = false;
  int lastPlayedMatch3Level = 1;
  Match3Manager::LevelState lastPlayedMatch3LevelState = Match3Manager::LevelState::NotStarted;
  std::string lastPlayedStoryScriptName;
  StoryPlayer::StoryState lastPlayedStoryScriptState = StoryPlayer::StoryState::JustStarted;
  std::map<std::string, PlayerTask::TaskState> playerTaskProgress;
  std::map<std::string, PlayerTaskSet::TaskSetState> playerTaskSetProgress;
  std::vector<std::string> CompletedTutorials;
  std::vector<std::string> CompletedBarks;

private:
  std::map<std::string, std::vector<std::string>> _unlockedDesignSpots;
  SpotChoices _designSpotItemChoices;
  SpotChoices _clientApparelSpotChoices;
  std::map<std::string, SavedCharacterInfo> _characterStates;
  std::map<std::string, std::vector<std::string>> _itemsInLocation;
  std::optional<std::map<std::string, int>> _avatarChoices;
  std::vector<double> _lifeRefillTimestamps;
  int _refillTimeInSecPerLife = 0;
  int _maxLives = 0;
  int _coinCostToRefillLives = 0;
};
