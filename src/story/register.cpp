/*
 * One call covers StoryPlayer, StoryPreview and the commands "exit", "funnelStep" and "char".
 */
#include "story/register.h"

#include "story/story_commands.h"
#include "story/story_player.h"
#include "story/story_preview.h"

void RegisterStoryTypes() {
  Engine::Types::Register<StoryPlayer>();
  Engine::Types::Register<StoryPreview>();
  StoryScriptCustomCommands::RegisterStoryCommands();
}
