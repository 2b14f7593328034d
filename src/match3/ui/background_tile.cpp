/*
 * Fits a blink picture to its background tile once at start, then shows it for a moment on each
 * Blink.
 */
#include "match3/ui/background_tile.h"

#include "engine/render/sprite_renderer.h"

namespace Tessellary::Core {

namespace {

/// The width that a renderer's picture has in the world.
float RenderedWidth(const Engine::Object& object) {
  const auto* renderer = object.GetComponent<Engine::SpriteRenderer>();
  return renderer ? renderer->LocalBounds().size.x * object.LossyScale().x : 0;
}

} // namespace

void BackgroundTile::OnStart() {
  if (!blinkingBackgroundTemplate) return;
  const float blinkWidth = RenderedWidth(*blinkingBackgroundTemplate);
  // Covers a missing renderer, which measures 0, and keeps the division below valid.
  if (blinkWidth <= 0) return;
  // With a tile 2 wide and a blink 1.5 wide the factor is 1.8 / 1.5 = 1.2, so the blink covers 90%
  // of the tile.
  const float factor = RenderedWidth(GetObject()) * 0.9f / blinkWidth;
  blinkingBackgroundTemplate->SetLocalScale(blinkingBackgroundTemplate->LocalScale() * factor);
}

void BackgroundTile::Blink() {
  if (blinkingBackgroundTemplate) StartRoutine(Blinking());
}

Engine::Routine BackgroundTile::Blinking() {
  blinkingBackgroundTemplate->SetActive(true);
  co_await Engine::Seconds{0.4f};
  // Checked again because the object may have gone during the wait. With blinks started at 0 and
  // 0.3 s, the first hides the picture at 0.4 s, cutting the second short.
  if (blinkingBackgroundTemplate) blinkingBackgroundTemplate->SetActive(false);
}

} // namespace Tessellary::Core
