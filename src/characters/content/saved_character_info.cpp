/*
 * Turns a character's registry row into a saved look, resolves the look's identifiers back into
 * rows, and converts the look to and from JSON. An unknown part throws, an unknown part colour
 * throws unless it is the white one, and an unknown piece of clothing is skipped. Identifiers are
 * looked up in ObjectInfoManager at each call, so the registry must be loaded before the accessors
 * or the constructor from CharacterInfo are used; the JSON conversion does without it.
 */
#include "characters/content/saved_character_info.h"

#include "characters/content/json_fields.h"
#include "characters/content/object_info_manager.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace {

template <class T>
std::string ClassName() {
  return Engine::ShortTypeName(typeid(T));
}

} // namespace

// Copies the part and colour identifiers unchecked, so a wrong one shows only when its accessor is
// called. The outfit alone is looked up here, because its clothes are copied into the look; the
// outfit's own identifier is not kept.
SavedCharacterInfo::SavedCharacterInfo(const CharacterInfo& characterInfo, std::string name)
    : characterName(std::move(name)), characterID(characterInfo.identifier), body(characterInfo.bodyType),
      bodyColor(characterInfo.bodyColor), face(characterInfo.faceType), faceColor(characterInfo.faceColor),
      mouth(characterInfo.faceMouthType), mouthColor(characterInfo.faceMouthColor), eyes(characterInfo.faceEyesType),
      eyesColor(characterInfo.faceEyesColor), nose(characterInfo.noseType), noseColor(characterInfo.noseColor),
      eyebrows(characterInfo.eyebrowsType), eyebrowsColor(characterInfo.eyebrowsColor), hair(characterInfo.hairType),
      hairColor(characterInfo.hairColor) {
  clothes =
      GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().OutfitInfos, characterInfo.outfit)->clothes();
}

// Serves the part accessors. An empty key gets a message of its own, which tells a look that lacks
// the part from a registry that lacks the row.
template <class T>
std::shared_ptr<const T> SavedCharacterInfo::GetObjectInfoFromObjectInfoManager(const InfoTable<T>& map,
                                                                                const std::string& key) {
  if (key.empty()) throw Engine::ArgumentError(ClassName<T>() + " is null for character");
  if (auto row = map.Find(key)) return row;
  throw Engine::ArgumentError(Engine::Format("Missing {0} {1} in ObjectInfoManager", ClassName<T>(), key));
}

// Null is an ordinary result here, so callers of the colour accessors must test for it, unlike
// those of the part accessors. The lookup comes before the test for white, so a row with that
// identifier takes precedence over null.
template <class T>
std::shared_ptr<const T> SavedCharacterInfo::GetColorInfoFromObjectInfoManager(const InfoTable<T>& map,
                                                                               const std::string& key) {
  if (key.empty()) return nullptr;
  if (auto row = map.Find(key)) return row;
  if (key == ColorInfo::WhiteColorIdentifier) return nullptr;
  throw Engine::ArgumentError(Engine::Format("Missing {0} {1} in ObjectInfoManager", ClassName<T>(), key));
}

std::shared_ptr<const BodyInfo> SavedCharacterInfo::BodyInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().BodyInfos, body);
}

std::shared_ptr<const FaceInfo> SavedCharacterInfo::FaceInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().FaceInfos, face);
}

std::shared_ptr<const FaceMouthInfo> SavedCharacterInfo::FaceMouthInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().FaceMouthInfos, mouth);
}

std::shared_ptr<const FaceEyesInfo> SavedCharacterInfo::FaceEyesInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().FaceEyesInfos, eyes);
}

std::shared_ptr<const NoseInfo> SavedCharacterInfo::NoseInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().NoseInfos, nose);
}

std::shared_ptr<const EyebrowsInfo> SavedCharacterInfo::EyebrowsInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().EyebrowsInfos, eyebrows);
}

std::shared_ptr<const HairInfo> SavedCharacterInfo::HairInfo() const {
  return GetObjectInfoFromObjectInfoManager(ObjectInfoManager::Instance().HairInfos, hair);
}

std::shared_ptr<const BodyColorInfo> SavedCharacterInfo::BodyColorInfo() const {
  return GetColorInfoFromObjectInfoManager(ObjectInfoManager::Instance().BodyColorInfos, bodyColor);
}

std::shared_ptr<const FaceMouthColorInfo> SavedCharacterInfo::FaceMouthColorInfo() const {
  return GetColorInfoFromObjectInfoManager(ObjectInfoManager::Instance().FaceMouthColorInfos, mouthColor);
}

std::shared_ptr<const FaceEyesColorInfo> SavedCharacterInfo::FaceEyesColorInfo() const {
  return GetColorInfoFromObjectInfoManager(ObjectInfoManager::Instance().FaceEyesColorInfos, eyesColor);
}

std::shared_ptr<const EyebrowsColorInfo> SavedCharacterInfo::EyebrowsColorInfo() const {
  return GetColorInfoFromObjectInfoManager(ObjectInfoManager::Instance().EyebrowsColorInfos, eyebrowsColor);
}

std::shared_ptr<const HairColorInfo> SavedCharacterInfo::HairColorInfo() const {
  return GetColorInfoFromObjectInfoManager(ObjectInfoManager::Instance().HairColorInfos, hairColor);
}

// The result can be shorter than clothes, so positions in the two need not correspond: with three
// pieces of which the second is unknown, the third one's collection is at index 1.
std::vector<std::shared_ptr<QBPaperDollApparelPartResourceCollection>> SavedCharacterInfo::OutfitResource() const {
  const ObjectInfoManager& registry = ObjectInfoManager::Instance();
  std::vector<std::shared_ptr<QBPaperDollApparelPartResourceCollection>> collections;
  for (const ClothingItem& item : clothes) {
    const auto piece = registry.ClothingInfos.Find(item.ClothingID);
    if (!piece) {
      Engine::Log::Error("Missing clothing info " + item.ClothingID);
      continue;
    }
    // White is the starting value and gives way only to a colour row that is found, so an empty
    // and an unknown colour end up the same.
    std::shared_ptr<const ColorInfo> color = ColorInfo::White();
    if (!item.ClothingColorID.empty()) {
      if (auto found = registry.ClothingColorInfos.Find(item.ClothingColorID)) color = std::move(found);
    }
    collections.push_back(piece->CreateApparelResource(std::move(color)));
  }
  return collections;
}

Engine::Json SavedCharacterInfo::ToJson() const {
  Engine::Json json = Engine::Json::object();
  JsonFields::WriteFields(*this, json);
  // The clothes are a list rather than a text, so Fields() leaves them out and they are written by
  // hand. A look without clothes gets an empty array.
  Engine::Json& worn = json["clothes"] = Engine::Json::array();
  for (const ClothingItem& item : clothes) {
    Engine::Json written = Engine::Json::object();
    JsonFields::WriteFields(item, written);
    worn.push_back(std::move(written));
  }
  return json;
}

// Identifiers are not checked against the registry, so a look that names an absent row still
// reads, and the gap shows only when that row is looked up. The save file's codec passes a
// FormatError from here to its load context.
SavedCharacterInfo SavedCharacterInfo::FromJson(const Engine::Json& json) {
  SavedCharacterInfo look;
  JsonFields::ReadFields(look, json);
  if (const Engine::Json* worn = JsonFields::FindMember(json, "clothes"); worn && !worn->is_null()) {
    if (!worn->is_array()) throw Engine::FormatError("the member clothes does not hold a list");
    for (const Engine::Json& item : *worn) {
      JsonFields::ReadFields(look.clothes.emplace_back(), item);
    }
  }
  return look;
}
