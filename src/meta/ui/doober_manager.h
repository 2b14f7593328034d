#pragma once

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <memory>
#include <vector>

/// A currency icon in flight between the HUD and the town.
class Doober : public Engine::Component {
public:
  static void Describe(Engine::Type<Doober>& type) { type.Field("iconImage", &Doober::iconImage); }

  Engine::Ref<Engine::Image> iconImage;
};

/// Flies amounts of currency as icons: each pops out of a start point, hovers to a random spot near it, then curves
/// into its target and vanishes. A large amount flies as a few big icons and some small ones. The icons live in screen
/// space under the manager's object. One manager; it outlives scene loads.
class DooberManager : public Engine::Component {
public:
  static void Describe(Engine::Type<DooberManager>& type) {
    type.Field("dooberTemplate", &DooberManager::dooberTemplate)
        .Field("d1TempM3VictoryCoinTransform", &DooberManager::d1TempM3VictoryCoinTransform)
        .Field("d1TempM3VictoryStarTransform", &DooberManager::d1TempM3VictoryStarTransform);
  }

  static inline Engine::Ref<DooberManager> instance;

  /// How many charges each icon of an amount carries, largest first.
  static std::vector<int> DooberTierListForCharge(int charge);

  /// Splits `numCharges` into icons by the tiers and starts them 0.15 s apart; the last icon spawned carries
  /// `dooberBlock`. Returns the delay that a following icon would get.
  float SpawnTieredDoobers(Engine::Vec3 worldPosition, float delay, int numCharges, const std::vector<int>& dooberTiers,
                           Engine::Ref<Engine::Object> target, float defaultScale, std::function<void()> dooberBlock,
                           std::shared_ptr<const Engine::Sprite> sprite, bool fromUI, float hoverTime, float travelTime,
                           float hoverXMin, float hoverXMax, float hoverYMin, float hoverYMax);
  float SpawnDoober(Engine::Vec3 position, Engine::Ref<Engine::Object> target, float delay, float scale,
                    std::function<void()> dooberBlock, std::shared_ptr<const Engine::Sprite> sprite, bool fromUI,
                    bool toUI, float hoverTime, float travelTime, float hoverXMin, float hoverXMax, float hoverYMin,
                    float hoverYMax);

  Engine::Ref<Doober> dooberTemplate;
  Engine::Ref<Engine::Object> d1TempM3VictoryCoinTransform;
  Engine::Ref<Engine::Object> d1TempM3VictoryStarTransform;

protected:
  void OnCreate() override;

private:
  struct Flight {
    Engine::Vec3 position;
    Engine::Ref<Engine::Object> target;
    float travelDelay;
    float scale;
    std::function<void()> completionBlock;
    std::shared_ptr<const Engine::Sprite> sprite;
    bool fromUI;
    bool toUI;
    float hoverTime;
    float travelTime;
    float hoverXMin;
    float hoverXMax;
    float hoverYMin;
    float hoverYMax;
  };

  Engine::Routine AnimateDoober(Flight flight);
};
