#pragma once

namespace Engine {

/// Registers the UI's component types: canvases, rectangles, groups, images, labels, layouts, controls and the event
/// system.
void RegisterUiTypes();

} // namespace Engine
