/*
 * Flies reward icons across the screen. SpawnDoober fills in the default icon and sprite and
 * starts one AnimateDoober routine a flight, which waits out the delay, hovers to a random point
 * near the start and then travels to the target. The flight data is passed by value, so it lives
 * as long as its routine and several flights can overlap. The completion is the routine's last
 * step, whether or not the icon arrived.
 */
#include "match3/ui/doober.h"

#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace Tessellary::Game::Common {

namespace {

Engine::Vec3 ScreenPoint(Engine::Vec3 world) {
  // Without a main camera the point passes through unchanged.
  const Engine::Camera* camera = Engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint(world) : world;
}

float Ease(Engine::Ease ease, float from, float to, float t) {
  const Engine::Easing::Function function = Engine::Easing::Of(ease);
  // With no function for the ease the motion is linear: from 10 to 20 at t = 0.25 gives 12.5.
  return function ? function(from, to, t) : from + (to - from) * t;
}

} // namespace

void DooberManager::OnCreate() {
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
}

float DooberManager::SpawnDoober(Engine::Vec3 position, Engine::Ref<Engine::Object> target,
                                 std::function<void()> completionBlock, float delay, Engine::Ref<Doober> doober,
                                 std::shared_ptr<const Engine::Sprite> overrideSprite, bool isPooled) {
  if (!doober) doober = defaultDooberTemplate;
  // This comes after the default icon is chosen, so that icon's own sprite can stand in for a
  // missing override.
  if (!overrideSprite && doober && doober->image) overrideSprite = doober->image->sprite;
  StartRoutine(AnimateDoober({position, std::move(target), std::move(completionBlock), delay, std::move(doober),
                              std::move(overrideSprite), isPooled}));
  return delay;
}

Engine::Routine DooberManager::AnimateDoober(Flight flight) {
  if (flight.delay > 0) co_await Engine::Seconds{flight.delay};
  // Tested after the wait, since the icon may have gone by then; the completion still runs, so
  // whoever waits for it is not left hanging.
  if (!flight.doober) {
    if (flight.completion) flight.completion();
    co_return;
  }
  // The settings, read once: a copied icon's template may go while the icon flies.
  struct Settings {
    float hoverTime, travelTime, hoverXMinimum, hoverXMaximum, hoverYMinimum, hoverYMaximum;
    Engine::Ease hoverX, hoverY, travelX, travelY;
    bool fromUI, toUI;
  };
  const Doober& source = *flight.doober;
  const Settings doober{source.hoverTime,
                        source.travelTime,
                        source.hoverXMinimum,
                        source.hoverXMaximum,
                        source.hoverYMinimum,
                        source.hoverYMaximum,
                        source.hoverEasingFunctionX,
                        source.hoverEasingFunctionY,
                        source.travelEasingFunctionX,
                        source.travelEasingFunctionY,
                        source.fromUI,
                        source.toUI};
  Engine::Vec3 start = flight.position;
  if (!doober.fromUI) {
    const Engine::Vec2 screen = Engine::Screen::Size();
    start = ScreenPoint(start);
    // A start outside the screen moves to its edge: x = -30 becomes 0.
    start = {std::clamp(start.x, 0.0f, screen.x), std::clamp(start.y, 0.0f, screen.y), 0};
  }

  Engine::Ref<Engine::Object> icon = flight.isPooled ? Engine::Ref<Engine::Object>(&flight.doober->GetObject())
                                                     : Engine::Instantiate(flight.doober->GetObject(), &GetObject());
  Engine::Ref<Doober> iconDoober = icon ? icon->GetComponent<Doober>() : nullptr;
  if (icon) {
    icon->SetPosition(start);
    // Set on every flight, because a pooled icon may still show the sprite of its last one.
    if (iconDoober && iconDoober->image) iconDoober->image->sprite = flight.sprite;
  }

  // With the default ranges, a start at (500, 300) hovers to x 450 to 550 and y 340 to 380.
  const Engine::Vec3 hover = start + Engine::Vec3(Engine::Random::Range(doober.hoverXMinimum, doober.hoverXMaximum),
                                                  Engine::Random::Range(doober.hoverYMinimum, doober.hoverYMaximum), 0);
  // A hover time of 0 skips the loop, so the division below never sees it. A lost target ends this
  // loop and the next.
  for (float counter = 0; counter < doober.hoverTime && flight.target; counter += Engine::Time::DeltaTime()) {
    const float t = counter / doober.hoverTime;
    if (icon)
      icon->SetPosition({Ease(doober.hoverX, start.x, hover.x, t), Ease(doober.hoverY, start.y, hover.y, t), 0});
    co_await Engine::NextFrame{};
  }
  for (float counter = 0; counter < doober.travelTime && flight.target; counter += Engine::Time::DeltaTime()) {
    // Read anew each frame, so the icon follows a target that moves.
    const Engine::Vec3 goal = doober.toUI ? flight.target->Position() : ScreenPoint(flight.target->Position());
    const float t = counter / doober.travelTime;
    if (icon)
      icon->SetPosition({Ease(doober.travelX, hover.x, goal.x, t), Ease(doober.travelY, hover.y, goal.y, t), 0});
    co_await Engine::NextFrame{};
  }
  // A pooled icon stays active here; the completion takes it over.
  if (icon && !flight.isPooled) Engine::Destroy(icon.Get());
  if (flight.completion) flight.completion();
}

} // namespace Tessellary::Game::Common
