/*
 * Holds a copy of the player's profile that the store refreshes through `DidUpdateModel`, and
 * sends rename and level-up actions. The actions do not touch the copy themselves.
 */
#include "meta/store/player_profile_manager.h"

void from_json(const Engine::Json& json, Profile& profile) {
  // A missing field takes its default instead of failing, so a partial row still gives a usable
  // profile.
  profile.DisplayName = json.value("displayName", std::string());
  profile.Level = json.value("level", 0);
  profile.GuildId = json.value("guildId", std::string());
}

PlayerProfileManager::PlayerProfileManager(std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> dataManager)
    : _dataManager(std::move(dataManager)) {
  // Observing starts before the first read, so no change can fall between the two. `::Profile`
  // names the struct, because inside the class `Profile` is the getter.
  _dataManager->AddDataObserver(this, "PlayerProfile", std::nullopt);
  _profile = _dataManager->GetModel<::Profile>("PlayerProfile", std::nullopt);
}

void PlayerProfileManager::DidUpdateModel(const std::string&, const Engine::Json&,
                                          const std::optional<Quillbrook::Core::Quaywright::JsonData>& data) {
  // A deleted row leaves no profile.
  _profile = data ? std::optional(data->ToValue<::Profile>()) : std::nullopt;
}

void PlayerProfileManager::ChangeName(const std::string& name) {
  _dataManager->DoAction("ChangeNameAction", Engine::Json{{"name", name}});
}

void PlayerProfileManager::LevelUp() {
  _dataManager->DoAction("LevelUpAction", Engine::Json::object(), 2, 2);
}
