/*
 * Moves the player's progress between the live Player model and one JSON file. LoadGame starts a
 * routine that reads the file or sets up a new player, then raises loadStateComplete and starts
 * the countdown that OnFixedStep runs down to each autosave. Apply copies a record that was read
 * into the model, and Build makes a record from it for Save. The isLoaded flag guards the file:
 * Save writes nothing while it is false, so values from before the load cannot replace saved
 * progress. Player::instance must be set before a load or a save.
 */
#include "shell/save/save_state_manager.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/scene/time.h"
#include "meta/player/player.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"

#include <utility>

// A new saved value needs its place in this list, in Build and in Apply; left out of one of them,
// it does not survive a restart.
void SaveStateManager::SaveState::Describe(Engine::Fields<SaveState>& fields) {
  fields.Field("gameVersion", &SaveState::gameVersion)
      .Field("country", &SaveState::country)
      .Field("session", &SaveState::session)
      .Field("cash", &SaveState::cash)
      .Field("lives", &SaveState::lives)
      .Field("stars", &SaveState::stars)
      .Field("gems", &SaveState::gems)
      .Field("currentLocationID", &SaveState::currentLocationID)
      .Field("currentClientID", &SaveState::currentClientID)
      .Field("hasFinishedOnboarding", &SaveState::hasFinishedOnboarding)
      .Field("hasFinishedAvatarSelection", &SaveState::hasFinishedAvatarSelection)
      .Field("currentAnalyticsSessionID", &SaveState::currentAnalyticsSessionID)
      .Field("hasAcceptedToS", &SaveState::hasAcceptedToS)
      .Field("lastPlayedMatch3Level", &SaveState::lastPlayedMatch3Level)
      .Field("lastPlayedMatch3LevelState", &SaveState::lastPlayedMatch3LevelState)
      .Field("lastPlayedStoryScriptName", &SaveState::lastPlayedStoryScriptName)
      .Field("lastPlayedStoryScriptState", &SaveState::lastPlayedStoryScriptState)
      .Field("playerTaskProgress", &SaveState::playerTaskProgress)
      .Field("unlockedDesignSpots", &SaveState::unlockedDesignSpots)
      .Field("designSpotItemChoices", &SaveState::designSpotItemChoices)
      .Field("clientApparelSpotChoices", &SaveState::clientApparelSpotChoices)
      .Field("characterStates", &SaveState::characterStates)
      .Field("itemsInLocation", &SaveState::itemsInLocation)
      .Field("avatarChoices", &SaveState::avatarChoices)
      .Field("completedTutorials", &SaveState::completedTutorials)
      .Field("completedBarks", &SaveState::completedBarks)
      .Field("lifeRefillTimestamps", &SaveState::lifeRefillTimestamps);
}

// Starts from a record with its default values and catches nothing: LoadFile turns a throw into
// its handling of a damaged file.
SaveStateManager::SaveState SaveStateManager::SaveState::Read(std::string_view text, const std::string& source) {
  SaveState state;
  Engine::LoadContext context(source, Engine::LoadContext::Strictness::Lenient);
  Engine::Codec<SaveState>::Read(Engine::ParseJson(text), state, context);
  return state;
}

void SaveStateManager::OnCreate() {
  instance = this;
  isLoaded = false;
}

// The path is put together on the first call and kept, which is why this method is not const.
const std::filesystem::path& SaveStateManager::GameStatePath() {
  if (_gameStatePath.empty()) _gameStatePath = Engine::Application::DataPath() / "gameState.dat";
  return _gameStatePath;
}

// Returns while the load is still running. Code that needs the whole state waits for
// loadStateComplete, because isLoaded turns true earlier, before a new player's starting values
// are set.
void SaveStateManager::LoadGame() {
  StartRoutine(Loading());
}

Engine::Routine SaveStateManager::Loading() {
  std::error_code failure;
  // With an error code the check does not throw; a failed check counts as no file and leads to a
  // new player.
  if (std::filesystem::exists(GameStatePath(), failure)) {
    co_await LoadReturningPlayer();
  } else {
    co_await LoadNewPlayer();
  }
  loadStateComplete();
  // Until this line the countdown stands at 0, which OnFixedStep takes as switched off, so no
  // autosave falls into the load.
  secondsUntilSave = secondsPerSave;
}

Engine::Routine SaveStateManager::LoadReturningPlayer() {
  Engine::Log::Info("Try Loading Returning Player Save File");
  isLoaded = false;
  co_await LoadFile();
}

// Removes the file first, so anything worth keeping must have been moved away before this is
// called.
Engine::Routine SaveStateManager::LoadNewPlayer() {
  isLoaded = false;
  std::error_code failure;
  if (std::filesystem::exists(GameStatePath(), failure)) {
    Engine::Log::Info("Deleting Old Save File");
    std::filesystem::remove(GameStatePath(), failure);
  }
  // Passing false keeps LoadFile from answering an unreadable file with another call to this
  // routine. With the file gone, it only sets isLoaded.
  co_await LoadFile(false);
  // These follow the read so that they have the last word: isFirstSession is true for a session of
  // 1, and play starts at level 1 with the first launch story.
  session = 1;
  Player& player = *Player::instance;
  player.lastPlayedMatch3Level = 1;
  player.lastPlayedMatch3LevelState = Match3Manager::LevelState::NotStarted;
  player.lastPlayedStoryScriptName = player.firstLaunchStory;
  player.lastPlayedStoryScriptState = StoryPlayer::StoryState::JustStarted;
}

// Ends in one of four ways: no file leaves the model as it is, a damaged file starts a new player
// or is only reported, a record of another app version is wiped, and a matching one is applied.
// Each way leaves isLoaded true, so saving can begin.
Engine::Routine SaveStateManager::LoadFile(bool recover) {
  // Read as a plain file rather than as an address, which a '#' or '%' in the data folder's path would change.
  co_await Engine::NextFrame();
  std::optional<std::string> text;
  std::string damage;
  try {
    text = Engine::Files::Read(GameStatePath());
  } catch (const std::exception& error) {
    // A file that is there but cannot be read would be overwritten by the first autosave.
    damage = error.what();
  }
  // No text and no damage means that there is no file, which is the normal case for a new player.
  if (!text && damage.empty()) {
    isLoaded = true;
    co_return;
  }
  SaveState state;
  if (text) {
    try {
      state = SaveState::Read(*text, GameStatePath().string());
    } catch (const std::exception& error) {
      damage = error.what();
    }
  }
  if (!damage.empty() && !recover) {
    Engine::Log::Error("The saved game cannot be read: {0}", damage);
    isLoaded = true;
    co_return;
  }
  if (!damage.empty()) {
    // A damaged file is kept aside, and the player goes on as a new one rather than waiting for ever.
    Engine::Log::Error("The saved game cannot be read, so it starts anew: {0}", damage);
    // This has to come before LoadNewPlayer, which deletes whatever still lies at the path.
    Engine::Log::Guarded([&] { Engine::Files::MoveAside(GameStatePath()); });
    co_await LoadNewPlayer();
    co_return;
  }
  // The versions must be equal as text: a record from "1.2" is wiped by an app at "1.3", and
  // equally by one at "1.1".
  if (state.gameVersion != Engine::Application::Version()) {
    Engine::Log::Info("Wiping save state to upgrade to new app version.");
    co_await LoadNewPlayer();
    try {
      // The new record is written at once, under the new version. A failure is caught here so that
      // the routine still ends and Loading can raise loadStateComplete.
      Save();
    } catch (const Engine::Error& error) {
      Engine::Log::Error("The game could not be saved: {0}", std::string(error.what()));
    }
    co_return;
  }
  Apply(state);
  Engine::Log::Info("Loaded gameState");
  // The town shows the loaded choices. A location that is not there yet sets up its own spots when it starts.
  const AppInterface* app = AppInterface::TryInstance();
  if (const Location* location = app && app->LocationManager ? app->LocationManager->currentLocation.Get() : nullptr) {
    for (const Engine::Ref<DesignSpot>& spot : location->designSpots) {
      if (spot) spot->InitializeSpot();
    }
  }
}

// Overwrites the model with the record. The session is taken as stored; counting it up is left to
// RegisterSession.
void SaveStateManager::Apply(const SaveState& state) {
  Player& player = *Player::instance;
  player.inventory.SetStars(state.stars);
  player.inventory.SetCash(state.cash);
  player.inventory.SetLives(state.lives);
  player.inventory.SetGems(state.gems);
  player.lastPlayedMatch3Level = state.lastPlayedMatch3Level;
  // A win's rewards go into the inventory with the win. A game that ended before its star had flown has them saved
  // already: the win counts as claimed, or the next entry would play the won level again and pay it twice.
  player.lastPlayedMatch3LevelState = state.lastPlayedMatch3LevelState == Match3Manager::LevelState::Win
                                          ? Match3Manager::LevelState::WinRewardsClaimed
                                          : state.lastPlayedMatch3LevelState;
  player.lastPlayedStoryScriptName = state.lastPlayedStoryScriptName;
  player.lastPlayedStoryScriptState = state.lastPlayedStoryScriptState;
  player.currentLocationID = state.currentLocationID;
  player.currentClientID = state.currentClientID;
  player.playerTaskProgress = state.playerTaskProgress;
  player.UnlockedDesignSpots() = state.unlockedDesignSpots;
  player.DesignSpotItemChoices() = state.designSpotItemChoices;
  player.ClientApparelSpotChoices() = state.clientApparelSpotChoices;
  player.CharacterStates() = state.characterStates;
  player.ItemsInLocation() = state.itemsInLocation;
  player.AvatarChoices() = state.avatarChoices;
  player.CompletedTutorials = state.completedTutorials;
  player.CompletedBarks = state.completedBarks;
  player.SetLifeRefillTimestamps(state.lifeRefillTimestamps);
  player.currentAnalyticsSessionID = state.currentAnalyticsSessionID;
  player.hasAcceptedToS = state.hasAcceptedToS;
  country = state.country;
  session = state.session;
  hasFinishedOnboarding = state.hasFinishedOnboarding;
  isLoaded = true;
  hasFinishedAvatarSelection = state.hasFinishedAvatarSelection;
}

// Reads the live state without changing it. An avatar choice that was never made is stored as an
// empty map.
SaveStateManager::SaveState SaveStateManager::Build() const {
  Player& player = *Player::instance;
  SaveState state;
  state.gameVersion = Engine::Application::Version();
  state.country = country;
  state.session = session;
  state.cash = player.inventory.Cash();
  state.lives = player.inventory.Lives();
  state.stars = player.inventory.Stars();
  state.gems = player.inventory.Gems();
  state.currentLocationID = player.currentLocationID;
  state.currentClientID = player.currentClientID;
  state.hasFinishedOnboarding = hasFinishedOnboarding;
  state.hasFinishedAvatarSelection = hasFinishedAvatarSelection;
  state.currentAnalyticsSessionID = player.currentAnalyticsSessionID;
  state.hasAcceptedToS = player.hasAcceptedToS;
  state.lastPlayedMatch3Level = player.lastPlayedMatch3Level;
  state.lastPlayedMatch3LevelState = player.lastPlayedMatch3LevelState;
  state.lastPlayedStoryScriptName = player.lastPlayedStoryScriptName;
  state.lastPlayedStoryScriptState = player.lastPlayedStoryScriptState;
  state.playerTaskProgress = player.playerTaskProgress;
  state.unlockedDesignSpots = player.UnlockedDesignSpots();
  state.designSpotItemChoices = player.DesignSpotItemChoices();
  state.clientApparelSpotChoices = player.ClientApparelSpotChoices();
  state.characterStates = player.CharacterStates();
  state.itemsInLocation = player.ItemsInLocation();
  state.avatarChoices = player.AvatarChoices().value_or(std::map<std::string, int>{});
  state.completedTutorials = player.CompletedTutorials;
  state.completedBarks = player.CompletedBarks;
  state.lifeRefillTimestamps = player.LifeRefillTimestamps();
  return state;
}

// Throws when the write fails; the callers in this class catch that and log it.
void SaveStateManager::Save() {
  if (!isLoaded) {
    Engine::Log::Info("Too early to save!");
    return;
  }
  Engine::Json json;
  Engine::Codec<SaveState>::Write(Build(), json);
  std::string text = Engine::WriteJson(json);
  // Most seconds change nothing. The bytes on disk are then already these, as long as the file is still the one that
  // was written last: only its time is brought up to date, so that its age still tells how recent the progress is,
  // and the write, which waits for the disk, is spared.
  const auto& path = GameStatePath();
  // Both must match: the same text with a file that was changed or removed by something else still
  // leads to a full write.
  if (lastWritten && lastWritten->text == text && Engine::Files::StampOf(path) == lastWritten->stamp) {
    // Touching the file changes its stamp, so the new one is kept; with the old one the next
    // comparison would fail and write everything again.
    lastWritten->stamp = Engine::Files::Touch(path);
    return;
  }
  // Forgotten before the write, so that a write that throws leaves no record claiming that the
  // file is up to date, and the next save writes in full.
  lastWritten.reset();
  Engine::Files::Replace(path, text);
  if (const auto stamp = Engine::Files::StampOf(path)) lastWritten = Written{std::move(text), *stamp};
}

// Counts down in fixed steps: with steps of 0.02 seconds, a save falls due about every 50 steps.
void SaveStateManager::OnFixedStep() {
  if (secondsUntilSave <= 0) return;
  secondsUntilSave -= Engine::Time::fixedDeltaTime;
  if (secondsUntilSave > 0) return;
  // A failed write is reported, and the next second tries again.
  secondsUntilSave = secondsPerSave;
  try {
    Save();
    saveFailing = false;
  } catch (const Engine::Error& error) {
    // The exchange sets the flag and returns its old value, so three failures in a row log one
    // line, and a success clears the flag for the next.
    if (!std::exchange(saveFailing, true)) {
      Engine::Log::Error("The game could not be saved: {0}", std::string(error.what()));
    }
  }
}

// Catches what changed since the last autosave. If nothing has been loaded yet, Save only logs and
// leaves the file alone.
void SaveStateManager::OnQuit() {
  try {
    Save();
  } catch (const Engine::Error& error) {
    Engine::Log::Error("The game could not be saved as it quits: {0}", std::string(error.what()));
  }
}

void SaveStateManager::ClearGameState() {
  Engine::Log::Info("Clearing Game State");
  Engine::Preferences::DeleteAll();
  std::error_code failure;
  std::filesystem::remove(GameStatePath(), failure);
  // Quitting leads to OnQuit and its Save, which would write the deleted progress back if this
  // flag were still true.
  isLoaded = false;
  Engine::Application::Quit();
}

// The handlers run before the flag is set, so shouldShowOnboardingBehavior still returns true
// while they do.
void SaveStateManager::FinishOnboarding() {
  if (OnboardingFinished.HasHandlers()) OnboardingFinished();
  hasFinishedOnboarding = true;
}
