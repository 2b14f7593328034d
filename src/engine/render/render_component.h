#pragma once

#include "engine/render/drawing.h"
#include "engine/scene/type.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Draws the objects under it as one unit at its own sorting layer and order, in their own order among themselves:
/// a character of many parts in front of or behind another as a whole.
class SortingGroup : public Component {
public:
  static void Describe(Type<SortingGroup>& type) {
    type.Field("sortingLayer", &SortingGroup::sortingLayer).Field("order", &SortingGroup::order);
  }

  const std::string& SortingLayer() const { return sortingLayer; }
  void SetSortingLayer(std::string name) { sortingLayer = std::move(name); }
  int SortingOrder() const { return order; }
  void SetSortingOrder(int value) { order = value; }

private:
  std::string sortingLayer = "Default";
  int order = 0;
};

/// The base of the components that a camera draws: registered with `Drawables` while active and enabled, sorted by
/// sorting layer, order and distance (or by those of the nearest sorting group above), and culled by the object's
/// layer. A material, and values that override the material's for this renderer alone, are optional.
class RenderComponent : public Component, public Drawable {
public:
  static void Describe(Type<RenderComponent>& type) {
    type.Field("sortingLayer", &RenderComponent::sortingLayer)
        .Field("order", &RenderComponent::order)
        .Field("material", &RenderComponent::material);
  }

  ~RenderComponent() override { Drawables::Remove(*this); }

  const std::string& SortingLayer() const { return sortingLayer; }
  void SetSortingLayer(std::string name) { sortingLayer = std::move(name); }
  int SortingOrder() const { return order; }
  void SetSortingOrder(int value) { order = value; }

  void SetMaterial(std::shared_ptr<const Material> value);
  /// This renderer's own copy of its material, made on first use, to change its values; ask again for each change.
  Material& EditMaterial();

  /// A value for this renderer alone, over the material's.
  void SetProperty(std::string_view name, Vec4 value);
  void SetProperty(std::string_view name, float value) { SetProperty(name, Vec4(value, 0, 0, 0)); }

  int CullingLayer() const override { return GetObject().Layer(); }
  DrawOrder Order(const View& view) const override;

protected:
  void OnEnable() override { Drawables::Add(*this); }
  void OnDisable() override { Drawables::Remove(*this); }

  /// The material to draw with: the shared one, or its copy with this renderer's values.
  std::shared_ptr<const Material> DrawMaterial() const;
  /// Another material with this renderer's values over its own.
  std::shared_ptr<const Material> WithProperties(std::shared_ptr<const Material> other) const;
  /// An item drawn with this renderer's material (or `other`, with this renderer's values over it) and the
  /// material's texture.
  DrawItem StartItem() const;
  DrawItem StartItem(std::shared_ptr<const Material> other) const;

private:
  std::string sortingLayer = "Default";
  int order = 0;
  std::shared_ptr<const Material> material;
  std::shared_ptr<Material> own;
  std::vector<std::pair<std::string, Vec4>> properties;
  mutable std::shared_ptr<const Material> merged;
  /// The nearest sorting group above, as the trees stood at `sortingGroupVersion`: drawing asks for it each frame.
  mutable const SortingGroup* sortingGroup = nullptr;
  mutable uint64_t sortingGroupVersion = 0;
  /// The place of `sortingLayer` among the layers, found for `placedLayer` while the layers' generation was
  /// `placedGeneration`: drawing asks for it each frame too.
  int LayerPlace() const;
  mutable int layerPlace = 0;
  mutable std::string placedLayer;
  mutable uint64_t placedGeneration = 0;
};

/// The distance from the view's camera along its forward direction; 0 for the screen overlay.
float ViewDepth(const View& view, Vec3 world);

} // namespace Engine
