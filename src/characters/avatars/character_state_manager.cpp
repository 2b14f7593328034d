/*
 * Translates between the game's types and the JSON rows and actions of the game-state store. Reads
 * fetch a row with GetModel and treat a missing row, member or entry as no value; writes pack
 * their arguments into a JSON object and pass it to DoAction. The two mapping lookups share
 * MappedEntry and differ just in the model and member they name.
 */
#include "characters/avatars/character_state_manager.h"

#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

using Quillbrook::Core::Quaywright::DataManager;
using Quillbrook::Core::Quaywright::JsonData;
using Quillbrook::Core::Quaywright::QWConfigs;

CharacterStateManager::CharacterStateManager(std::shared_ptr<DataManager> dataManager)
    : _dataManager(std::move(dataManager)) {}

std::optional<SavedCharacterInfo> CharacterStateManager::getStateForCharacter(const std::string& characterID) {
  // The key's members are read by name and in this order by the store.
  Engine::Json key = Engine::Json::object();
  key["uid"] = QWConfigs::UserId();
  key["characterID"] = characterID;
  const std::optional<JsonData> row = _dataManager->GetModel("CharacterState", std::move(key));
  if (!row) return std::nullopt;
  const Engine::Json json = row->ToValue<Engine::Json>();
  const auto saved = json.find("savedCharacterInfo");
  // A row may exist without a look: an absent member and a null one both count as nothing saved,
  // so FromJson gets neither.
  if (saved == json.end() || saved->is_null()) return std::nullopt;
  return SavedCharacterInfo::FromJson(*saved);
}

void CharacterStateManager::UpdateCharacterState(const std::string& characterID,
                                                 const SavedCharacterInfo& savedCharacterInfo) {
  Engine::Json input = Engine::Json::object();
  input["actorID"] = characterID;
  input["infoToSave"] = savedCharacterInfo.ToJson();
  // Model, member and action names are plain text that must match the store's, so the compiler
  // won't catch a misspelling.
  _dataManager->DoAction("UpdateCharacterStateAction", std::move(input));
}

std::optional<std::string> CharacterStateManager::MappedEntry(const std::string& model, const std::string& member,
                                                              const std::string& key) {
  const std::optional<JsonData> row = _dataManager->GetModel(model, std::nullopt);
  if (!row) return std::nullopt;
  const Engine::Json json = row->ToValue<Engine::Json>();
  const auto map = json.find(member);
  // A member of another kind, such as a list, counts as an empty map.
  if (map == json.end() || !map->is_object()) return std::nullopt;
  const auto entry = map->find(key);
  // With {"a": "c1", "b": 7}, key "a" gives "c1", while "b" gives none because its value is no
  // string, and so does a key that isn't there.
  if (entry == map->end() || !entry->is_string()) return std::nullopt;
  return entry->get<std::string>();
}

std::optional<std::string> CharacterStateManager::getCharacterIDforStoryScriptActorID(const std::string& actorID) {
  return MappedEntry("ActorCharacterMapping", "actorCharacterMapping", actorID);
}

void CharacterStateManager::UpdateActorMapping(const std::string& actorID, const std::string& characterID) {
  Engine::Json input = Engine::Json::object();
  input["actorID"] = actorID;
  input["characterID"] = characterID;
  _dataManager->DoAction("UpdateActorMapping", std::move(input));
}

std::optional<std::string> CharacterStateManager::GetApparelForSpot(const std::string& spotID) {
  return MappedEntry("ApparelSpotChoice", "spotApparelMapping", spotID);
}

void CharacterStateManager::UpdateApparelSpot(const std::string& spotID, const std::string& apparelID) {
  Engine::Json input = Engine::Json::object();
  input["spotID"] = spotID;
  input["apparelID"] = apparelID;
  _dataManager->DoAction("UpdateApparelSpot", std::move(input));
}
