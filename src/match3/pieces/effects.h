#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <functional>

namespace Engine {
class Object;
} // namespace Engine

namespace Tessellary::Core {
class ObjectPool;
} // namespace Tessellary::Core

namespace Tessellary::Game::Common {

class FxPool;

/// An effect from the pool at a world position and uniform scale, every particle system in it playing; none without a
/// pool.
Engine::Object* PlayEffect(const Engine::Ref<Core::ObjectPool>& pool, Engine::Vec3 position, float scale = 1);

/// The lens distortion of a blast: it swells to its full strength and eases back, then goes back to its pool and
/// `onFinished` runs (at once without a distortion pool). The multipliers scale the tuning's times, values and scales.
void ShowLensDistortion(const FxPool& pool, Engine::Vec3 position, float timeMultiplier, float valueMultiplier,
                        float scaleMultiplier, std::function<void()> onFinished = {});

} // namespace Tessellary::Game::Common
