#pragma once

#include "engine/core/json_fwd.h"
#include "engine/scene/type.h"
#include "match3/board/level.h"

#include <functional>
#include <string>

namespace Engine {
class Object;
} // namespace Engine

namespace Tessellary::Core {
class BaseScene;
class Popup;
} // namespace Tessellary::Core

namespace Tessellary::Game::Common {

class CoinsSystem;
class LivesSystem;

/// The level engine's manager, kept for the whole run on the managers object: its configuration, its coins and
/// lives, the level to load, and the callbacks through which the host (the town) takes part in a level.
class PuzzleMatchManager : public Engine::Component {
public:
  static void Describe(Engine::Type<PuzzleMatchManager>& type) {
    type.Field("lastSelectedLevel", &PuzzleMatchManager::lastSelectedLevel)
        .Field("supergameModeEnabled", &PuzzleMatchManager::supergameModeEnabled);
  }

  static constexpr const char* Match3SceneName = "GameScene";

  static inline Engine::Ref<PuzzleMatchManager> instance;

  /// The manager, made from the managers' template and kept across loads if nothing made it before; null when there
  /// is still none.
  static PuzzleMatchManager* MakeIfMissing(const Engine::Ref<Engine::Object>& managersTemplate);

  using PopupOpened = std::function<void(Core::Popup&)>;

  /// Lets the host open its own lives shop; without one, the level's lives popup opens over `scene`.
  void OpenBuyLivesPopUp(Core::BaseScene& scene, PopupOpened onOpened);

  void SetLoggingCallback(std::function<void(const std::string&, const Engine::Json&)> callback);
  void SetChangeCurrencyCallback(std::function<void(const std::string&, bool, int, bool)> callback);
  /// Sets the amount of "num_coins", "num_lives" or "num_stars".
  void SetInitialCurrency(const std::string& currency, int amount);
  void SetTestMenusDisabled(bool disabled) { testMenuDisabled = disabled; }
  void SetSuperGameEnabled(bool enabled) { supergameModeEnabled = enabled; }

  GameConfiguration gameConfig;
  Engine::Ref<LivesSystem> livesSystem;
  Engine::Ref<CoinsSystem> coinsSystem;
  int lastSelectedLevel = 1;
  bool unlockedNextLevel = false;

  std::function<void(Core::BaseScene&, PopupOpened)> BuyLivesSupergameCallback;
  std::function<void(bool didWin)> RecordWinOnCompleteRoundCallback;
  /// (the win popup's star icon, its coin icon, whether to go back to the town rather than on to the next level).
  std::function<void(Engine::Object* starIcon, Engine::Object* coinIcon, bool returnToSupergame)>
      CompleteRewardScreenCallback;

  bool testMenuDisabled = false;
  bool supergameModeEnabled = false;

protected:
  void OnCreate() override;
  void OnDestroy() override;
};

} // namespace Tessellary::Game::Common
