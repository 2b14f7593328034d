/*
 * Works out what a drawable is drawn with and where it stands in the drawing order. Changing the
 * material or a property drops the merged copy, and the next draw builds it again on demand. Layer
 * place and sorting group are remembered too, each with the generation or version it was found at,
 * so the const methods write to mutable fields while drawing.
 */
#include "engine/render/render_component.h"

#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"

namespace Engine {

float ViewDepth(const View& view, Vec3 world) {
  return view.camera ? view.camera->DistanceTo(world) : 0.0f;
}

void RenderComponent::SetMaterial(std::shared_ptr<const Material> value) {
  material = std::move(value);
  own.reset();
  // The merged copy was made from the former material and would go on being drawn if it stayed.
  merged.reset();
}

Material& RenderComponent::EditMaterial() {
  if (!own || material != own) {
    own = std::make_shared<Material>(material ? *material : Material{});
    material = own;
  }
  // The caller changes values through the returned reference, unseen from here, so each call drops
  // the merged copy.
  merged.reset();
  return *own;
}

void RenderComponent::SetProperty(std::string_view name, Vec4 value) {
  for (auto& [existing, number] : properties) {
    if (existing == name) {
      if (number != value) merged.reset();
      number = value;
      return;
    }
  }
  properties.emplace_back(std::string(name), value);
  merged.reset();
}

std::shared_ptr<const Material> RenderComponent::DrawMaterial() const {
  if (properties.empty()) return material;
  if (!merged) merged = WithProperties(material);
  return merged;
}

std::shared_ptr<const Material> RenderComponent::WithProperties(std::shared_ptr<const Material> other) const {
  if (properties.empty()) return other;
  // Values need a material to sit on, so a null one becomes a default `Material` here; without
  // properties null stays null.
  auto combined = std::make_shared<Material>(other ? *other : Material{});
  for (const auto& [name, value] : properties)
    combined->Set(name, value);
  return combined;
}

DrawItem RenderComponent::StartItem() const {
  DrawItem item{.material = DrawMaterial()};
  if (item.material) item.texture = item.material->texture;
  return item;
}

DrawItem RenderComponent::StartItem(std::shared_ptr<const Material> other) const {
  DrawItem item{.material = WithProperties(std::move(other))};
  if (item.material) item.texture = item.material->texture;
  return item;
}

int RenderComponent::LayerPlace() const {
  const uint64_t generation = SortingLayers::Generation();
  // The generation catches a changed list, the name a changed `sortingLayer`.
  if (generation != placedGeneration || placedLayer != sortingLayer) {
    layerPlace = SortingLayers::ValueOf(sortingLayer);
    placedLayer = sortingLayer;
    placedGeneration = generation;
  }
  return layerPlace;
}

DrawOrder RenderComponent::Order(const View& view) const {
  const Vec3 position = GetObject().Position();
  if (sortingGroupVersion != TreeVersion()) {
    sortingGroup = GetObject().GetComponentInParent<SortingGroup>();
    sortingGroupVersion = TreeVersion();
  }
  const SortingGroup* group = sortingGroup;
  // A switched-off group counts as none; groups further up are not tried.
  if (group && !group->IsActiveAndEnabled()) group = nullptr;
  DrawOrder place{.layer = LayerPlace(), .order = order, .depth = ViewDepth(view, position)};
  if (!group) return place;
  // A part of order 5 in a group of order 2 has `order` 2 and `innerOrder` 5.
  return {.layer = SortingLayers::ValueOf(group->SortingLayer()),
          .order = group->SortingOrder(),
          .depth = ViewDepth(view, group->GetObject().Position()),
          .group = group->GetLifetime()->serial,
          .innerLayer = place.layer,
          .innerOrder = place.order,
          .innerDepth = place.depth};
}

} // namespace Engine
