#pragma once

namespace Engine {

/// The GUI has no component types: this puts its passes into the loop.
void RegisterGuiTypes();

} // namespace Engine
