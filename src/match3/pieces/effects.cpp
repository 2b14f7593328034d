/*
 * Takes effect objects from their pools, places them and sets them going. The lens distortion runs
 * as two chained tweens, out and back, which share one function that applies a value to the
 * object.
 */
#include "match3/pieces/effects.h"

#include "engine/motion/tween.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_component.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/object_pool.h"

namespace Tessellary::Game::Common {

Engine::Object* PlayEffect(const Engine::Ref<Core::ObjectPool>& pool, Engine::Vec3 position, float scale) {
  if (!pool) return nullptr;
  Engine::Object& effect = pool->GetObject();
  effect.SetPosition(position);
  effect.SetLocalScale(Engine::Vec3(scale));
  for (Engine::ParticleSystem* particles : effect.GetComponentsInChildren<Engine::ParticleSystem>())
    particles->Play();
  return &effect;
}

void ShowLensDistortion(const FxPool& pool, Engine::Vec3 position, float timeMultiplier, float valueMultiplier,
                        float scaleMultiplier, std::function<void()> onFinished) {
  if (!pool.lensDistortionPool) {
    if (onFinished) onFinished();
    return;
  }
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  const float valueFull = tuning.valueToFullDistortion * valueMultiplier;
  const float valueStop = tuning.valueToStopDistortion * valueMultiplier;
  const float scaleFull = tuning.scaleToFullDistortion * scaleMultiplier;
  const float scaleStop = tuning.scaleToStopDistortion * scaleMultiplier;
  Engine::Object& lens = pool.lensDistortionPool->GetObject();
  lens.SetPosition(position);
  // The tweens outlast this call, so their callbacks hold a reference and test it before touching
  // the lens.
  const Engine::Ref<Engine::Object> object = &lens;
  // Scale follows the value: from the stop scale at the stop value to the full scale at the full value.
  const auto apply = [object, valueFull, valueStop, scaleFull, scaleStop](float v) {
    if (!object) return;
    const float span = valueFull - valueStop;
    // With stop value 0, full value 0.5 and scales from 1 to 3, a value of 0.25 gives t = 0.5 and
    // scale 2. Equal values would divide by zero, so t is then 1.
    const float t = span == 0 ? 1 : (v - valueStop) / span;
    object->SetLocalScale(Engine::Vec3(scaleStop + t * (scaleFull - scaleStop)));
    if (auto* renderer = object->GetComponent<Engine::RenderComponent>()) renderer->SetProperty("Vector1_489BE3A6", v);
  };
  // Sets the starting look at once, so a reused lens does not show the state of its last use
  // before the first tween step.
  apply(valueStop);
  // Copied now, so that the way back uses the tuning of this call.
  const float backTime = tuning.timeToStopDistortion * timeMultiplier;
  const Engine::Ease backEase = tuning.easeTypeToStopDistortion;
  Engine::Tween::Value(&lens, valueStop, valueFull, tuning.timeToFullDistortion * timeMultiplier, apply)
      .SetEase(tuning.easeTypeToFullDistortion)
      .OnComplete([object, apply, valueFull, valueStop, backTime, backEase, onFinished] {
        if (!object) return;
        Engine::Tween::Value(object.Get(), valueFull, valueStop, backTime, apply)
            .SetEase(backEase)
            .OnComplete([object, onFinished] {
              // The lens goes back to its pool before the caller is told, so the callback already
              // finds it released.
              if (object) Core::ObjectPool::ReturnToItsPool(*object);
              if (onFinished) onFinished();
            });
      });
}

} // namespace Tessellary::Game::Common
