#include "meta/player/player_config.h"

#include "engine/assets/resources.h"
#include "engine/core/json.h"

std::shared_ptr<const PlayerConfig> PlayerConfig::Load(std::string_view key) {
  const auto text = Engine::Resources::LoadText(key);
  if (!text) return nullptr;
  Engine::LoadContext context(std::string(key) + ".json");
  Engine::Json json;
  try {
    json = Engine::ParseJson(*text, Engine::JsonComments::Allowed);
  } catch (const Engine::FormatError& error) {
    context.Fail(error.what());
  }
  auto config = std::make_shared<PlayerConfig>();
  Engine::Codec<PlayerConfig>::Read(json, *config, context);
  return config;
}
