#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

#include <string>

/// One currency's label on the top HUD: the quantity the player may see (stored less pending), and for lives the
/// time until the next one comes back.
class UICurrencyDisplay : public Engine::Component {
public:
  static void Describe(Engine::Type<UICurrencyDisplay>& type) {
    type.Field("quantityText", &UICurrencyDisplay::quantityText)
        .Field("currencyID", &UICurrencyDisplay::currencyID)
        .Field("currencyIcon", &UICurrencyDisplay::currencyIcon)
        .Field("timerText", &UICurrencyDisplay::timerText)
        .Field("addIcon", &UICurrencyDisplay::addIcon)
        .Operation("ShowRefillLivesMenu", &UICurrencyDisplay::ShowRefillLivesMenu);
  }

  void updateDisplayedText();
  void HandleLivesHudTimer();
  /// Bound to the label's button; it opens nothing.
  void ShowRefillLivesMenu() {}

  Engine::Ref<Engine::Label> quantityText;
  std::string currencyID;
  Engine::Ref<Engine::Image> currencyIcon;
  Engine::Ref<Engine::Label> timerText;
  Engine::Ref<Engine::Image> addIcon;
  bool isLivesHud = false;

protected:
  void OnCreate() override { isLivesHud = currencyID == "lives"; }
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
};
