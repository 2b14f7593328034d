/*
 * Carries out three commands that story scripts call, and registers them by name. "exit" hands
 * over to StoryPlayer::StopPlaying, "funnelStep" only records, and "char" adjusts its own
 * parameters before the engine's CharacterModifyCommand does the rest.
 */
#include "story/story_commands.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/text.h"
#include "engine/scene/time.h"
#include "meta/player/player.h"
#include "platform/narrative/runtime.h"
#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "story/story_player.h"
#include "story/story_surroundings.h"

namespace Narrative = Platform::Narrative;

namespace StoryScriptCustomCommands {

Engine::Task<> ExitStoryCommand::Execute(std::stop_token) {
  // A script may have changed the speed of time, and the game after the story should run at normal
  // speed.
  Engine::Time::SetScale(1);
  if (fadeToBlack.value_or(false)) {
    if (FadeManager* fade = FadeManager::Instance.Get()) {
      fade->ToggleFade(true, false);
      // The screen has to be black before StopPlaying brings the town back into view.
      co_await fade->WaitForFade();
    }
  }
  if (!AppInterface::DoesInstanceExist()) throw Engine::InvalidOperation("There is no story player to stop.");
  co_await AppInterface::Instance().StoryPlayer->StopPlaying();
}

Engine::Task<> FunnelStepCommand::Execute(std::stop_token) {
  StorySurroundings::Current().RecordFunnelStep(step.value_or(""));
  co_return;
}

void RegisterStoryCommands() {
  Narrative::Commands::Register<ExitStoryCommand>({"exit"});
  Narrative::Commands::Register<FunnelStepCommand>({"funnelStep"});
  Narrative::Commands::Register<CharCustomCommand>({"char"});
}

} // namespace StoryScriptCustomCommands

Engine::Task<> CharCustomCommand::Execute(std::stop_token cancel) {
  overrideAppearance = true;
  // Kept so that it can be put back at the end: the look is added to the command's own parameter,
  // and a second run would otherwise make "Happy_2" into "Happy_2_2".
  const std::optional<std::string> written = idAndAppearance;
  const std::string id = Id();
  std::optional<std::string> appearance = AssignedAppearance();
  Player* player = Player::instance.get();
  if (player && player->AvatarChoices() && appearance && !appearance->empty()) {
    const auto& choices = *player->AvatarChoices();
    if (const auto choice = choices.find(id); choice != choices.end()) {
      appearance = Engine::Format("{0}_{1}", *appearance, choice->second);
      SetAssignedAppearance(appearance);
    }
  }
  Narrative::Characters& characters = Narrative::Runtime::GetCharacters();
  const auto current = characters.AvatarTexturePath(id);
  // An explicit texture wins, and "none" removes the current one. Otherwise "Ann" with "Happy_2"
  // tries "Ann/Happy_2", then "Ann/Default"; if neither exists, the current texture stays.
  if (avatarTexturePath) {
    if (Engine::Text::EqualsIgnoreCase(*avatarTexturePath, "none")) {
      characters.RemoveAvatarTexture(id);
    } else {
      characters.SetAvatarTexturePath(id, *avatarTexturePath);
    }
  } else if (const std::string path = id + "/" + appearance.value_or("");
             Narrative::Characters::AvatarTextureExists(path)) {
    if (current != path) characters.SetAvatarTexturePath(id, path);
  } else if (const std::string fallback = id + "/Default"; Narrative::Characters::AvatarTextureExists(fallback)) {
    if (current != fallback) characters.SetAvatarTexturePath(id, fallback);
  }
  co_await CharacterModifyCommand::Execute(cancel);
  if (!cancel.stop_requested()) idAndAppearance = written;
}
