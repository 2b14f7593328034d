#pragma once

#include "engine/scene/type.h"

namespace Engine {

/// Clips what lies under its object to the object's rectangle on the screen, as a scrolled list needs.
class ClipRect : public Component {
public:
  static void Describe(Type<ClipRect>&) {}
};

} // namespace Engine
