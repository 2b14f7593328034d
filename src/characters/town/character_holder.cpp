/*
 * Puts the figures the player chose for two story characters into the town. On creation the holder
 * collects its child controls and starts a routine that waits for the avatar manager. The
 * manager's completion event then triggers LoadCharacters, which turns each recorded look into an
 * asset address and starts loading it. A finished load is instantiated under the parent object
 * kept for that character.
 */
#include "characters/town/character_holder.h"

#include "characters/avatars/avatar_manager.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "meta/player/player.h"
#include "shell/app_interface.h"

using Engine::Addressed::Handle;
using Engine::Addressed::TemplateAsset;

namespace {

/// The look that the player chose for a story character, as the avatar manager records it.
std::optional<int> ChosenLook(const std::string& character) {
  Player* player = Player::instance.get();
  if (!player || !player->AvatarChoices()) return std::nullopt;
  const std::map<std::string, int>& choices = *player->AvatarChoices();
  const auto found = choices.find(character);
  // The optional keeps look 0 distinct from no choice at all; Load tests for presence, not for the
  // number.
  return found == choices.end() ? std::nullopt : std::optional<int>(found->second);
}

/// The avatar manager's completion event, once the locator holds the manager.
Engine::Event<>* AvatarCreationComplete() {
  const AppInterface* app = AppInterface::TryInstance();
  if (!app || !app->avatarManager) return nullptr;
  return &app->avatarManager->avatarCreationComplete;
}

} // namespace

void CharacterHolder::OnCreate() {
  Instance = this;
  for (const auto& child : GetObject().Children()) {
    if (CharacterControl* control = child->GetComponent<CharacterControl>()) characterControls.emplace_back(control);
  }
  StartRoutine(WaitForAvatarManager());
}

Engine::Routine CharacterHolder::WaitForAvatarManager() {
  // Checks once per frame, since the manager may appear later than this holder.
  while (!AvatarCreationComplete())
    co_await Engine::NextFrame();
  AvatarCreationComplete()->Add(this, &CharacterHolder::LoadCharacters);
}

// Runs through the whole list, so the last control with the name wins; null if none matches.
CharacterControl* CharacterHolder::GetCharacter(CharacterControl::CharacterName cName) const {
  CharacterControl* found = nullptr;
  for (const Engine::Ref<CharacterControl>& control : characterControls) {
    if (control && control->characterName == cName) found = control.Get();
  }
  return found;
}

void CharacterHolder::LoadCharacters() {
  // Unsubscribes first, so that a second completion does not place the figures twice.
  if (Engine::Event<>* created = AvatarCreationComplete()) created->Remove(this, &CharacterHolder::LoadCharacters);
  Load("YOU", &CharacterHolder::PlayerLoaded);
  Load("ELLIOT", &CharacterHolder::BillionaireLoaded);
}

void CharacterHolder::Load(const std::string& character,
                           void (CharacterHolder::*loaded)(const Handle<TemplateAsset>&)) {
  const std::optional<int> look = ChosenLook(character);
  if (!look) {
    Engine::Log::Error("{0} has no chosen look, so the town shows no figure of them.", character);
    return;
  }
  // Look 2 of "YOU" gives the address "YOU_2", so the figures' assets must be addressed in this
  // form.
  const std::string address = Engine::Format("{0}_{1}", character, *look);
  const Handle<TemplateAsset> handle = Engine::Addressed::LoadAsset<TemplateAsset>(address);
  // The load may outlast the holder, so the callback holds a Ref instead of a bare pointer and
  // does nothing once that yields null.
  Engine::Ref<CharacterHolder> self = this;
  handle.WhenDone([self, handle, loaded] {
    if (CharacterHolder* holder = self.Get()) (holder->*loaded)(handle);
  });
}

void CharacterHolder::PlayerLoaded(const Handle<TemplateAsset>& handle) {
  Place(handle, playerAvatar.Get());
}

void CharacterHolder::BillionaireLoaded(const Handle<TemplateAsset>& handle) {
  Place(handle, billionaireAvatar.Get());
}

void CharacterHolder::Place(const Handle<TemplateAsset>& handle, Engine::Object* parent) {
  const std::shared_ptr<const TemplateAsset> figure = handle.Result();
  if (!figure || !figure->root) {
    Engine::Log::Error("A town figure could not be loaded: {0}", handle.Error());
    return;
  }
  Engine::Instantiate(*figure->root, parent);
}
