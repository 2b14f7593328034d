/*
 * Applies look changes to a figure along two paths. Outfit and prop changes load their atlases
 * here through `LoadPieces`, offer them to the view, and then let `ReleaseUnused` hand back what
 * was not taken. Changes of hair, eyes, mouth, brows, face and nose store a new collection in
 * `characterBodyResources` and pass it to the view's own method; without a view they end at the
 * look. `_propID` records the carried prop, so that a later change knows which piece to take off.
 */
#include "characters/content/object_info_manager.h"
#include "characters/view/skeletal_character_view_controller.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <algorithm>

// What a figure wears and looks like, changed while it is on screen: the look first, which saves it, then the atlases
// and the view.

namespace {

/// The row, or `Engine::ArgumentError` naming the table.
template <class T>
std::shared_ptr<const T> Require(const InfoTable<T>& table, const std::string& identifier, std::string_view what) {
  if (auto row = table.Find(identifier)) return row;
  throw Engine::ArgumentError(Engine::Format("Missing {0} {1}", std::string(what), identifier));
}

} // namespace

Engine::Task<AtlasAssets> SkeletalCharacterViewController::LoadPieces(ApparelCollections pieces) {
  std::vector<Engine::Task<std::shared_ptr<Skeletal::AtlasAsset>>> loads;
  for (const auto& piece : pieces)
    loads.push_back(CreateRuntimeAtlasAsset(piece, nullptr));
  // `CollectAtlases` gets a checked reference, because the component can be destroyed while the
  // pieces load.
  co_return co_await CollectAtlases(std::move(loads), Engine::Ref<SkeletalCharacterViewController>(this));
}

void SkeletalCharacterViewController::ReleaseUnused(const AtlasAssets& assets) {
  for (const auto& asset : assets) {
    // An asset counts as taken when it is in `_atlasAssets`, so call this only after the view's
    // change has returned or failed; earlier, it would destroy atlases that the view is about to
    // use. If two of three new assets are in the list, only the third is released.
    if (std::ranges::find(_atlasAssets, asset) == _atlasAssets.end()) ReleaseAtlasAsset(asset);
  }
}

Engine::Task<> SkeletalCharacterViewController::ChangeOutfit(std::string outfitName) {
  // Returns before the look is touched, so an outfit asked for without a view is dropped rather
  // than stored.
  if (!skeletalActor) {
    Engine::Log::Warning(Engine::Format("ChangeOutfit() on {0}: its figure is not initialised yet", Name.value_or("")));
    co_return;
  }
  const ObjectInfoManager& registry = ObjectInfoManager::Instance();
  // The text may be a name or an identifier; a match by name wins.
  auto outfit = registry.OutfitInfosByName.Find(outfitName);
  if (!outfit) outfit = registry.OutfitInfos.Find(outfitName);
  if (!outfit) {
    Engine::Log::Error("Missing outfit info for " + outfitName);
    co_return;
  }
  // Must come before `UpdateOutfit`, which reads the pieces to load from these resources.
  characterBodyResources->SetOutfitApparel(outfit.get());
  // The new outfit took off the carried prop.
  _propID.reset();
  co_await UpdateOutfit();
}

Engine::Task<> SkeletalCharacterViewController::UpdateOutfit() {
  // A figure that never got its look has no pieces to dress.
  if (!characterBodyResources) co_return;
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  // A copy taken before the wait, so that pieces and assets still correspond by position even if
  // the look changes during the load.
  const ApparelCollections pieces = characterBodyResources->ApparelViewResources();
  const AtlasAssets assets = co_await LoadPieces(pieces);
  if (!self) throw Engine::Cancelled();
  // The view can be gone after the wait while the component remains, as when `Initialize` has
  // begun again.
  if (!skeletalActor) {
    ReleaseUnused(assets);
    co_return;
  }
  try {
    skeletalActor->ChangeOutfit(pieces, assets);
  } catch (...) {
    // The view may have taken some assets before it failed; those already in `_atlasAssets` are
    // left alone.
    ReleaseUnused(assets);
    throw;
  }
  ReleaseUnused(assets);
}

Engine::Task<> SkeletalCharacterViewController::modifyOutfit(std::optional<std::vector<ClothingItem>> addedClothes,
                                                             std::optional<std::vector<std::string>> removeClothing) {
  // Callers see a failure as one of two exceptions: `Cancelled` passes through unchanged, and
  // other standard exceptions become `InvalidOperation`, with the cause given only in the log.
  try {
    const ObjectInfoManager& registry = ObjectInfoManager::Instance();
    ApparelCollections clothes;
    for (const ClothingItem& item : addedClothes.value_or(std::vector<ClothingItem>{})) {
      // The ID is tried as a clothing identifier first, then as the name of a prop.
      auto info = registry.ClothingInfos.Find(item.ClothingID);
      if (!info) info = registry.PropInfosByName.Find(item.ClothingID);
      if (!info) throw Engine::ArgumentError("Missing clothing info " + item.ClothingID);
      std::shared_ptr<const ColorInfo> color;
      // An empty colour ID means no colour, while an unknown one throws and ends the whole change.
      if (!item.ClothingColorID.empty()) color = Require(registry.ClothingColorInfos, item.ClothingColorID, "colour");
      clothes.push_back(info->CreateApparelResource(color));
    }
    if (!characterBodyResources) throw Engine::InvalidOperation("The figure is not initialised yet");
    // The look changes only after every item has been resolved, so one unknown ID leaves it as it
    // was.
    characterBodyResources->ModifyOutift(clothes, removeClothing);
    co_await ModifyOutfit(clothes, removeClothing);
  } catch (const Engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    Engine::Log::Warning(Engine::Format("Outfit modification of {0}: {1}", Name.value_or(""), error.what()));
    throw Engine::InvalidOperation("Outfit modification failed");
  }
}

Engine::Task<> SkeletalCharacterViewController::ModifyOutfit(std::optional<ApparelCollections> added,
                                                             std::optional<std::vector<std::string>> removeClothing) {
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  AtlasAssets assets;
  // Taking clothes off needs no atlas: without added pieces the list stays empty, and the view is
  // still told what to remove.
  if (added) assets = co_await LoadPieces(*added);
  if (!self) throw Engine::Cancelled();
  if (!skeletalActor) {
    ReleaseUnused(assets);
    co_return;
  }
  try {
    skeletalActor->ModifyOutfit(added, assets, removeClothing);
  } catch (...) {
    ReleaseUnused(assets);
    throw;
  }
  ReleaseUnused(assets);
}

Engine::Task<> SkeletalCharacterViewController::AddProp(std::string propName) {
  const auto prop = ObjectInfoManager::Instance().PropInfosByName.Find(propName);
  if (!prop) co_return;
  const std::string id = prop->identifier;
  // With no prop carried the comparison is false and the new one goes on; asking again for the
  // carried prop does nothing.
  if (id == _propID) co_return;
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  std::optional<std::vector<std::string>> carried;
  // The former prop comes off in the same change that puts the new one on.
  if (_propID) carried = std::vector{*_propID};
  co_await modifyOutfit(std::vector{ClothingItem(id, "")}, std::move(carried));
  // Noted only after success: when the change throws, `_propID` still names the former prop.
  if (self) _propID = id;
}

Engine::Task<> SkeletalCharacterViewController::RemoveProp() {
  if (!_propID) co_return;
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  co_await modifyOutfit(std::nullopt, std::vector{*_propID});
  if (self) _propID.reset();
}

Engine::Task<> SkeletalCharacterViewController::RestoreDefaults() {
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  // A copy, because another `Initialize` can replace `characterInfo` during the waits, and all
  // defaults should come from one row.
  const auto info = characterInfo;
  if (!info) co_return;
  co_await ChangeOutfit(info->outfit);
  if (!self) throw Engine::Cancelled();
  const ObjectInfoManager& registry = ObjectInfoManager::Instance();
  // The steps run one after another, so a missing eye row throws when the outfit is already
  // restored. Hair, brows, face and nose are not reset.
  co_await changeEyes({Require(registry.FaceEyesInfos, info->faceEyesType, "eyes"),
                       Require(registry.FaceEyesColorInfos, info->faceEyesColor, "eye colour")});
  if (!self) throw Engine::Cancelled();
  co_await changeMouth({Require(registry.FaceMouthInfos, info->faceMouthType, "mouth"),
                        Require(registry.FaceMouthColorInfos, info->faceMouthColor, "mouth colour")});
}

Engine::Task<> SkeletalCharacterViewController::changeHair(
    std::pair<std::shared_ptr<const HairInfo>, std::shared_ptr<const HairColorInfo>> hair, bool persist) {
  if (!hair.first || !characterBodyResources) co_return;
  std::shared_ptr<const ColorInfo> color = hair.second;
  // Hair given without a colour keeps the colour of the present hair.
  if (!color && characterBodyResources->HairViewResource()) color = characterBodyResources->HairViewResource()->Color;
  auto collection = hair.first->CreateApparelResource(color);
  // `persist` concerns the look alone; an existing view shows the new hair either way.
  characterBodyResources->SetHairViewResource(collection, persist);
  if (skeletalActor) co_await skeletalActor->changeHair(collection);
}

Engine::Task<> SkeletalCharacterViewController::changeEyes(
    std::pair<std::shared_ptr<const FaceEyesInfo>, std::shared_ptr<const FaceEyesColorInfo>> eyes) {
  if (!eyes.first || !characterBodyResources) co_return;
  std::shared_ptr<const ColorInfo> color = eyes.second;
  // Without a colour the eyes keep theirs, as long as it is an eye colour.
  if (!color && characterBodyResources->FaceEyesViewResource()) {
    // The cast gives null for a colour of another type, and the new eyes are then made without
    // one.
    color = std::dynamic_pointer_cast<const FaceEyesColorInfo>(characterBodyResources->FaceEyesViewResource()->Color);
  }
  auto collection = eyes.first->CreateApparelResource(color);
  characterBodyResources->SetFaceEyesViewResource(collection);
  if (skeletalActor) co_await skeletalActor->changeEyes(collection);
}

Engine::Task<> SkeletalCharacterViewController::changeMouth(
    std::pair<std::shared_ptr<const FaceMouthInfo>, std::shared_ptr<const FaceMouthColorInfo>> mouth) {
  if (!characterBodyResources) co_return;
  std::shared_ptr<const ApparelInfo> row = mouth.first;
  // Without a mouth row the present mouth is looked up by its identifier, so that its colour alone
  // can be changed. When that finds nothing either, the call does nothing.
  if (!row && characterBodyResources->FaceMouthViewResource()) {
    row = ObjectInfoManager::Instance().FaceMouthInfos.Find(
        characterBodyResources->FaceMouthViewResource()->Identifier());
  }
  if (!row) co_return;
  // The colour goes on as given, even when null; the present one is not carried over as it is for
  // hair and eyes.
  auto collection = row->CreateApparelResource(mouth.second);
  characterBodyResources->SetFaceMouthViewResource(collection);
  if (skeletalActor) co_await skeletalActor->changeMouth(collection);
}

Engine::Task<> SkeletalCharacterViewController::changeBrows(
    std::pair<std::shared_ptr<const EyebrowsInfo>, std::shared_ptr<const EyebrowsColorInfo>> brows) {
  if (!brows.first || !characterBodyResources) co_return;
  auto collection = brows.first->CreateApparelResource(brows.second);
  characterBodyResources->SetEyebrowsViewResource(collection);
  if (skeletalActor) co_await skeletalActor->changeBrows(collection);
}

Engine::Task<> SkeletalCharacterViewController::changeFace(std::shared_ptr<const FaceInfo> face) {
  if (!face || !characterBodyResources) co_return;
  // Made in the body's colour, the same tint that `CreateAtlasAssets` gives the face, so that the
  // two match.
  auto collection = face->CreateApparelResource(characterBodyResources->BodyViewResource()->Color);
  characterBodyResources->SetFaceViewResource(collection);
  if (skeletalActor) co_await skeletalActor->changeFace(collection);
}

Engine::Task<> SkeletalCharacterViewController::changeNose(std::shared_ptr<const NoseInfo> nose) {
  if (!nose || !characterBodyResources) co_return;
  // The nose follows the same rule as the face and takes the body's colour.
  auto collection = nose->CreateApparelResource(characterBodyResources->BodyViewResource()->Color);
  characterBodyResources->SetNoseViewResource(collection);
  if (skeletalActor) co_await skeletalActor->changeNose(collection);
}
