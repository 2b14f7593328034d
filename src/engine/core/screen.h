#pragma once

#include "engine/core/math.h"

/// The size of what the game draws into, in pixels: the window, or the offscreen frame. Set by the host.
namespace Engine::Screen {

int Width();
int Height();
Vec2 Size();
void SetSize(int width, int height);

} // namespace Engine::Screen
