#pragma once

#include "platform/narrative/built_in_commands.h"

#include <optional>
#include <string>

namespace StoryScriptCustomCommands {

/// "exit": the only way a story script ends. `@exit fadeToBlack=true` fades to black first.
class ExitStoryCommand : public Platform::Narrative::Command {
public:
  ExitStoryCommand() { Parameter("fadeToBlack", fadeToBlack); }
  Engine::Task<> Execute(std::stop_token cancel) override;

  std::optional<bool> fadeToBlack;
};

/// "funnelStep": records a step of the player's way through the game from inside a script.
class FunnelStepCommand : public Platform::Narrative::Command {
public:
  FunnelStepCommand() { Parameter("step", step); }
  Engine::Task<> Execute(std::stop_token cancel) override;

  std::optional<std::string> step;
};

/// Puts the game's commands in the engine; "char" then runs `CharCustomCommand`.
void RegisterStoryCommands();

} // namespace StoryScriptCustomCommands

/// "char", in place of the engine's own: the player's chosen look is added to the appearance ("Happy" becomes
/// "Happy_2"), and the avatar texture follows it, falling back on the character's "Default".
class CharCustomCommand : public Platform::Narrative::CharacterModifyCommand {
public:
  Engine::Task<> Execute(std::stop_token cancel) override;
};
