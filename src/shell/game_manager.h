#pragma once

#include "engine/scene/type.h"
#include "meta/player/player_config.h"

#include <memory>
#include <string>
#include <vector>

/// The game itself: when made, it creates the player from the new player's defaults and the bridge into levels.
class GameManager : public Engine::Component {
public:
  static void Describe(Engine::Type<GameManager>& type) { type.Field("playerConfig", &GameManager::playerConfig); }

  /// Shows or hides the town's game canvas, and has its HUDs show themselves when it appears.
  void ToggleMainUI(bool show);
  /// Registers a bark's name; a name registered twice is an error.
  void AddCharacterBarkCheck(const std::string& bark);

  std::shared_ptr<const PlayerConfig> playerConfig;
  std::vector<std::string> characterBarks;

protected:
  void OnCreate() override;
};
