/*
 * Gathers the looks picked page by page, hands them to the player model in one go, and turns a
 * stored look into an art address or a portrait. The lookups read the player's map, not
 * avatarChoices, so they don't see a pick until Saving has copied it over. The pages come from the
 * child objects, and CheckContent also edits them, since it drops looks without a picture.
 */
#include "characters/avatars/avatar_manager.h"

#include "engine/core/enum_names.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "meta/player/player.h"
#include "shell/loading/fade_manager.h"
#include "shell/save/save_state_manager.h"

#include <set>
#include <string_view>

std::string AvatarCreatorStep::CharacterName() const {
  // This text is the key of the choices and a folder in the art addresses, so renaming an
  // enumerator cuts off choices stored under the old name.
  return Engine::EnumName(character);
}

int AvatarManager::GetChoice(const std::string& character) const {
  const auto& choices = Player::instance->AvatarChoices();
  if (choices) {
    if (const auto found = choices->find(character); found != choices->end()) return found->second;
  }
  throw Engine::ArgumentError(Engine::Format("No avatar look was chosen for {0}.", character));
}

std::string AvatarManager::GetAppearance(const std::string& character, const std::string& appearance) const {
  int choice = 1;
  if (const auto& choices = Player::instance->AvatarChoices()) {
    if (const auto found = choices->find(character); found != choices->end()) choice = found->second;
  }
  return Engine::Format("StoryScript/Characters/{0}/{1}_{2}", character, appearance, choice);
}

std::shared_ptr<const Engine::Sprite> PortraitInChosenLook(const std::string& character,
                                                           std::shared_ptr<const Engine::Sprite> portrait) {
  if (!portrait || !Player::instance || !Player::instance->AvatarChoices()) return portrait;
  const auto& choices = *Player::instance->AvatarChoices();
  const auto choice = choices.find(character);
  if (choice == choices.end()) return portrait;
  // The pictures of one expression differ only in the look number after the last underscore.
  std::string_view expression = portrait->name;
  // Only a tail of digits is cut: with look 3, "Happy_1" becomes "Happy" and loads "Happy_3",
  // while "Happy_x" keeps its tail and asks for "Happy_x_3".
  if (const auto underscore = expression.rfind('_');
      underscore != std::string_view::npos &&
      expression.find_first_not_of("0123456789", underscore + 1) == std::string_view::npos)
    expression = expression.substr(0, underscore);
  const auto look =
      Engine::Sprite::Load(Engine::Format("art/Story/Characters/{0}/{1}_{2}", character, expression, choice->second));
  return look ? look : portrait;
}

bool AvatarManager::SaveChoice(int step, int choice) {
  // A step outside the pages throws std::out_of_range here, before a choice is recorded.
  const std::string name = avatarCreationSteps.at(step)->CharacterName();
  return avatarChoices.try_emplace(name, choice).second;
}

void AvatarManager::SaveChoices() {
  // A second call while the first still fades would raise the event twice.
  if (_saving) return;
  _saving = true;
  StartRoutine(Saving());
}

Engine::Routine AvatarManager::Saving() {
  if (SaveStateManager* save = SaveStateManager::instance.Get()) save->FinishAvatarSelection();
  // A copy, so avatarChoices stays as it is and later picks here don't reach the player until the
  // next save.
  Player::instance->AvatarChoices() = avatarChoices;
  if (const Engine::Ref<FadeManager> fade = FadeManager::Instance) {
    fade->ToggleFade(true, true);
    co_await fade->WaitForFade();
  }
  // Cleared before the event, so a handler that calls SaveChoices again isn't turned away.
  _saving = false;
  CallComplete();
}

void AvatarManager::CallComplete() {
  if (avatarCreationComplete.HasHandlers()) avatarCreationComplete();
}

void AvatarManager::OnChildrenChanged() {
  avatarCreationSteps.clear();
  for (const auto& child : GetObject().Children()) {
    AvatarCreatorStep* step = child->GetComponent<AvatarCreatorStep>();
    avatarCreationSteps.emplace_back(step ? step : &child->AddComponent<AvatarCreatorStep>());
  }
}

std::string AvatarManager::CheckContent() {
  if (avatarCreationSteps.empty()) return "the avatar creator has no pages";
  std::set<std::string> characters;
  for (const auto& step : avatarCreationSteps) {
    const std::string name = step->CharacterName();
    auto& looks = step->avatarChoices;
    // Runs backwards, so erasing look 3 of 5 shifts only entries already checked, and the number
    // logged is still the look's original one.
    for (size_t index = looks.size(); index-- > 0;) {
      if (looks[index]) continue;
      Engine::Log::Error("Look {0} of {1} has no picture and is left out of the avatar creator.", index + 1, name);
      looks.erase(looks.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (!characters.insert(name).second) return Engine::Format("two pages choose the looks of {0}", name);
    // Checked after the erasing, so a page whose looks all lack pictures fails here too.
    if (step->avatarChoices.empty()) return Engine::Format("the page for {0} has no looks", name);
    if (step->ChoiceCount() > AvatarCreatorStep::MaxChoices)
      return Engine::Format("the page for {0} has {1} looks, more than {2}", name, step->ChoiceCount(),
                            AvatarCreatorStep::MaxChoices);
  }
  return {};
}
