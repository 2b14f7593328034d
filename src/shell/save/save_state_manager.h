#pragma once

#include "characters/content/saved_character_codec.h"
#include "engine/core/event.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/scene/type.h"
#include "match3/session/match3_manager.h"
#include "meta/tasks/player_task.h"
#include "story/story_player.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The player's progress in one JSON file, "gameState.dat": loaded once at start-up into the player model, written
/// again once a second after that and when the application quits, wiped when the app's version changes.
class SaveStateManager : public Engine::Component {
public:
  static void Describe(Engine::Type<SaveStateManager>& type) { type.Field("country", &SaveStateManager::country); }

  /// The file's record, its keys in this order.
  struct SaveState {
    static void Describe(Engine::Fields<SaveState>& fields);
    /// The record of a file's text. Throws `Engine::FormatError` naming `source` and the place.
    static SaveState Read(std::string_view text, const std::string& source);

    std::string gameVersion;
    std::optional<std::string> country;
    int session = 0;
    int cash = 0;
    int lives = 0;
    int stars = 0;
    int gems = 0;
    std::string currentLocationID;
    std::string currentClientID;
    bool hasFinishedOnboarding = false;
    bool hasFinishedAvatarSelection = false;
    int currentAnalyticsSessionID = 0;
    bool hasAcceptedToS = false;
    int lastPlayedMatch3Level = 0;
    Match3Manager::LevelState lastPlayedMatch3LevelState = Match3Manager::LevelState::NotStarted;
    std::string lastPlayedStoryScriptName;
    StoryPlayer::StoryState lastPlayedStoryScriptState = StoryPlayer::StoryState::JustStarted;
    std::map<std::string, PlayerTask::TaskState> playerTaskProgress;
    std::map<std::string, std::vector<std::string>> unlockedDesignSpots;
    std::map<std::string, std::map<std::string, std::string>> designSpotItemChoices;
    std::map<std::string, std::map<std::string, std::string>> clientApparelSpotChoices;
    std::map<std::string, SavedCharacterInfo> characterStates;
    std::map<std::string, std::vector<std::string>> itemsInLocation;
    std::map<std::string, int> avatarChoices;
    std::vector<std::string> completedTutorials;
    std::vector<std::string> completedBarks;
    std::vector<double> lifeRefillTimestamps;
  };

  static inline Engine::Ref<SaveStateManager> instance;
  static constexpr float secondsPerSave = 1;

  void LoadGame();
  /// Writes the file from the live state; logs "Too early to save!" before the first load.
  void Save();
  void ClearGameState();
  void RegisterSession() { ++session; }
  bool isFirstSession() const { return session == 1; }
  void FinishOnboarding();
  void FinishAvatarSelection() { hasFinishedAvatarSelection = true; }
  bool shouldShowOnboardingBehavior() const { return !hasFinishedOnboarding; }
  bool IsLoaded() const { return isLoaded; }

  Engine::Event<> loadStateComplete;
  static inline Engine::Event<> OnboardingFinished;

  std::optional<std::string> country;
  int session = 0;
  bool hasFinishedOnboarding = false;
  bool hasFinishedAvatarSelection = false;
  float secondsUntilSave = 0;

protected:
  void OnCreate() override;
  void OnFixedStep() override;
  void OnQuit() override;

private:
  const std::filesystem::path& GameStatePath();
  Engine::Routine Loading();
  Engine::Routine LoadReturningPlayer();
  Engine::Routine LoadNewPlayer();
  /// Reads the file into the live state. An existing file that cannot be read or parsed is moved aside and the
  /// player starts anew, unless `recover` is false (the new player's own read).
  Engine::Routine LoadFile(bool recover = true);
  void Apply(const SaveState& state);
  SaveState Build() const;

  bool isLoaded = false;
  /// A failed autosave is reported once, until a save succeeds again: each error line also becomes a crash report.
  bool saveFailing = false;
  std::filesystem::path _gameStatePath;
  /// The text of the last save and the file that it made.
  struct Written {
    std::string text;
    Engine::Files::Stamp stamp;
  };
  std::optional<Written> lastWritten;
};
