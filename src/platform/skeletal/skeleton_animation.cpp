/*
 * Drives one skeleton from frame to frame: the state moves on in time, poses the bones, and the
 * resulting geometry is kept for drawing. Draw uses only that stored geometry, so a pose changed
 * after the last rebuild shows once RebuildMeshNow has run again.
 */
#include "platform/skeletal/skeleton_animation.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/scene/time.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Skeletal {

void SkeletonAnimation::RequireSkeleton(const SkeletonDataAsset* asset) {
  if (!asset || !asset->GetSkeletonData(true)) {
    throw Engine::FormatError(Engine::Format("{0} holds no skeleton", asset ? asset->Name() : std::string("Nothing")));
  }
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonDataAsset> asset) {
  // Checked before anything is replaced, so an asset without a skeleton leaves the current one
  // untouched.
  RequireSkeleton(asset.get());
  const auto data = asset->GetSkeletonData(true);
  dataAsset = std::move(asset);
  state.reset();
  skeleton.reset();
  skeleton.emplace(data);
  state.emplace(data);
  geometry.clear();
}

Skeleton& SkeletonAnimation::GetSkeleton() {
  if (!skeleton) throw Engine::InvalidOperation(Engine::Format("{0} has no skeleton yet", ToString()));
  return *skeleton;
}

AnimationState& SkeletonAnimation::GetAnimationState() {
  if (!state) throw Engine::InvalidOperation(Engine::Format("{0} has no skeleton yet", ToString()));
  return *state;
}

void SkeletonAnimation::PlayAnimation(std::string_view name, bool loopIt) {
  loop = loopIt;
  GetAnimationState().SetAnimation(name, loop);
  // Zero seconds pose the skeleton without moving time on.
  Update(0);
}

// Checking the skeleton covers the state too, since Initialize fills both. Apply must precede the
// world transforms, which are worked out from the local poses.
void SkeletonAnimation::Update(float seconds) {
  if (!skeleton) return;
  state->Update(seconds);
  state->Apply(*skeleton);
  skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::OnFrame() {
  Update(Engine::Time::DeltaTime());
}

void SkeletonAnimation::RebuildMeshNow() {
  geometry = skeleton ? PoseGeometry(*skeleton) : std::vector<SlotGeometry>{};
}

Engine::DrawOrder SkeletonAnimation::Order(const Engine::View& view) const {
  const Engine::Vec4 placed = view.viewProjection * Engine::Vec4(GetObject().Position(), 1);
  return {.depth = placed.z};
}

void SkeletonAnimation::Draw(Engine::DrawList& list, const Engine::View&) const {
  // The scale sits to the right of the world matrix, so it acts first: at 100 pixels per unit, 250
  // pixels become 2.5 units before the object is placed.
  DrawGeometry(geometry, glm::scale(GetObject().WorldMatrix(), Engine::Vec3(1 / pixelsPerUnit)), customSlotMaterials,
               list);
}

} // namespace Skeletal
