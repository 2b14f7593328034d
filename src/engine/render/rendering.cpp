/*
 * Draws a frame by turning each view into a sorted list of items for the current renderer. `Use`
 * stores the renderer and hooks `DrawFrame` into the loop; `DrawFrame` clears and draws for each
 * base camera, then for its stack, then for the screen overlay. Every view passes through
 * `DrawView`, which refills one shared `DrawList`, so a list holds only until the next view
 * starts.
 */
#include "engine/render/rendering.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/texture.h"
#include "engine/scene/loop.h"

#include <SDL_image.h>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace Rendering {

namespace {

struct State {
  std::unique_ptr<Renderer> renderer;
  bool installed = false;
  DrawList list;
};

// Allocated once and never deleted, so it can still be used while other static objects are
// destroyed at exit.
State& TheRendering() {
  static auto& state = *new State;
  return state;
}

/// Draws the drawables that pass `wanted` into the view, in sorting order.
template <class Wanted>
void DrawView(Renderer& renderer, const View& view, Wanted wanted) {
  struct Entry {
    Drawable* drawable;
    DrawOrder order;
  };
  // Each order is worked out once per view and kept beside its drawable, rather than again at
  // every comparison.
  std::vector<Entry> entries;
  for (Drawable* drawable : Drawables::All()) {
    if (wanted(*drawable)) entries.push_back({drawable, drawable->Order(view)});
  }
  // Stable, so that drawables of equal order keep their registration list's order instead of
  // swapping places between frames.
  std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) { return DrawsBefore(a.order, b.order); });
  DrawList& list = TheRendering().list;
  list.Clear();
  // Must come before the drawables fill the list: a renderer that only counts needs no vertices
  // built.
  list.SetWantsGeometry(renderer.WantsGeometry());
  for (const Entry& entry : entries)
    Log::Guarded([&] { entry.drawable->Draw(list, view); });
  renderer.Draw(view, list);
}

void DrawCamera(Renderer& renderer, const Camera& camera, const Rect& viewport) {
  const View view{.viewProjection = camera.ViewProjection(), .viewport = viewport, .camera = &camera};
  DrawView(renderer, view,
           [&](const Drawable& drawable) { return !drawable.IsOverlay() && camera.Sees(drawable.CullingLayer()); });
}

} // namespace

void Use(std::unique_ptr<Renderer> renderer) {
  State& state = TheRendering();
  state.renderer = std::move(renderer);
  // The loop gets its system only once, however often the renderer changes; otherwise a second
  // `Use` would draw each frame twice.
  if (!state.installed) {
    state.installed = true;
    Loop::AddSystem(Loop::Stage::Render, [] {
      if (TheRendering().renderer) DrawFrame();
    });
  }
}

Renderer* Current() {
  return TheRendering().renderer.get();
}

void DrawFrame() {
  Renderer* renderer = Current();
  if (!renderer) return;
  const int width = Screen::Width();
  const int height = Screen::Height();
  const Rect screen{{0, 0}, {float(width), float(height)}};
  // Lives to the end of the function, so all views of this frame sort by the same list of layers.
  const SortingLayers::Hold layersStandStill;
  Texture::LetGoOfUndrawn();
  renderer->BeginFrame(width, height);

  std::vector<Camera*> bases;
  for (Camera* camera : Camera::All()) {
    if (camera->GetRenderType() == Camera::RenderType::Base) bases.push_back(camera);
  }
  std::ranges::stable_sort(bases, [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  // With no base camera nothing else would clear the colour, and the last frame could show
  // through.
  if (bases.empty()) renderer->Clear(screen, Colors::black);

  for (const Camera* camera : bases) {
    const Rect viewport = camera->PixelRect();
    switch (camera->ClearMode()) {
    case Camera::Clear::Background:
    case Camera::Clear::Color: renderer->Clear(viewport, camera->BackgroundColor()); break;
    case Camera::Clear::DepthOnly:
    // No colour is passed, so the picture stays and only the stencil is cleared.
    case Camera::Clear::Nothing: renderer->Clear(viewport, std::nullopt); break;
    }
    DrawCamera(*renderer, *camera, viewport);
    for (const Ref<Camera>& overlay : camera->Stack()) {
      const Camera* stacked = overlay.Get();
      // An entry whose camera is gone, switched off or no longer an overlay is skipped, and the
      // rest of the stack still draws.
      if (!stacked || !stacked->IsActiveAndEnabled() || stacked->GetRenderType() != Camera::RenderType::Overlay) {
        continue;
      }
      renderer->Clear(viewport, std::nullopt);
      DrawCamera(*renderer, *stacked, viewport);
    }
  }

  renderer->Clear(screen, std::nullopt);
  // One unit is one pixel, from the lower left: on a 1080 x 1920 screen, (540, 960) lands in the
  // centre.
  const View overlay{.viewProjection = glm::ortho(0.0f, float(width), 0.0f, float(height), -100000.0f, 100000.0f),
                     .viewport = screen};
  DrawView(*renderer, overlay, [](const Drawable& drawable) { return drawable.IsOverlay(); });
}

std::vector<uint8_t> Capture() {
  Renderer* renderer = Current();
  if (!renderer) throw InvalidOperation("There is no renderer to draw the frame with.");
  DrawFrame();
  return renderer->ReadPixels();
}

void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    throw ArgumentError(
        Format("A {0} x {1} picture needs {2} bytes, not {3}.", width, height, width * height * 4, rgba.size()));
  }
  // SDL takes a pointer to writable pixels and does not copy them. This copy is declared before
  // the surface and so outlives it.
  std::vector<uint8_t> pixels = rgba;
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    throw IoError(Format("{0} cannot be written: {1}", file, std::string(SDL_GetError())));
  }
}

} // namespace Rendering

} // namespace Engine
