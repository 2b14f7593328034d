#pragma once

#include "engine/assets/addressed.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"
#include "framework/steps/singleton.h"

#include <functional>
#include <map>
#include <string>

/// Takes the player from the town into a level and back: it checks that a level can start, wires the level engine to
/// the town (telemetry, currencies, the end of a round), loads the level scene beside the town and switches the town
/// off while it is shown, and on the way out flies the win's star to the town's bar and goes back or on to the next
/// level. Made once at start-up by the game manager and kept for the whole run.
class Match3Manager : public Quillbrook::Util::Singleton<Match3Manager> {
public:
  enum class LevelState { NotStarted = 0, InProgress = 1, Win = 2, Lose = 3, WinRewardsClaimed = 4 };

  static void Describe(Engine::Type<Match3Manager>&) {}

  static constexpr const char* Match3SceneName = "GameScene";
  /// The level's picture of the player's companion, looked for when a level has loaded.
  static constexpr const char* Match3BGAvatarName = "Match3BGAvatar";

  /// Raised once the level scene has loaded and the town is switched off.
  static inline Engine::Event<> OnMatch3Start;
  /// Raised once the level scene is gone and the town is back.
  static inline Engine::Event<> OnMatch3End;

  /// Enters the next level; false when one is loading or the level cannot start.
  bool TransitToMatch3();
  /// Leaves the level for the town, after flying a win's star; false when it is leaving already.
  bool TransitToSupergame();
  /// Flies a win's star, then swaps the level for the next one, or says that none is left.
  bool TransitionToNextLevel();
  /// The win popup's way out, to the town or on to the next level. Once the way is chosen, further calls are
  /// ignored until the level scene has gone or the player is told that no level is left.
  void CompleteMatch3RewardScreen(Engine::Object* starRewardTransform, Engine::Object* cashRewardTransform,
                                  bool returnToSupergame);

  /// The last level played, or the one after it once its rewards were claimed.
  int GetNextLevelToPlay() const;
  /// Whether the level's file "Levels/<n>" is in the content.
  static bool DoesLevelJSONExist(int levelNo);
  /// A life left, and a file for the next level.
  bool CouldStartMatch3() const;

  void AcquireLoadMatch3Lock() { Match3loadingLocked = true; }
  void ReleaseLoadMatch3Lock() { Match3loadingLocked = false; }
  bool CannotLoadMatch3() const { return Match3loadingLocked; }
  void AcquireUnloadMatch3Lock() { Match3UnloadingLocked = true; }
  void ReleaseUnloadMatch3Lock() { Match3UnloadingLocked = false; }
  bool CannotUnloadMatch3() const { return Match3UnloadingLocked; }

  void OnCompleteCurrentMatch3Round(LevelState state);

  /// The level engine's currency callback: one change of its coins, lives or stars becomes one change of the player's
  /// inventory and one analytics event. Gained lives are capped to the room left in the inventory.
  static void ChangeCurrencyPlayerInventory(const std::string& currency, bool isConsumed, int deltaAmount,
                                            bool modifyPendingQuantity);
  /// The level engine's end-of-round callback.
  static void RecordWinOnRoundComplete(bool didWinLevel);

  bool Match3loadingLocked = false;
  bool Match3UnloadingLocked = false;
  Engine::Ref<Engine::Object> storyScriptRoot;
  Engine::Ref<Engine::Object> tutorialUIRoot;
  Engine::Ref<Engine::Image> avatarBG;
  Engine::Ref<Engine::Object> match3StarRewardTransform;
  Engine::Ref<Engine::Object> match3CashRewardTransform;

private:
  void InitializeMatch3Engine();
  void OnLevelSceneLoaded(Engine::Scene* scene);
  void ShowAvatarBackground();
  void SetupObjectsOnTransition(bool fromSuperToMatch3);
  void StartMatch3RewardDooberSequence(std::function<void()> completion);
  /// Lets the HUD show what the level's win held back as pending, exactly that.
  void ReleaseWinnings();
  void UnloadToSupergame();
  Engine::Routine ReplaceLevelScene();
  /// Whether the town that the level was entered from is still loaded. A level loaded alone, as the level's debug
  /// menu restarts it, has ended the town and the boot scene with it.
  static bool IsTownLoaded();
  /// Gets back to a town that is gone the way a relaunch does: the win is claimed and the game starts again.
  void RelaunchToTown();

  /// What the level added as pending since it was entered, by inventory currency.
  std::map<std::string, int> _pendingWinnings;
  bool _rewardScreenCompleting = false;
  LevelState _stateBeforeEntry = LevelState::NotStarted;
  Engine::Addressed::Handle<Engine::Sprite> _avatarSprite;
};
