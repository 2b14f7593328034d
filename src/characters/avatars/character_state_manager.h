#pragma once

#include "characters/content/saved_character_info.h"

#include <memory>
#include <optional>
#include <string>

namespace Quillbrook::Core::Quaywright {
class DataManager;
} // namespace Quillbrook::Core::Quaywright

/// Keeps the characters' looks, which character plays each story actor and what stands on each apparel spot in the
/// game-state store. It holds no copy: every read asks the store, and every write is a store action, so a read after
/// a write sees what the store's scripts kept.
class CharacterStateManager {
public:
  explicit CharacterStateManager(std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> dataManager);

  /// The look saved for the character; none without a row. Needs the store to have a user id.
  std::optional<SavedCharacterInfo> getStateForCharacter(const std::string& characterID);
  void UpdateCharacterState(const std::string& characterID, const SavedCharacterInfo& savedCharacterInfo);

  /// The character that plays the story actor; none when nothing maps it.
  std::optional<std::string> getCharacterIDforStoryScriptActorID(const std::string& actorID);
  void UpdateActorMapping(const std::string& actorID, const std::string& characterID);

  /// The apparel that stands on the spot; none when nothing was chosen.
  std::optional<std::string> GetApparelForSpot(const std::string& spotID);
  void UpdateApparelSpot(const std::string& spotID, const std::string& apparelID);

private:
  /// The entry of a map member of a row with the player's default key.
  std::optional<std::string> MappedEntry(const std::string& model, const std::string& member, const std::string& key);

  std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> _dataManager;
};
