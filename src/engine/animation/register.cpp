/*
 * Hands the `Animator` component to the type registry when called.
 */
#include "engine/animation/register.h"

#include "engine/animation/animator.h"

namespace Engine {

void RegisterAnimationTypes() {
  Types::Register<Animator>();
}

} // namespace Engine
