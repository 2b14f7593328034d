#pragma once

#include "store/facade/data_manager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// The store's "PlayerProfile" model: the name shown, the level and the guild.
struct Profile {
  std::string DisplayName;
  int32_t Level = 0;
  std::string GuildId;
};

void from_json(const Engine::Json& json, Profile& profile);

/// Keeps the player's profile from the game-state store up to date, and sends the actions that rename the player and
/// raise the level. Only the debug menus use it.
class PlayerProfileManager : public Quillbrook::Core::Quaywright::IDataObserver {
public:
  explicit PlayerProfileManager(std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> dataManager);

  /// The last known profile; none while the store has none.
  const std::optional<::Profile>& Profile() const { return _profile; }
  void SetProfile(std::optional<::Profile> profile) { _profile = std::move(profile); }

  void DidUpdateModel(const std::string& modelName, const Engine::Json& key,
                      const std::optional<Quillbrook::Core::Quaywright::JsonData>& data) override;

  void ChangeName(const std::string& name);
  /// Returns at once: level-ups go to the store two at a time, or after two seconds.
  void LevelUp();

private:
  std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> _dataManager;
  std::optional<::Profile> _profile;
};
