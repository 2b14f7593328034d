#pragma once

#include "engine/render/renderer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

/// The drawing of each frame, at the loop's render stage: every base camera by depth, lowest first, with the overlay
/// cameras of its stack, each drawing the drawables that its culling mask selects, in sorting order; then the
/// drawables of the screen overlay (canvases). Main thread only.
namespace Engine::Rendering {

/// Chooses the renderer that frames are drawn with from now on: `CreateGlRenderer()`, or `CreateNullRenderer()` for
/// runs without a window. Null stops the drawing.
void Use(std::unique_ptr<Renderer> renderer);

/// The renderer in use, or null.
Renderer* Current();

/// Draws the frame at the screen's size with the renderer in use, as the loop does.
void DrawFrame();

/// Draws the frame and returns its pixels: RGBA, rows from the top, the screen's size. Throws `InvalidOperation`
/// without a renderer that has pixels.
std::vector<uint8_t> Capture();

/// Writes pixels (RGBA, rows from the top) to a PNG file. Throws `IoError`.
void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace Engine::Rendering
