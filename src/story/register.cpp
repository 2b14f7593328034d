#include "story/register.h"

#include "story/story_commands.h"
#include "story/story_player.h"

void RegisterStoryTypes() {
  Engine::Types::Register<StoryPlayer>();
  StoryScriptCustomCommands::RegisterStoryCommands();
}
