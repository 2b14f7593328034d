#pragma once

#include "characters/town/character_control.h"
#include "engine/assets/addressed.h"
#include "engine/core/event.h"
#include "engine/scene/type.h"

#include <functional>
#include <string>
#include <vector>

/// Holds the two story characters' town figures, made from the addressed templates "YOU_<look>" and
/// "ELLIOT_<look>" once the player's looks are known, and the town's character controls.
class CharacterHolder : public Engine::Component {
public:
  static void Describe(Engine::Type<CharacterHolder>& type) {
    type.Field("playerAvatar", &CharacterHolder::playerAvatar)
        .Field("billionaireAvatar", &CharacterHolder::billionaireAvatar);
  }

  static inline Engine::Ref<CharacterHolder> Instance;

  /// The last control of that name among the holder's children, or none.
  CharacterControl* GetCharacter(CharacterControl::CharacterName cName) const;
  /// Stops listening for avatar creation and starts loading both figures, each made under its parent when its own
  /// load completes.
  void LoadCharacters();
  void PlayerLoaded(const Engine::Addressed::Handle<Engine::Addressed::TemplateAsset>& handle);
  void BillionaireLoaded(const Engine::Addressed::Handle<Engine::Addressed::TemplateAsset>& handle);

  Engine::Ref<Engine::Object> playerAvatar;
  Engine::Ref<Engine::Object> billionaireAvatar;
  std::vector<Engine::Ref<CharacterControl>> characterControls;

protected:
  void OnCreate() override;

private:
  Engine::Routine WaitForAvatarManager();
  void Load(const std::string& character,
            void (CharacterHolder::*loaded)(const Engine::Addressed::Handle<Engine::Addressed::TemplateAsset>&));
  void Place(const Engine::Addressed::Handle<Engine::Addressed::TemplateAsset>& handle, Engine::Object* parent);
};
