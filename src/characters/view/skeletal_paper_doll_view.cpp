#include "characters/view/skeletal_paper_doll_view.h"

#include "characters/content/object_info.h"
#include "characters/view/skeletal_character_view_controller.h"
#include "characters/view/skeletal_configuration.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

namespace {

/// The same collections in the same order.
bool SameCollections(const ApparelCollections& a, const ApparelCollections& b) {
  return a == b;
}

std::string AtlasName(const QBPaperDollResourceCollection& collection) {
  return NarrataUtils::StringByDeletingPathExtension(collection.AtlasDescriptor->AtlasFilename());
}

} // namespace

SkeletalPaperDollView& SkeletalPaperDollView::NewSkeletalPaperDollViewObject(
    std::shared_ptr<const SkeletalDataResource> skeletalDataResource,
    std::shared_ptr<QBPaperDollBodyPartResourceCollection> bodyResource, std::string bodyType) {
  auto& view = NewSkeletonAnimationGameObject<SkeletalPaperDollView>(skeletalDataResource->SkeletonDataAsset);
  view.XFlip = false;
  view.BodyPartResourceCollection = std::move(bodyResource);
  view.BodyType = std::move(bodyType);
  view.skeletalDataResource = std::move(skeletalDataResource);
  view.MakeSkinCopy();
  return view;
}

void SkeletalPaperDollView::MakeSkinCopy() {
  const auto data = SkeletonDataAssetOf()->GetSkeletonData(true);
  if (!data || !data->DefaultSkin()) return;
  _customSkin = data->DefaultSkin()->Copy("customSkin");
  _resourceCollectionForAttachment.clear();
}

std::shared_ptr<const ColorInfo> SkeletalPaperDollView::BodyColor() const {
  return _bodyResource ? _bodyResource->Color : nullptr;
}

AtlasAssets& SkeletalPaperDollView::ControllerAtlasAssets() {
  if (!_characterViewController) throw Engine::InvalidOperation(Engine::Format("{0} has no controller", ToString()));
  return _characterViewController->_atlasAssets;
}

// Building.

void SkeletalPaperDollView::ReplaceAllApparelPartResourceCollectionsSet(const CharacterBodyResources& resources) {
  ApparelPartResourceCollection = resources.ApparelSet();
  CreateCustomSkinWithCharacterBodyResources(resources);
}

void SkeletalPaperDollView::CreateCustomSkinWithCharacterBodyResources(const CharacterBodyResources& resources) {
  for (Skeletal::Slot& slot : GetSkeleton().Slots())
    slot.SetAttachment(nullptr);

  _bodyResource = resources.BodyViewResource();
  _bodyAtlas = CreateAtlasFromApparel(_bodyResource);
  SetBody(_bodyResource, _bodyAtlas);
  const auto bodyColor = BodyColor();

  const auto place = [&](ApparelCollection& field, std::shared_ptr<SkeletalAtlasResource>& atlas,
                         const ApparelCollection& collection, bool ownColor) {
    field = collection;
    atlas = CreateAtlasFromApparel(field);
    if (atlas) SetApparel(field, atlas, ownColor ? field->Color : bodyColor);
  };
  place(_eyesResource, _eyesAtlas, resources.FaceEyesViewResource(), false);
  place(_mouthResource, _mouthAtlas, resources.FaceMouthViewResource(), true);
  place(_browsResource, _browsAtlas, resources.EyebrowsViewResource(), true);
  place(_faceResource, _faceAtlas, resources.FaceViewResource(), false);
  place(_hairResource, _hairAtlas, resources.HairViewResource(), true);
  place(_noseResource, _noseAtlas, resources.NoseViewResource(), false);

  _hasCharacterBeenCreated = true;
  ChangeOutfit(resources.OutfitViewResources(), std::nullopt);
  GetSkeleton().SetSkin(_customSkin);
  RectifyColors();
}

std::shared_ptr<SkeletalAtlasResource>
SkeletalPaperDollView::CreateAtlasFromApparel(const std::shared_ptr<QBPaperDollResourceCollection>& collection) {
  if (!collection) return nullptr;
  const std::string plist = collection->AtlasDescriptor ? collection->AtlasDescriptor->AtlasPlistFilename() : "";
  try {
    if (!collection->AtlasDescriptor) throw Engine::ArgumentError("the collection names no atlas");
    const std::string name = NarrataUtils::StringByDeletingPathExtension(plist);
    const auto asset = FindAtlasAssetWithName(name, ControllerAtlasAssets());
    if (!asset) throw Engine::ArgumentError(Engine::Format("no atlas {0} is loaded", name));
    return std::make_shared<SkeletalAtlasResource>(asset->atlas, NarrataUtils::UseRetinaDolls(), name);
  } catch (const std::exception& error) {
    Engine::Log::Error("Failed to load: " + plist + " with error: " + error.what());
    throw;
  }
}

std::shared_ptr<Skeletal::AtlasAsset> SkeletalPaperDollView::FindAtlasAssetWithName(std::string_view name,
                                                                                    const AtlasAssets& assets) {
  // An equal name comes first, so that "top_hd" does not find "tanktop_hd".
  for (const auto& asset : assets) {
    if (asset && asset->name == name) return asset;
  }
  for (const auto& asset : assets) {
    if (asset && asset->name.find(name) != std::string::npos) return asset;
  }
  return nullptr;
}

void SkeletalPaperDollView::SetBody(const std::shared_ptr<QBPaperDollBodyPartResourceCollection>& collection,
                                    const std::shared_ptr<SkeletalAtlasResource>& atlas) {
  if (atlas) SetRendererRegionsForResource(collection, *atlas, collection->Color);
}

void SkeletalPaperDollView::SetApparel(const ApparelCollection& collection,
                                       const std::shared_ptr<SkeletalAtlasResource>& atlas,
                                       const std::shared_ptr<const ColorInfo>& color) {
  if (atlas) SetRendererRegionsForResource(collection, *atlas, color);
}

void SkeletalPaperDollView::SetRendererRegionsForResource(
    const std::shared_ptr<QBPaperDollResourceCollection>& collection, const SkeletalAtlasResource& atlas,
    const std::shared_ptr<const ColorInfo>& color) {
  if (!atlas.Atlas || !_customSkin || !skeletalDataResource->SlotToAttachmentKeysMapping) return;
  const auto& mapping = *skeletalDataResource->SlotToAttachmentKeysMapping;
  for (const auto& [partName, part] : collection->Resources) {
    const std::string& regionName = atlas.IsRetina ? part->HdAttachmentName : part->AttachmentName;
    const auto keys = mapping.find(partName);
    if (keys == mapping.end()) continue;
    for (const Skeletal::SkinKey& key : keys->second) {
      const auto attachment = _customSkin->Get(key);
      if (attachment && SetRendererRegionForAttachment(*attachment, *atlas.Atlas, collection->AtlasDescriptor.get(),
                                                       color.get(), regionName)) {
        _resourceCollectionForAttachment[key] = collection;
      }
    }
  }
}

bool SkeletalPaperDollView::SetRendererRegionForAttachment(Skeletal::Attachment& attachment,
                                                           const Skeletal::Atlas& atlas,
                                                           const QBPaperDollAtlasDescriptor*, const ColorInfo* color,
                                                           const std::string& regionName) {
  const auto region = atlas.FindRegion(regionName);
  if (!region || (region->width <= 1 && region->height <= 1)) return false;
  const bool drawn =
      dynamic_cast<Skeletal::RegionAttachment*>(&attachment) || dynamic_cast<Skeletal::MeshAttachment*>(&attachment);
  if (!drawn) return true;
  // The region brings its texture coordinates, trim and sizes, and the attachment's corners follow.
  attachment.SetRegion(region);
  attachment.color = color ? color->ColorCode() : Engine::Colors::white;
  return true;
}

// Outfits.

void SkeletalPaperDollView::DestroyPieceAsset(const QBPaperDollResourceCollection& piece) {
  if (!piece.AtlasDescriptor) return;
  AtlasAssets& assets = ControllerAtlasAssets();
  const std::string name = AtlasName(piece);
  const auto found = std::ranges::find_if(assets, [&](const auto& asset) { return asset && asset->name == name; });
  if (found == assets.end()) return;
  const auto asset = std::move(*found);
  assets.erase(found);
  // The piece's files go back too, so that nothing stays loaded after it is taken off.
  CleanUpAtlasAsset(asset);
}

void SkeletalPaperDollView::ChangeOutfit(const ApparelCollections& clothes,
                                         const std::optional<AtlasAssets>& newAtlasAssets) {
  if (!_hasCharacterBeenCreated || SameCollections(clothes, _clothesResource)) return;
  const ApparelCollections previous = _clothesResource;
  for (const auto& piece : previous) {
    CleanUpPreviousRenderersOldResource(piece);
    // Without new atlases, a piece that stays on is drawn again from the atlas that it has.
    const bool stays = std::ranges::any_of(clothes, [&](const ApparelCollection& next) {
      return next->AtlasDescriptor && piece->AtlasDescriptor && AtlasName(*next) == AtlasName(*piece);
    });
    if (!newAtlasAssets && stays) continue;
    DestroyPieceAsset(*piece);
  }
  if (newAtlasAssets) {
    AtlasAssets& assets = ControllerAtlasAssets();
    assets.insert(assets.end(), newAtlasAssets->begin(), newAtlasAssets->end());
  }
  std::vector<std::shared_ptr<SkeletalAtlasResource>> atlases;
  for (const auto& piece : clothes) {
    if (auto atlas = CreateAtlasFromApparel(piece)) {
      SetApparel(piece, atlas, piece->Color);
      atlases.push_back(std::move(atlas));
    }
  }
  _clothesResource = clothes;
  _clothesAtlasesInUse = std::move(atlases);
  Refresh();
}

void SkeletalPaperDollView::ModifyOutfit(const std::optional<ApparelCollections>& added,
                                         const std::optional<AtlasAssets>& newAtlasAssets,
                                         const std::optional<std::vector<std::string>>& removeClothing) {
  if (!_hasCharacterBeenCreated || (added && SameCollections(*added, _clothesResource) && !added->empty())) return;
  ApparelCollections removed;
  if (removeClothing) {
    for (const auto& piece : _clothesResource) {
      if (std::ranges::find(*removeClothing, piece->Identifier()) != removeClothing->end()) removed.push_back(piece);
    }
  }
  for (const auto& piece : removed) {
    CleanUpPreviousRenderersOldResource(piece);
    DestroyPieceAsset(*piece);
    if (!piece->AtlasDescriptor) continue;
    const std::string name = AtlasName(*piece);
    const auto atlas = std::ranges::find_if(_clothesAtlasesInUse, [&](const auto& each) { return each->Name == name; });
    if (atlas != _clothesAtlasesInUse.end()) _clothesAtlasesInUse.erase(atlas);
  }
  ApparelCollections kept;
  for (const auto& piece : _clothesResource) {
    if (std::ranges::find(removed, piece) == removed.end() && std::ranges::find(kept, piece) == kept.end()) {
      kept.push_back(piece);
    }
  }
  _clothesResource = std::move(kept);
  if (newAtlasAssets) {
    AtlasAssets& assets = ControllerAtlasAssets();
    assets.insert(assets.end(), newAtlasAssets->begin(), newAtlasAssets->end());
  }
  for (const auto& piece : added.value_or(ApparelCollections{})) {
    if (auto atlas = CreateAtlasFromApparel(piece)) {
      SetApparel(piece, atlas, piece->Color);
      _clothesAtlasesInUse.push_back(std::move(atlas));
    }
    _clothesResource.push_back(piece);
  }
  Refresh();
}

void SkeletalPaperDollView::Refresh() {
  Skeletal::Skeleton& skeleton = GetSkeleton();
  skeleton.SetSkin(_customSkin);
  skeleton.SetSlotsToSetupPose();
  RemoveAlternateBodyPartsAndAttachFeet();
  RebuildMeshNow();
}

void SkeletalPaperDollView::RemoveAlternateBodyPartsAndAttachFeet() {
  RemoveAlternateBodyParts();
  if (NeedAttachFlatFeet()) {
    AttachFlatFeetIfNecessary();
  } else {
    AttachHighFeetIfNecessary();
  }
}

void SkeletalPaperDollView::CleanUpPreviousRenderersOldResource(
    const std::shared_ptr<QBPaperDollResourceCollection>& old) {
  std::vector<Skeletal::SkinKey> keys;
  for (const auto& [key, collection] : _resourceCollectionForAttachment) {
    if (collection == old) keys.push_back(key);
  }
  for (const Skeletal::SkinKey& key : keys) {
    CustomSlotMaterials().erase(key.slotIndex);
    if (const auto attachment = _customSkin ? _customSkin->Get(key) : nullptr) attachment->region = nullptr;
    _resourceCollectionForAttachment[key] = nullptr;
  }
}

void SkeletalPaperDollView::cleanupOldResource(const std::shared_ptr<QBPaperDollResourceCollection>& old,
                                               const std::shared_ptr<Skeletal::AtlasAsset>& oldAsset) {
  CleanUpPreviousRenderersOldResource(old);
  CleanUpAtlasAsset(oldAsset);
}

void SkeletalPaperDollView::CleanUpAtlasAsset(const std::shared_ptr<Skeletal::AtlasAsset>& asset) {
  if (!asset) return;
  if (_characterViewController) {
    _characterViewController->ReleaseAtlasAsset(asset);
  } else {
    asset->Destroy();
  }
}

void SkeletalPaperDollView::Dispose() {
  for (const auto& atlas : AtlasesInUse) {
    if (atlas) atlas->Destroy();
  }
}

// Features.

Engine::Task<std::shared_ptr<SkeletalAtlasResource>>
SkeletalPaperDollView::changeFeature(ApparelCollection old, ApparelCollection collection,
                                     std::shared_ptr<SkeletalAtlasResource> oldAtlas,
                                     std::shared_ptr<const ColorInfo> color) {
  const Engine::Ref<SkeletalPaperDollView> self(this);
  const Engine::Ref<SkeletalCharacterViewController> controller = _characterViewController;
  auto asset = co_await controller->CreateRuntimeAtlasAsset(collection, color);
  if (!self) {
    // The figure went while its atlas loaded.
    if (controller) controller->ReleaseAtlasAsset(asset);
    throw Engine::Cancelled();
  }
  AtlasAssets& assets = ControllerAtlasAssets();
  std::shared_ptr<Skeletal::AtlasAsset> oldAsset;
  if (old && old->AtlasDescriptor) {
    oldAsset = FindAtlasAssetWithName(
        NarrataUtils::StringByDeletingPathExtension(old->AtlasDescriptor->AtlasPlistFilename()), assets);
  }
  if (asset) {
    if (const auto found = std::ranges::find(assets, oldAsset); found != assets.end()) assets.erase(found);
    assets.push_back(asset);
  }
  auto newAtlas = CreateAtlasFromApparel(collection);
  if (oldAtlas) cleanupOldResource(old, oldAsset);
  if (newAtlas) SetApparel(collection, newAtlas, color);
  co_return newAtlas;
}

Engine::Task<> SkeletalPaperDollView::changeEyes(ApparelCollection collection) {
  if (!collection || collection == _eyesResource) co_return;
  const Engine::Ref<SkeletalPaperDollView> self(this);
  auto eyesAtlas = co_await changeFeature(_eyesResource, collection, _eyesAtlas, BodyColor());
  if (!self) throw Engine::Cancelled();
  _eyesAtlas = std::move(eyesAtlas);
  _eyesResource = collection;
  const Engine::Ref<SkeletalCharacterViewController> controller = _characterViewController;
  const auto previousPupils = controller->_pupilAsset;
  auto pupils = co_await controller->CreateRuntimeAtlasAsset(collection, nullptr);
  if (!self || !controller) {
    if (controller) controller->ReleaseAtlasAsset(pupils);
    throw Engine::Cancelled();
  }
  controller->_pupilAsset = std::move(pupils);
  RectifyPupilsColor();
  RectifyScleraColor();
  RebuildMeshNow();
  CleanUpAtlasAsset(previousPupils);
}

Engine::Task<> SkeletalPaperDollView::changeMouth(ApparelCollection collection) {
  if (!collection || collection == _mouthResource) co_return;
  const Engine::Ref<SkeletalPaperDollView> self(this);
  auto mouthAtlas = co_await changeFeature(_mouthResource, collection, _mouthAtlas, collection->Color);
  if (!self) throw Engine::Cancelled();
  _mouthAtlas = std::move(mouthAtlas);
  _mouthResource = collection;
  // The teeth come from the new mouth's atlas in white; the old mouth's lacks their regions.
  const Engine::Ref<SkeletalCharacterViewController> controller = _characterViewController;
  const auto previousTeeth = controller->_teethAsset;
  auto teeth = co_await controller->CreateRuntimeAtlasAsset(collection, ColorInfo::White());
  if (!self || !controller) {
    if (controller) controller->ReleaseAtlasAsset(teeth);
    throw Engine::Cancelled();
  }
  controller->_teethAsset = std::move(teeth);
  RectifyTeethColor();
  RebuildMeshNow();
  CleanUpAtlasAsset(previousTeeth);
}

Engine::Task<> SkeletalPaperDollView::changeBrows(ApparelCollection collection) {
  if (!collection || collection == _browsResource) co_return;
  const Engine::Ref<SkeletalPaperDollView> self(this);
  auto atlas = co_await changeFeature(_browsResource, collection, _browsAtlas, collection->Color);
  if (!self) throw Engine::Cancelled();
  _browsAtlas = std::move(atlas);
  _browsResource = collection;
  RebuildMeshNow();
}

Engine::Task<> SkeletalPaperDollView::changeFace(ApparelCollection collection) {
  if (!collection || collection == _faceResource) co_return;
  const Engine::Ref<SkeletalPaperDollView> self(this);
  auto atlas = co_await changeFeature(_faceResource, collection, _faceAtlas, BodyColor());
  if (!self) throw Engine::Cancelled();
  _faceAtlas = std::move(atlas);
  _faceResource = collection;
  RebuildMeshNow();
}

Engine::Task<> SkeletalPaperDollView::changeNose(ApparelCollection collection) {
  if (!collection || collection == _noseResource) co_return;
  const Engine::Ref<SkeletalPaperDollView> self(this);
  auto atlas = co_await changeFeature(_noseResource, collection, _noseAtlas, BodyColor());
  if (!self) throw Engine::Cancelled();
  _noseAtlas = std::move(atlas);
  _noseResource = collection;
  RebuildMeshNow();
}

Engine::Task<> SkeletalPaperDollView::changeHair(ApparelCollection collection) {
  if (!collection || collection == _hairResource) co_return;
  const Engine::Ref<SkeletalPaperDollView> self(this);
  auto atlas = co_await changeFeature(_hairResource, collection, _hairAtlas, collection->Color);
  if (!self) throw Engine::Cancelled();
  _hairAtlas = std::move(atlas);
  _hairResource = collection;
  Refresh();
}

// Colours.

void SkeletalPaperDollView::RectifyColors() {
  RectifyScleraColor();
  RectifyPupilsColor();
  RectifyTeethColor();
}

std::shared_ptr<const CustomShaders::SkeletalShaderProgramData>
SkeletalPaperDollView::PopulateCustomShaderDescriptor(const QBPaperDollAtlasDescriptor* descriptor,
                                                      const ColorInfo& color, const Skeletal::AtlasRegion* region,
                                                      bool isMesh) {
  if (descriptor && color.UseExtendedColors() &&
      descriptor->AtlasFormat() != QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_RGB_color) {
    auto data = CustomShaders::ShadowHighlightProgramData_create();
    data->baseColor = color.BaseColor();
    data->shadowColor = color.ShadowColor();
    data->highlightColor = color.HighlightColor();
    data->shadowLevels = color.ShadowLevels();
    data->highlightLevels = color.HighlightLevels();
    data->hasSolidColorMask =
        descriptor->AtlasFormat() == QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_Blend_mask;
    if (region) {
      data->regionU = region->u;
      data->regionU2 = region->u2;
      data->regionV = region->v;
      data->regionV2 = region->v2;
    }
    return data;
  }
  return PopulateCustomShaderDescriptor1(region, isMesh);
}

std::shared_ptr<const CustomShaders::SkeletalShaderProgramData>
SkeletalPaperDollView::PopulateCustomShaderDescriptor1(const Skeletal::AtlasRegion* region, bool isMesh) {
  if (region && isMesh) return CustomShaders::AtlasRegionBoundsProgramData_create(*region);
  return nullptr;
}

void SkeletalPaperDollView::SetColorForSlot(const ColorInfo& color, const std::string& slotName,
                                            const QBPaperDollAtlasDescriptor* descriptor) {
  if (!_customSkin || !skeletalDataResource->SlotToAttachmentKeysMapping) return;
  const auto keys = skeletalDataResource->SlotToAttachmentKeysMapping->find(slotName);
  if (keys == skeletalDataResource->SlotToAttachmentKeysMapping->end()) return;
  for (const Skeletal::SkinKey& key : keys->second) {
    const auto attachment = _customSkin->Get(key);
    if (!attachment) continue;
    const bool isMesh = dynamic_cast<Skeletal::MeshAttachment*>(attachment.get()) != nullptr;
    if (!isMesh && !dynamic_cast<Skeletal::RegionAttachment*>(attachment.get())) continue;
    attachment->color = color.ColorCode();
    attachment->shader = PopulateCustomShaderDescriptor(descriptor, color, attachment->region.get(), isMesh);
  }
}

void SkeletalPaperDollView::RectifyScleraColor() {
  SetColorForSlot(*ColorInfo::White(), "sclera", nullptr);
}

void SkeletalPaperDollView::RectifyPupilsColor() {
  if (!_characterViewController || !_characterViewController->_pupilAsset || !_eyesResource || !_eyesAtlas) return;
  const auto& pupils = _characterViewController->_pupilAsset->atlas;
  if (!pupils || !_customSkin || !skeletalDataResource->SlotToAttachmentKeysMapping) return;
  const auto& mapping = *skeletalDataResource->SlotToAttachmentKeysMapping;
  for (const auto& [partName, part] : _eyesResource->Resources) {
    if (partName != "pupilL" && partName != "pupilR") continue;
    const std::string& regionName = _eyesAtlas->IsRetina ? part->HdAttachmentName : part->AttachmentName;
    const auto keys = mapping.find(partName);
    if (keys == mapping.end()) continue;
    for (const Skeletal::SkinKey& key : keys->second) {
      if (const auto attachment = _customSkin->Get(key)) {
        SetRendererRegionForAttachment(*attachment, *pupils, nullptr, _eyesResource->Color.get(), regionName);
      }
    }
  }
}

void SkeletalPaperDollView::RectifyTeethColor() {
  if (!_characterViewController || !_characterViewController->_teethAsset) return;
  const auto& teeth = _characterViewController->_teethAsset->atlas;
  if (!teeth || !_customSkin || !skeletalDataResource->TeethAttachmentKeys) return;
  for (const Skeletal::SkinKey& key : *skeletalDataResource->TeethAttachmentKeys) {
    const auto attachment = _customSkin->Get(key);
    if (!attachment || !attachment->region) continue;
    const auto region = teeth->FindRegion(attachment->region->name);
    if (!region) continue;
    attachment->SetRegion(region);
    // The mouth's colour would tint the white teeth again.
    attachment->color = Engine::Colors::white;
  }
}

// Body parts.

Skeletal::Slot* SkeletalPaperDollView::SlotForBodyPart(const std::string& name) {
  Skeletal::Skeleton& skeleton = GetSkeleton();
  if (auto* slot = skeleton.FindSlot(name)) return slot;
  return skeleton.FindSlot(name + "Rear");
}

void SkeletalPaperDollView::RemoveAlternateBodyParts() {
  std::vector<std::string> disconnected;
  Skeletal::Skeleton& skeleton = GetSkeleton();
  if (BodyPartResourceCollection) {
    for (const auto& [partName, part] : BodyPartResourceCollection->Resources) {
      const Skeletal::Slot* slot = skeleton.FindSlot(partName);
      if (!slot || !slot->GetAttachment() || !slot->GetAttachment()->HasRenderingRegion()) continue;
      if (const auto* body = dynamic_cast<const QbPaperDollBodyQbPaperDollPartResource*>(part.get())) {
        disconnected.insert(disconnected.end(), body->BodyPartsDisconnect().begin(), body->BodyPartsDisconnect().end());
      }
    }
  }
  for (const std::string& name : disconnected) {
    if (Skeletal::Slot* slot = SlotForBodyPart(name); slot && slot->GetAttachment()) slot->SetAttachment(nullptr);
  }
  DisconnectedBodyParts = std::move(disconnected);
}

bool SkeletalPaperDollView::NeedAttachFlatFeet() {
  // Either foot counts: a skeleton whose front foot starts bare may still stand on its rear one.
  return std::ranges::any_of(std::array{"footL", "footRearL"}, [&](const char* name) {
    const Skeletal::Slot* slot = GetSkeleton().FindSlot(name);
    return slot && slot->Data().attachmentName.has_value();
  });
}

void SkeletalPaperDollView::AttachFlatFeetIfNecessary() {
  const auto has = [&](const char* name) {
    return std::ranges::find(DisconnectedBodyParts, name) != DisconnectedBodyParts.end();
  };
  if (has("footL") || has("footR")) {
    SetAttachmentForSlot("footFlatL");
    SetAttachmentForSlot("footFlatR");
  }
  if (has("footRearL") || has("footRearR")) {
    SetAttachmentForSlot("footFlatRearL");
    SetAttachmentForSlot("footFlatRearR");
  }
}

void SkeletalPaperDollView::AttachHighFeetIfNecessary() {
  const auto has = [&](const char* name) {
    return std::ranges::find(DisconnectedBodyParts, name) != DisconnectedBodyParts.end();
  };
  if (has("footFlatL") || has("footFlatR")) {
    SetAttachmentForSlot("footL");
    SetAttachmentForSlot("footR");
  }
  if (has("footFlatRearL") || has("footFlatRearR")) {
    SetAttachmentForSlot("footRearL");
    SetAttachmentForSlot("footRearR");
  }
}

void SkeletalPaperDollView::SetAttachmentForSlot(const std::string& slotName) {
  Skeletal::Skeleton& skeleton = GetSkeleton();
  Skeletal::Slot* slot = skeleton.FindSlot(slotName);
  if (!slot) return;
  const int index = skeleton.FindSlotIndex(slotName);
  const auto& skin = skeleton.GetSkin();
  const auto first = skin ? skin->FirstAttachmentName(index) : std::nullopt;
  if (first) slot->SetAttachment(skeleton.GetAttachment(index, *first));
}

// Rectangles and flipping.

Engine::Rect SkeletalPaperDollView::FaceRect() {
  return RectForBodyPart("head");
}

Engine::Rect SkeletalPaperDollView::RectForBodyPart(const std::string& name) {
  return RectForBodyPartIncludeNearMatch(name, false);
}

Engine::Rect SkeletalPaperDollView::RectForBodyPartIncludeNearMatch(const std::string& name, bool includeNearMatch) {
  if (name.empty()) {
    Engine::Log::Error("Attempting to find rect for nil body part.");
    return {};
  }
  if (includeNearMatch) Engine::Log::Info("The paper-doll view does not support near matches for body parts.");
  Skeletal::Slot* slot = SlotForBodyPart(name);
  if (!slot) {
    Engine::Log::Error(Engine::Format("No slot for {0}", name));
    return {};
  }
  const auto& attachment = slot->GetAttachment();
  if (!attachment) {
    Engine::Log::Info(Engine::Format("No attachment for slot with name {0}", slot->Data().name));
    return {};
  }
  std::vector<float> vertices;
  if (dynamic_cast<const Skeletal::RegionAttachment*>(attachment.get())) {
    vertices = attachment->WorldVertices(*slot);
  } else if (dynamic_cast<const Skeletal::MeshAttachment*>(attachment.get())) {
    GetSkeleton().UpdateWorldTransform();
    // The buffer is as long as the mesh, however many vertices it has.
    vertices = attachment->WorldVertices(*slot);
  }
  // Without any vertex there is no box at all: the empty rectangle, with its error.
  const Engine::Rect box = SkeletalPaperDollViewHelpers::FindBoundingBoxForVerticesAndCount(vertices, vertices.size());
  if (vertices.empty() || (box.min == Engine::Vec2(0) && box.size == Engine::Vec2(0))) {
    Engine::Log::Error(Engine::Format("ERROR - Unable to properly find rect for body part {0}", name));
  }
  return vertices.empty() ? Engine::Rect{} : box;
}

void SkeletalPaperDollView::SetFlipX(bool value) {
  XFlip = value;
  RenderFlip();
}

void SkeletalPaperDollView::RenderFlip() {
  Engine::Vec3 scale = GetObject().LocalScale();
  if ((XFlip && scale.x > 0) || (!XFlip && scale.x < 0)) {
    scale.x = -scale.x;
    GetObject().SetLocalScale(scale);
  }
}

namespace SkeletalPaperDollViewHelpers {

Engine::Rect FindBoundingBoxForVerticesAndCount(const std::vector<float>& values, size_t count) {
  count = std::min(count, values.size());
  if (count < 2) return {};
  float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
  float maxX = -std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < count; i += 2) {
    minX = std::min(minX, values[i]);
    maxX = std::max(maxX, values[i]);
    minY = std::min(minY, values[i + 1]);
    maxY = std::max(maxY, values[i + 1]);
  }
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

int IndexFromSkinEntryName(std::string_view name) {
  if (name.size() < 3) {
    Engine::Log::Error("Not a valid entry name.");
    return -1;
  }
  const char tens = name[name.size() - 2], ones = name[name.size() - 1];
  if (std::isdigit(static_cast<unsigned char>(tens)) && std::isdigit(static_cast<unsigned char>(ones))) {
    return GetIndexValueFromXY(tens - '0', ones - '0');
  }
  if (ones == 'L' || ones == 'R') return 0;
  Engine::Log::Error(Engine::Format("Assumption incorrect for the index for attachmentName {0}", std::string(name)));
  return -1;
}

int GetIndexValueFromXY(int x, int y) {
  return 10 * x + y;
}

int GetIndexFor(std::string_view attachment, const std::vector<std::string>& attachmentNames) {
  if (attachmentNames.size() == 1) return 0;
  if (attachment.size() < 2) return -1;
  const char tens = attachment[attachment.size() - 2], ones = attachment[attachment.size() - 1];
  if (!std::isdigit(static_cast<unsigned char>(tens)) || !std::isdigit(static_cast<unsigned char>(ones))) return -1;
  return GetIndexValueFromXY(tens - '0', ones - '0');
}

std::string InferredSlotNameFromSlot(std::string_view slotName) {
  const auto digit = std::ranges::find_if(slotName, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return std::string(slotName.begin(), digit);
}

} // namespace SkeletalPaperDollViewHelpers
