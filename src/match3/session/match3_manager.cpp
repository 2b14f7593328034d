#include "match3/session/match3_manager.h"

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "meta/player/player.h"

int Match3Manager::GetNextLevelToPlay() const {
  const Player& player = *Player::instance;
  return player.lastPlayedMatch3Level + (player.lastPlayedMatch3LevelState == LevelState::WinRewardsClaimed ? 1 : 0);
}

bool Match3Manager::DoesLevelJSONExist(int levelNo) {
  return Engine::Resources::Exists(Engine::Format("Levels/{0}", levelNo));
}

bool Match3Manager::CouldStartMatch3() const {
  if (Player::instance->inventory.Lives() <= 0) return false;
  return DoesLevelJSONExist(GetNextLevelToPlay());
}

bool Match3Manager::TransitToMatch3() {
  Engine::Log::Error("The level scene cannot be entered: the way into levels is not part of this build.");
  return false;
}

bool Match3Manager::TransitToSupergame() {
  Engine::Log::Error("There is no level scene to leave: the way into levels is not part of this build.");
  return false;
}
