/*
 * Turns a saved look into the part collections a figure is drawn from, and keeps the two in step
 * afterwards. The constructor builds the collections from the look; after that the flow runs the
 * other way, and a setter copies its new collection's identifier and colour back into the look
 * before keeping the collection. Later outfit changes all end in SetOutfitViewResources, so the
 * rule about props holds for them too. Saving hands over the whole look, not just the part that
 * changed.
 */
#include "characters/view/character_body_resources.h"

#include "characters/avatars/character_state_manager.h"
#include "characters/view/skeletal_configuration.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "shell/app_interface.h"

#include <algorithm>

namespace {

/// The identifier of a collection's colour.
std::string ColorIdentifier(const QBPaperDollResourceCollection& collection) {
  // A collection may have been made without a colour, and then it is recorded as white, so the
  // saved look still names a colour for the piece.
  return collection.Color ? collection.Color->identifier : std::string(ColorInfo::WhiteColorIdentifier);
}

} // namespace

// The look's infos are dereferenced at once, so the content they come from must be loaded before
// this runs, and the look must name parts that exist.
CharacterBodyResources::CharacterBodyResources(SavedCharacterInfo look) : _characterInfo(std::move(look)) {
  // Reads go through the member because the parameter has already been moved from.
  const SavedCharacterInfo& info = _characterInfo;
  // Body, face and nose share this one colour, so the skin matches across the three.
  const auto bodyColor = info.BodyColorInfo();
  _bodyViewResource = info.BodyInfo()->CreateBodyResourceWithColorInfo(bodyColor);
  _hairViewResource = info.HairInfo()->CreateApparelResource(info.HairColorInfo());
  _faceViewResource = info.FaceInfo()->CreateApparelResource(bodyColor);
  _faceEyesViewResource = info.FaceEyesInfo()->CreateApparelResource(info.FaceEyesColorInfo());
  _faceMouthViewResource = info.FaceMouthInfo()->CreateApparelResource(info.FaceMouthColorInfo());
  _eyebrowsViewResource = info.EyebrowsInfo()->CreateApparelResource(info.EyebrowsColorInfo());
  _noseViewResource = info.NoseInfo()->CreateApparelResource(bodyColor);
  _outfitViewResources = info.OutfitResource();
  PersistCharacterState();
}

// The collection must not be null. With persist false the change stays in the look only, but the
// next save of any other part writes it out as well, since the whole look is saved.
void CharacterBodyResources::SetHairViewResource(ApparelCollection collection, bool persist) {
  _characterInfo.hair = collection->Identifier();
  _characterInfo.hairColor = ColorIdentifier(*collection);
  // The move comes last because it empties the parameter that the two lines above read.
  _hairViewResource = std::move(collection);
  if (persist) PersistCharacterState();
}

void CharacterBodyResources::SetFaceViewResource(ApparelCollection collection) {
  _characterInfo.face = collection->Identifier();
  _characterInfo.faceColor = ColorIdentifier(*collection);
  _faceViewResource = std::move(collection);
  PersistCharacterState();
}

void CharacterBodyResources::SetFaceEyesViewResource(ApparelCollection collection) {
  _characterInfo.eyes = collection->Identifier();
  _characterInfo.eyesColor = ColorIdentifier(*collection);
  _faceEyesViewResource = std::move(collection);
  PersistCharacterState();
}

void CharacterBodyResources::SetFaceMouthViewResource(ApparelCollection collection) {
  _characterInfo.mouth = collection->Identifier();
  _characterInfo.mouthColor = ColorIdentifier(*collection);
  _faceMouthViewResource = std::move(collection);
  PersistCharacterState();
}

void CharacterBodyResources::SetEyebrowsViewResource(ApparelCollection collection) {
  _characterInfo.eyebrows = collection->Identifier();
  _characterInfo.eyebrowsColor = ColorIdentifier(*collection);
  _eyebrowsViewResource = std::move(collection);
  PersistCharacterState();
}

void CharacterBodyResources::SetNoseViewResource(ApparelCollection collection) {
  _characterInfo.nose = collection->Identifier();
  _characterInfo.noseColor = ColorIdentifier(*collection);
  _noseViewResource = std::move(collection);
  PersistCharacterState();
}

// Replaces the whole outfit. Given a shirt, an "s4Prop" piece and shoes, the look lists two
// clothes while the figure keeps all three pieces.
void CharacterBodyResources::SetOutfitViewResources(ApparelCollections collections) {
  std::vector<ClothingItem> clothes;
  for (const auto& piece : collections) {
    // A carried prop is drawn but never saved.
    if (piece->ApparelType != "s4Prop") clothes.emplace_back(piece->Identifier(), ColorIdentifier(*piece));
  }
  _characterInfo.clothes = std::move(clothes);
  _outfitViewResources = std::move(collections);
  PersistCharacterState();
}

void CharacterBodyResources::PersistCharacterState() {
  // Without the manager there is nowhere to keep the look; the figure is still drawn.
  const AppInterface* app = AppInterface::TryInstance();
  if (!app || !app->CharacterStateManager) return;
  // The look is stored under its character's name, so that name must be set for the looks of two
  // characters to stay apart.
  app->CharacterStateManager->UpdateCharacterState(_characterInfo.characterName, _characterInfo);
}

// The outfit replaces everything worn, carried props included, rather than adding to it.
bool CharacterBodyResources::SetOutfitApparel(const OutfitInfo* outfit) {
  if (!outfit) return false;
  SetOutfitViewResources(outfit->ApparelResourcesFromClothingInfos());
  return true;
}

// Wearing A, B and C, removing B and adding D gives A, C, D. The result is passed on as a full
// outfit, so the look and the save follow from it.
void CharacterBodyResources::ModifyOutift(const ApparelCollections& clothes,
                                          const std::optional<std::vector<std::string>>& removeClothing) {
  ApparelCollections kept;
  for (const auto& piece : _outfitViewResources) {
    if (removeClothing && std::ranges::find(*removeClothing, piece->Identifier()) != removeClothing->end()) continue;
    kept.push_back(piece);
  }
  // Added pieces are not compared with the removal list or with what is worn. Listing B and adding
  // a new collection also called B therefore swaps it, while adding a piece that is still worn
  // holds it twice.
  kept.insert(kept.end(), clothes.begin(), clothes.end());
  SetOutfitViewResources(std::move(kept));
}

std::vector<ApparelCollection> CharacterBodyResources::ApparelSet() const {
  std::vector<ApparelCollection> set = _outfitViewResources;
  for (const auto& feature : {_hairViewResource, _faceViewResource, _faceEyesViewResource, _faceMouthViewResource,
                              _eyebrowsViewResource, _noseViewResource}) {
    // The search compares pointers, not identifiers, so only the very same collection is left out;
    // two separate collections with equal identifiers both stay. Unset features are skipped.
    if (feature && std::ranges::find(set, feature) == set.end()) set.push_back(feature);
  }
  return set;
}

// Names are not made unique, so two pieces drawn from one atlas list it twice. The body's name is
// taken as it is, without the check the other pieces get.
std::vector<std::string> CharacterBodyResources::AllAtlasImageFileNames() const {
  std::vector<std::string> names;
  if (_bodyViewResource && _bodyViewResource->AtlasDescriptor) {
    names.push_back(_bodyViewResource->AtlasDescriptor->AtlasFilename());
  }
  std::vector<ApparelCollection> pieces{_hairViewResource,      _faceViewResource,     _faceEyesViewResource,
                                        _faceMouthViewResource, _eyebrowsViewResource, _noseViewResource};
  pieces.insert(pieces.end(), _outfitViewResources.begin(), _outfitViewResources.end());
  for (const auto& piece : pieces) {
    // The check must come before the name is read, as it also rules out a piece without an atlas
    // descriptor. Null pieces are passed over with no log entry.
    if (piece && CheckIfApparelAtlasFilenameIsValid(*piece)) names.push_back(piece->AtlasDescriptor->AtlasFilename());
  }
  return names;
}

// A missing descriptor and a name with nothing left before its extension count the same and give
// the same message.
bool CharacterBodyResources::CheckIfApparelAtlasFilenameIsValid(
    const QBPaperDollApparelPartResourceCollection& collection) {
  if (collection.AtlasDescriptor &&
      !NarrataUtils::StringByDeletingPathExtension(collection.AtlasDescriptor->AtlasFilename()).empty()) {
    return true;
  }
  Engine::Log::Error(Engine::Format("Atlas filename is invalid for apparel type: {0} and identifier: {1}. It may be "
                                    "missing a trimmed asset version.",
                                    collection.ApparelType, collection.Identifier()));
  return false;
}
