#pragma once

#include "engine/render/drawing.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_data_asset.h"
#include "platform/skeletal/skeleton_drawing.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Skeletal {

/// Animates one skeleton on its object and draws it: each frame the track moves on and poses the bones, and the mesh
/// is rebuilt at the end of the frame, or at once when asked. Skeleton pixels become world units through
/// `pixelsPerUnit`, as for sprites.
class SkeletonAnimation : public Engine::Component, public Engine::Drawable {
public:
  static void Describe(Engine::Type<SkeletonAnimation>& type) {
    type.Field("pixelsPerUnit", &SkeletonAnimation::pixelsPerUnit).Field("loop", &SkeletonAnimation::loop);
  }

  /// A new active object at the root of the active scene, carrying a new `T` for the asset's skeleton. Throws
  /// `Engine::FormatError` when the asset holds no skeleton.
  template <class T = SkeletonAnimation>
  static T& NewSkeletonAnimationGameObject(std::shared_ptr<const SkeletonDataAsset> asset) {
    RequireSkeleton(asset.get());
    const auto object = Engine::CreateObject(asset ? asset->Name() : "Skeleton");
    T& component = object->AddComponent<T>();
    component.Initialize(std::move(asset));
    return component;
  }

  /// Makes the skeleton and its animation state anew.
  void Initialize(std::shared_ptr<const SkeletonDataAsset> asset);

  bool IsValid() const { return skeleton.has_value(); }
  const std::shared_ptr<const SkeletonDataAsset>& SkeletonDataAssetOf() const { return dataAsset; }
  /// `Engine::InvalidOperation` before `Initialize`.
  Skeleton& GetSkeleton();
  AnimationState& GetAnimationState();

  /// Clears the track, plays the animation on it with `loop`, and poses the skeleton at once.
  void PlayAnimation(std::string_view name, bool loopIt);

  /// Moves the track on, poses the bones and works out their world transforms.
  void Update(float seconds);

  /// Works out what each slot draws now, instead of at the end of the frame.
  void RebuildMeshNow();

  /// Materials that replace a page's own, by slot index.
  MaterialOverrides& CustomSlotMaterials() { return customSlotMaterials; }

  int CullingLayer() const override { return GetObject().Layer(); }
  Engine::DrawOrder Order(const Engine::View& view) const override;
  void Draw(Engine::DrawList& list, const Engine::View& view) const override;

  float pixelsPerUnit = 100;
  bool loop = false;

protected:
  void OnEnable() override { Engine::Drawables::Add(*this); }
  void OnDisable() override { Engine::Drawables::Remove(*this); }
  void OnFrame() override;
  void OnLateFrame() override { RebuildMeshNow(); }

private:
  static void RequireSkeleton(const SkeletonDataAsset* asset);

  std::shared_ptr<const SkeletonDataAsset> dataAsset;
  std::optional<Skeleton> skeleton;
  std::optional<AnimationState> state;
  MaterialOverrides customSlotMaterials;
  std::vector<SlotGeometry> geometry;
};

} // namespace Skeletal
