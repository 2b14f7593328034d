/*
 * Reads a configuration through the engine's record loader and shares it read-only.
 */
#include "shell/game_config.h"

#include "engine/scene/loader.h"

std::shared_ptr<const GameConfig> GameConfig::Load(std::string_view key) {
  return Engine::LoadRecord<GameConfig>(key);
}
