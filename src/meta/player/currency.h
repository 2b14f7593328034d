#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/type.h"

#include <memory>
#include <string>

/// How one currency is shown: its name and icon. Its object is named after the currency's id.
class Currency : public Engine::Component {
public:
  static constexpr const char* cashID = "cash";
  static constexpr const char* starsID = "star";
  static constexpr const char* keysID = "key";
  static constexpr const char* gemsID = "gem";
  static constexpr const char* livesID = "lives";
  /// The object under which the currencies are found.
  static constexpr const char* ParamFilename = "Currency Params";

  static void Describe(Engine::Type<Currency>& type) {
    type.Field("displayName", &Currency::displayName).Field("iconSprite", &Currency::iconSprite);
  }

  std::string ToString() const { return GetObject().Name(); }
  std::string ID() const { return ToString(); }

  std::string displayName;
  std::shared_ptr<const Engine::Sprite> iconSprite;
};
