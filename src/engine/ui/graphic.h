#pragma once

#include "engine/render/drawing.h"
#include "engine/render/sprite.h"
#include "engine/scene/type.h"
#include "engine/ui/alignment.h"

#include <memory>
#include <vector>

namespace Engine {

class AnchoredRect;

/// Geometry of a graphic in its object's space, with the texture it is drawn from.
struct UiMesh {
  std::shared_ptr<const Texture> texture;
  std::vector<Vertex> vertices;
  /// Triangles; none means each four vertices make a quad.
  std::vector<uint32_t> indices;
  /// Moves the whole to whole pixels, so that text drawn pixel for pixel stays sharp.
  bool snap = false;
  /// Null is the default shader; a mask sets one that leaves out its sprite's clear pixels.
  std::shared_ptr<const Material> material;
  /// How it takes part in masking: a UI mask writes the stencil's UI bits, what it cuts reads them.
  Stencil stencil;
};

/// Something a canvas draws in its object's rectangle, and that taps can hit.
class Graphic : public Component {
public:
  static void Describe(Type<Graphic>& type) {
    type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }

  /// The rectangle it fills; empty without an `AnchoredRect`.
  Rect LocalRect() const;

  /// Adds its geometry, in its object's space. `scale` is the canvas's pixels for one unit, for crisp text.
  virtual void Build(std::vector<UiMesh>& meshes, float scale) const = 0;

  /// Whether a point of its own space hits it.
  virtual bool Hits(Vec2 local) const { return LocalRect().Contains(local); }

  Color color = Colors::white;
  /// Whether taps stop at it. A graphic of opacity 0 that is a target still stops them: an invisible panel blocks.
  bool raycastTarget = true;
  /// Multiplies `color` while drawing: a button's pressed and disabled tints.
  Color tint = Colors::white;
};

enum class ImageType {
  /// The sprite stretched over the rectangle.
  Simple,
  /// Nine-sliced: the corners keep their size, the edges and middle stretch.
  Sliced,
  /// Cut to `fillAmount` of the rectangle, from the left or from the bottom.
  Filled
};

enum class FillDirection { Horizontal, Vertical };

/// A sprite, or a plain colour without one.
class Image : public Graphic {
public:
  static void Describe(Type<Image>& type) {
    type.Extends<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillDirection", &Image::fillDirection)
        .Field("preserveAspect", &Image::preserveAspect);
  }

  void Build(std::vector<UiMesh>& meshes, float scale) const override;

  std::shared_ptr<const Sprite> sprite;
  ImageType imageType = ImageType::Simple;
  float fillAmount = 1;
  FillDirection fillDirection = FillDirection::Horizontal;
  bool preserveAspect = false;
};

} // namespace Engine
