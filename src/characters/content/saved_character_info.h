#pragma once

#include "characters/content/info_table.h"
#include "characters/content/object_info.h"
#include "engine/core/json.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

/// A piece worn: its clothing identifier and its colour's, empty for white.
struct ClothingItem {
  ClothingItem() = default;
  ClothingItem(std::string clothingID, std::string clothingColorID)
      : ClothingID(std::move(clothingID)), ClothingColorID(std::move(clothingColorID)) {}

  std::string ClothingID;
  std::string ClothingColorID;

  bool operator==(const ClothingItem&) const = default;

  static auto Fields() {
    return std::tuple{std::pair{"ClothingID", &ClothingItem::ClothingID},
                      std::pair{"ClothingColorID", &ClothingItem::ClothingColorID}};
  }
};

/// A character's look as the game stores it: the identifier of each part and of its colour, and the clothes worn.
/// It holds identifiers only, so it saves and reads back without the registry; its accessors look them up there.
class SavedCharacterInfo {
public:
  /// An empty look, to be read back.
  SavedCharacterInfo() = default;

  /// The default look of a character, with the clothes of its outfit. Throws `Engine::ArgumentError` for an outfit
  /// that is not given or not there.
  SavedCharacterInfo(const CharacterInfo& characterInfo, std::string name);

  /// The rows of the parts. Throw `Engine::ArgumentError` for an empty or unknown identifier.
  std::shared_ptr<const ::BodyInfo> BodyInfo() const;
  std::shared_ptr<const ::FaceInfo> FaceInfo() const;
  std::shared_ptr<const ::FaceMouthInfo> FaceMouthInfo() const;
  std::shared_ptr<const ::FaceEyesInfo> FaceEyesInfo() const;
  std::shared_ptr<const ::NoseInfo> NoseInfo() const;
  std::shared_ptr<const ::EyebrowsInfo> EyebrowsInfo() const;
  std::shared_ptr<const ::HairInfo> HairInfo() const;

  /// The rows of the colours; null for an empty identifier and for "white_artificial" when no row has it. Throw
  /// `Engine::ArgumentError` for another unknown identifier.
  std::shared_ptr<const ::BodyColorInfo> BodyColorInfo() const;
  std::shared_ptr<const ::FaceMouthColorInfo> FaceMouthColorInfo() const;
  std::shared_ptr<const ::FaceEyesColorInfo> FaceEyesColorInfo() const;
  std::shared_ptr<const ::EyebrowsColorInfo> EyebrowsColorInfo() const;
  std::shared_ptr<const ::HairColorInfo> HairColorInfo() const;

  /// The collections of the clothes, in order; a missing piece is logged and left out, a missing colour is white.
  std::vector<std::shared_ptr<QBPaperDollApparelPartResourceCollection>> OutfitResource() const;

  template <class T>
  static std::shared_ptr<const T> GetObjectInfoFromObjectInfoManager(const InfoTable<T>& map, const std::string& key);
  template <class T>
  static std::shared_ptr<const T> GetColorInfoFromObjectInfoManager(const InfoTable<T>& map, const std::string& key);

  /// The JSON form, whose members are the field names.
  Engine::Json ToJson() const;
  /// Members that are missing or null read as empty. Throws `Engine::FormatError` for a member of the wrong kind.
  static SavedCharacterInfo FromJson(const Engine::Json& json);

  bool operator==(const SavedCharacterInfo&) const = default;

  /// The texts, in their order; `clothes` follows them in the JSON form.
  static auto Fields() {
    using L = SavedCharacterInfo;
    return std::tuple{std::pair{"characterName", &L::characterName},
                      std::pair{"characterID", &L::characterID},
                      std::pair{"body", &L::body},
                      std::pair{"bodyColor", &L::bodyColor},
                      std::pair{"face", &L::face},
                      std::pair{"faceColor", &L::faceColor},
                      std::pair{"mouth", &L::mouth},
                      std::pair{"mouthColor", &L::mouthColor},
                      std::pair{"eyes", &L::eyes},
                      std::pair{"eyesColor", &L::eyesColor},
                      std::pair{"nose", &L::nose},
                      std::pair{"noseColor", &L::noseColor},
                      std::pair{"eyebrows", &L::eyebrows},
                      std::pair{"eyebrowsColor", &L::eyebrowsColor},
                      std::pair{"hair", &L::hair},
                      std::pair{"hairColor", &L::hairColor}};
  }

  std::string characterName;
  std::string characterID;
  std::string body, bodyColor;
  std::string face, faceColor;
  std::string mouth, mouthColor;
  std::string eyes, eyesColor;
  std::string nose, noseColor;
  std::string eyebrows, eyebrowsColor;
  std::string hair, hairColor;
  std::vector<ClothingItem> clothes;
};
