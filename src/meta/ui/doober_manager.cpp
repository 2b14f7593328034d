/*
 * Turns an amount of currency into icon flights, each run by its own AnimateDoober routine on the
 * one manager. SpawnTieredDoobers splits the amount and calls SpawnDoober for each icon, which
 * packs its arguments into a Flight and returns without waiting. Icons move in screen space, so
 * points given in the world pass through ScreenPoint first. The caller's callback runs when the
 * flight that carries it is over.
 */
#include "meta/ui/doober_manager.h"

#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "shell/loading/easing_function.h"

#include <algorithm>
#include <cmath>

namespace {

Engine::Vec3 ScreenPoint(Engine::Vec3 world) {
  const Engine::Camera* camera = Engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint(world) : world;
}

float Lerp(float from, float to, float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return from + (to - from) * u;
}

} // namespace

void DooberManager::OnCreate() {
  // A second manager destroys its own object and leaves the first in place, with the icons that
  // fly under it.
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
  Engine::Scenes::KeepAcrossLoads(GetObject());
}

// Each list ends in 1, so a positive charge is spent to the last unit: 500 goes as 425, 50, 15 and
// ten icons of 1, and 300 as 275, 12, 12 and 1. Below 100 every unit gets its own icon.
std::vector<int> DooberManager::DooberTierListForCharge(int charge) {
  if (charge >= 500) return {425, 50, 15, 1};
  if (charge >= 300) return {275, 12, 1};
  if (charge >= 100) return {75, 12, 1};
  return {1};
}

float DooberManager::SpawnTieredDoobers(Engine::Vec3 worldPosition, float delay, int numCharges,
                                        const std::vector<int>& dooberTiers, Engine::Ref<Engine::Object> target,
                                        float defaultScale, std::function<void()> dooberBlock,
                                        std::shared_ptr<const Engine::Sprite> sprite, bool fromUI, float hoverTime,
                                        float travelTime, float hoverXMin, float hoverXMax, float hoverYMin,
                                        float hoverYMax) {
  // The icons first, so that the last one spawned carries the callback whichever tier it is of.
  struct Icon {
    float scale;
    float delay;
  };
  std::vector<Icon> icons;
  const int tiers = static_cast<int>(dooberTiers.size());
  float next = delay;
  for (int index = 0; index < tiers; ++index) {
    const int value = dooberTiers[index];
    // A tier of zero or less would never use up numCharges, and the loop below would not end.
    if (value <= 0) continue;
    while (numCharges >= value) {
      numCharges -= value;
      // Each tier is drawn 1.4 times as large as the one after it: four tiers at a default scale
      // of 1 give about 2.74, 1.96, 1.4 and 1.
      icons.push_back({std::pow(1.4f, static_cast<float>(tiers - 1 - index)) * defaultScale, next});
      next += 0.15f;
    }
  }
  // An amount that yields no icons starts nothing: the callback does not run, and the delay comes
  // back unchanged.
  for (size_t index = 0; index < icons.size(); ++index) {
    const bool last = index + 1 == icons.size();
    SpawnDoober(worldPosition, target, icons[index].delay, icons[index].scale, last ? dooberBlock : nullptr, sprite,
                fromUI, true, hoverTime, travelTime, hoverXMin, hoverXMax, hoverYMin, hoverYMax);
  }
  return next;
}

float DooberManager::SpawnDoober(Engine::Vec3 position, Engine::Ref<Engine::Object> target, float delay, float scale,
                                 std::function<void()> dooberBlock, std::shared_ptr<const Engine::Sprite> sprite,
                                 bool fromUI, bool toUI, float hoverTime, float travelTime, float hoverXMin,
                                 float hoverXMax, float hoverYMin, float hoverYMax) {
  // The braces fill Flight by position, so this order must match its fields; two swapped floats
  // would still compile.
  StartRoutine(AnimateDoober({position, std::move(target), delay, scale, std::move(dooberBlock), std::move(sprite),
                              fromUI, toUI, hoverTime, travelTime, hoverXMin, hoverXMax, hoverYMin, hoverYMax}));
  return delay;
}

Engine::Routine DooberManager::AnimateDoober(Flight flight) {
  if (flight.travelDelay > 0) co_await Engine::Seconds{flight.travelDelay};
  Engine::Vec3 start = flight.position;
  if (!flight.fromUI) {
    const Engine::Vec2 screen = Engine::Screen::Size();
    start = ScreenPoint(start);
    // A source outside the screen starts from the nearest edge, so its icon is seen from the
    // beginning.
    start = {std::clamp(start.x, 0.0f, screen.x), std::clamp(start.y, 0.0f, screen.y), 0};
  }

  Engine::Ref<Engine::Object> icon;
  if (dooberTemplate) {
    Doober& doober = Engine::Instantiate(*dooberTemplate, &GetObject());
    icon = &doober.GetObject();
    icon->SetPosition(start);
    if (doober.iconImage && flight.sprite) doober.iconImage->sprite = flight.sprite;
    icon->SetLocalScale(icon->LocalScale() * flight.scale);
  }

  const Engine::Vec3 hover = start + Engine::Vec3(Engine::Random::Range(flight.hoverXMin, flight.hoverXMax),
                                                  Engine::Random::Range(flight.hoverYMin, flight.hoverYMax), 0);
  // This loop and the next also stop when the target is gone; the icon is then removed and the
  // callback still runs.
  for (float timer = 0; timer < flight.hoverTime && flight.target; timer += Engine::Time::DeltaTime()) {
    const float u = timer / flight.hoverTime;
    if (icon)
      icon->SetPosition(
          {EasingFunction::EaseOutCubic(start.x, hover.x, u), EasingFunction::EaseOutCubic(start.y, hover.y, u), 0});
    co_await Engine::NextFrame{};
  }
  for (float timer = 0; timer < flight.travelTime && flight.target; timer += Engine::Time::DeltaTime()) {
    // Read again on each frame, so that the icon follows a target that moves.
    const Engine::Vec3 goal = flight.toUI ? flight.target->Position() : ScreenPoint(flight.target->Position());
    const float u = timer / flight.travelTime;
    // x moves evenly while y starts slowly and speeds up, which bends the path.
    if (icon) icon->SetPosition({Lerp(hover.x, goal.x, u), EasingFunction::EaseInQuad(hover.y, goal.y, u), 0});
    co_await Engine::NextFrame{};
  }
  if (icon) Engine::Destroy(icon.Get());
  if (flight.completionBlock) flight.completionBlock();
}
