#pragma once

#include "engine/scene/type.h"

#include <memory>
#include <string>
#include <string_view>

/// The new player's defaults. Content: "Config/PlayerConfig", an object of the fields below.
struct PlayerConfig {
  static void Describe(Engine::Fields<PlayerConfig>& fields) {
    fields.Field("initialCash", &PlayerConfig::initialCash)
        .Field("initialGem", &PlayerConfig::initialGem)
        .Field("initialStar", &PlayerConfig::initialStar)
        .Field("initialLives", &PlayerConfig::initialLives)
        .Field("initialClient", &PlayerConfig::initialClient)
        .Field("firstLaunchStory", &PlayerConfig::firstLaunchStory)
        .Field("refillTimeInSecPerLife", &PlayerConfig::refillTimeInSecPerLife)
        .Field("coinCostToRefillLives", &PlayerConfig::coinCostToRefillLives);
  }

  /// The configuration of a content key, or null if there is none. Throws `FormatError` naming the place.
  static std::shared_ptr<const PlayerConfig> Load(std::string_view key);

  int initialCash = 0;
  int initialGem = 0;
  int initialStar = 0;
  int initialLives = 5;
  std::string initialClient;
  std::string firstLaunchStory;
  int refillTimeInSecPerLife = 1800;
  int coinCostToRefillLives = 0;
};
