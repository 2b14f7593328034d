#pragma once

#include "engine/render/render_component.h"
#include "engine/render/sprite.h"

#include <memory>

namespace Engine {

/// Whether a sprite renderer shows only inside the sprite masks, only outside them, or regardless.
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

/// Draws a sprite at its object, tinted by a colour. `Simple` draws it at its own size; `Sliced` stretches it to
/// `size` (world units) keeping its borders, nine-slice fashion; `Tiled` keeps the borders too and repeats the middle.
class SpriteRenderer : public RenderComponent {
public:
  enum class DrawMode { Simple, Sliced, Tiled };

  static void Describe(Type<SpriteRenderer>& type) {
    type.Extends<RenderComponent>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size)
        .Field("maskInteraction", &SpriteRenderer::maskInteraction);
  }

  const std::shared_ptr<const Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<const Sprite> value) { sprite = std::move(value); }
  float Alpha() const { return color.a; }
  void SetAlpha(float value) { color.a = value; }
  void SetFlipX(bool value) { flipX = value; }
  void SetDrawMode(DrawMode value) { drawMode = value; }
  /// The size in world units for `Sliced` and `Tiled`.
  Vec2 Size() const { return size; }
  void SetSize(Vec2 value) { size = value; }
  MaskInteraction GetMaskInteraction() const { return maskInteraction; }
  void SetMaskInteraction(MaskInteraction value) { maskInteraction = value; }

  /// The drawn rectangle in the object's space.
  Rect LocalBounds() const;

  void Draw(DrawList& list, const View& view) const override;

private:
  std::shared_ptr<const Sprite> sprite;
  Color color = Colors::white;
  bool flipX = false;
  bool flipY = false;
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};
  MaskInteraction maskInteraction = MaskInteraction::None;
};

/// Writes the shape of its sprite (where it is more opaque than `alphaCutoff`) into the stencil, before anything
/// else that its camera draws; sprite renderers that interact with masks show only inside it, or only outside.
class SpriteMask : public RenderComponent {
public:
  static void Describe(Type<SpriteMask>& type) {
    type.Extends<RenderComponent>().Field("sprite", &SpriteMask::sprite).Field("alphaCutoff", &SpriteMask::alphaCutoff);
  }

  const std::shared_ptr<const Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<const Sprite> value) { sprite = std::move(value); }

  DrawOrder Order(const View& view) const override;
  void Draw(DrawList& list, const View& view) const override;

private:
  std::shared_ptr<const Sprite> sprite;
  float alphaCutoff = 0.5f;
  /// The material of the last frame, made again only when the cutoff changes.
  mutable std::shared_ptr<const Material> maskMaterial;
};

/// The stencil that sprite masks write and masked sprites compare: the top bit, which UI masks leave alone.
inline constexpr Stencil spriteMaskStencil{.mode = Stencil::Mode::Write, .reference = 0x80, .bits = 0x80};

/// Adds the quads of a sprite drawn into `rect` of an object's space: the whole sprite stretched, nine-slice with
/// its borders kept, or with its middle repeated. Shared by sprite renderers and masks.
void AddSpriteQuads(DrawItem& item, const Sprite& sprite, Rect rect, SpriteRenderer::DrawMode mode, bool flipX,
                    bool flipY, const Mat4& toWorld, Color color);
/// The vertices that `AddSpriteQuads` would add, for a list that wants none.
int SpriteQuadVertices(const Sprite& sprite, Rect rect, SpriteRenderer::DrawMode mode);

} // namespace Engine
