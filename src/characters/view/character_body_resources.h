#pragma once

#include "characters/content/saved_character_info.h"
#include "characters/view/paper_doll_resources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using ApparelCollection = std::shared_ptr<QBPaperDollApparelPartResourceCollection>;
using ApparelCollections = std::vector<ApparelCollection>;

/// Every part collection of one character's look: body, features, hair and the pieces worn. It keeps the look in step
/// with them and writes each change of it to the game-state store, when the character-state manager is there.
class CharacterBodyResources {
public:
  /// Builds every collection of the look, then saves the look.
  explicit CharacterBodyResources(SavedCharacterInfo look);

  const SavedCharacterInfo& Look() const { return _characterInfo; }

  const ApparelCollection& HairViewResource() const { return _hairViewResource; }
  const ApparelCollection& FaceViewResource() const { return _faceViewResource; }
  const ApparelCollection& FaceEyesViewResource() const { return _faceEyesViewResource; }
  const ApparelCollection& FaceMouthViewResource() const { return _faceMouthViewResource; }
  const ApparelCollection& EyebrowsViewResource() const { return _eyebrowsViewResource; }
  const ApparelCollection& NoseViewResource() const { return _noseViewResource; }
  const ApparelCollections& OutfitViewResources() const { return _outfitViewResources; }
  const std::shared_ptr<QBPaperDollBodyPartResourceCollection>& BodyViewResource() const { return _bodyViewResource; }
  const ApparelCollections& ApparelViewResources() const { return _outfitViewResources; }

  /// Each records the collection's identifier and colour in the look, and saves it (the hair only when asked).
  void SetHairViewResource(ApparelCollection collection, bool persist);
  void SetHairViewResource(ApparelCollection collection) { SetHairViewResource(std::move(collection), true); }
  void SetFaceViewResource(ApparelCollection collection);
  void SetFaceEyesViewResource(ApparelCollection collection);
  void SetFaceMouthViewResource(ApparelCollection collection);
  void SetEyebrowsViewResource(ApparelCollection collection);
  void SetNoseViewResource(ApparelCollection collection);
  /// The look's clothes become the pieces that are not props, in order.
  void SetOutfitViewResources(ApparelCollections collections);

  void PersistCharacterState();

  /// False, with nothing changed, without an outfit.
  bool SetOutfitApparel(const OutfitInfo* outfit);

  /// The pieces whose identifiers are not listed (all of them without a list), then the added ones.
  void ModifyOutift(const ApparelCollections& clothes, const std::optional<std::vector<std::string>>& removeClothing);

  /// The pieces worn, then hair, face, eyes, mouth, eyebrows and nose; not the body.
  std::vector<ApparelCollection> ApparelSet() const;

  /// The body's atlas picture, then those of the pieces whose names are valid.
  std::vector<std::string> AllAtlasImageFileNames() const;
  /// Logs why a piece's atlas name is not valid.
  static bool CheckIfApparelAtlasFilenameIsValid(const QBPaperDollApparelPartResourceCollection& collection);

private:
  SavedCharacterInfo _characterInfo;
  ApparelCollection _hairViewResource;
  ApparelCollection _faceViewResource;
  ApparelCollection _faceEyesViewResource;
  ApparelCollection _faceMouthViewResource;
  ApparelCollection _eyebrowsViewResource;
  ApparelCollection _noseViewResource;
  ApparelCollections _outfitViewResources;
  std::shared_ptr<QBPaperDollBodyPartResourceCollection> _bodyViewResource;
};
