/*
 * Hands the content key to the engine's record loader, with `PlayerConfig` as the record type.
 */
#include "meta/player/player_config.h"

#include "engine/scene/loader.h"

std::shared_ptr<const PlayerConfig> PlayerConfig::Load(std::string_view key) {
  return Engine::LoadRecord<PlayerConfig>(key);
}
