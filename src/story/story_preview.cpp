/*
 * Stands up the few services that a story needs when no start-up has run, then plays one script or
 * one remark through the story player. The routine reuses the app interface, player and story
 * player if they exist, waits for the story engine to start, and only then plays.
 */
#include "story/story_preview.h"

#include "engine/core/log.h"
#include "meta/player/player.h"
#include "shell/app_interface.h"
#include "story/story_player.h"

void StoryPreview::OnStart() {
  StartRoutine(Run());
}

Engine::Routine StoryPreview::Run() {
  AppInterface& app = AppInterface::DoesInstanceExist() ? AppInterface::Instance() : AppInterface::CreateInstance();
  if (!Player::instance) Player::instance = std::make_unique<Player>(PlayerConfig{});
  Player::instance->AvatarChoices() = std::map<std::string, int>{{"YOU", youLook}, {"ELLIOT", elliotLook}};
  if (!app.StoryPlayer) {
    const Engine::Ref<Engine::Object> holder = Engine::CreateObject("StoryPlayer", &app.GetObject());
    app.StoryPlayer = &holder->AddComponent<StoryPlayer>();
  }
  co_await app.StoryPlayer->InitStoryScript();
  // The script's name is copied into the handler, so a later change of the field does not alter
  // what is logged. The end of a remark logs this name too.
  StoryPlayer::StoryScriptEndedEvent.Add(this,
                                         [name = script] { Engine::Log::Info("The story {0} has ended.", name); });
  if (barkText.empty()) {
    co_await app.StoryPlayer->PlayScript(script);
  } else {
    app.StoryPlayer->PlayCharacterResponse("ELLIOT", barkText,
                                           StoryScriptData{.displayAvatar = true,
                                                           .characterAppearance = "Happy",
                                                           .characterPos = {0.25f, 0.42f, 0},
                                                           .characterScale = 1.2f});
  }
}
