/*
 * Carries out the script commands that come with the story engine. By the time `Execute` runs,
 * `Command::Assign` has filled the optional fields, and an empty field means that the line left
 * the parameter out. The commands keep no state of their own between lines: they act on the
 * player, the stage and the character records through `Runtime`, so it must be initialised.
 */
#include "platform/narrative/built_in_commands.h"

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/text.h"
#include "engine/render/sprite.h"
#include "platform/narrative/runtime.h"

namespace Platform::Narrative {

Engine::Task<> PrintCommand::Execute(std::stop_token cancel) {
  return Runtime::Player().Print(speaker.value_or(""), text.value_or(""), std::move(cancel));
}

// The picture is checked before the stage is touched, so an unknown name throws and the old
// background stays.
Engine::Task<> BackgroundCommand::Execute(std::stop_token) {
  const std::string picture = name.value_or("none");
  if (Engine::Text::EqualsIgnoreCase(picture, "none")) {
    Runtime::GetStage().SetBackground(nullptr);
  } else {
    const std::string key = Engine::Format("art/Story/Backgrounds/{0}", picture);
    if (!Engine::Resources::Exists(key))
      throw Engine::ArgumentError(Engine::Format("there is no background \"{0}\"", picture));
    Runtime::GetStage().SetBackground(Engine::Sprite::Load(key));
  }
  co_return;
}

Engine::Task<> WaitCommand::Execute(std::stop_token cancel) {
  return Runtime::Player().Wait(seconds.value_or(1), std::move(cancel));
}

std::string CharacterModifyCommand::Id() const {
  // Binding to the const reference keeps the temporary from `value_or` alive. Without a dot `find`
  // gives `npos` and the whole text is the id.
  const std::string& written = idAndAppearance.value_or("");
  return written.substr(0, written.find('.'));
}

std::optional<std::string> CharacterModifyCommand::AssignedAppearance() const {
  const std::string& written = idAndAppearance.value_or("");
  const auto dot = written.find('.');
  // "ELLIOT" gives nothing, "ELLIOT." an empty appearance, and "ELLIOT.Happy" gives "Happy".
  if (dot == std::string::npos) return std::nullopt;
  return written.substr(dot + 1);
}

// Keeps the id: setting "Sad" on "ELLIOT.Happy" gives "ELLIOT.Sad", and setting nothing leaves
// "ELLIOT".
void CharacterModifyCommand::SetAssignedAppearance(std::optional<std::string> appearance) {
  idAndAppearance = appearance ? Id() + "." + *appearance : Id();
}

// Changes the character's record first and shows it on the stage with one `Apply` at the end.
// Parameters left out keep what earlier lines set.
Engine::Task<> CharacterModifyCommand::Execute(std::stop_token) {
  const std::string id = Id();
  if (id.empty()) throw Engine::ArgumentError("\"char\" names no character");
  Characters& characters = Runtime::GetCharacters();
  Character& character = characters.Get(id);
  const std::optional<std::string> appearance = AssignedAppearance();
  if (appearance) character.appearance = *appearance;
  // A named avatar goes before the one that the appearance implies. If it does not exist,
  // `SetAvatarTexturePath` throws, while an appearance without a texture just leaves the avatar as
  // it was.
  if (!overrideAppearance) {
    if (avatarTexturePath) {
      if (Engine::Text::EqualsIgnoreCase(*avatarTexturePath, "none")) {
        characters.RemoveAvatarTexture(id);
      } else {
        characters.SetAvatarTexturePath(id, *avatarTexturePath);
      }
    } else if (appearance && Characters::AvatarTextureExists(id + "/" + *appearance)) {
      characters.SetAvatarTexturePath(id, id + "/" + *appearance);
    }
  }
  if (position) {
    const std::vector<std::string> parts = Engine::Text::Split(*position, ',');
    const auto x = parts.size() == 2 ? Engine::Text::ParseNumber<float>(parts[0]) : std::nullopt;
    const auto y = parts.size() == 2 ? Engine::Text::ParseNumber<float>(parts[1]) : std::nullopt;
    // "0.3,0.4" gives x 0.3 and y 0.4. Anything but two numbers throws before `Apply`, so the
    // figure on the stage stays as it was.
    if (!x || !y) throw Engine::ArgumentError(Engine::Format("\"pos\" is x,y, not \"{0}\"", *position));
    character.position = {*x, *y};
  }
  if (scale) character.scale = *scale;
  if (displayName) character.displayName = *displayName;
  character.visible = visible.value_or(character.visible);
  characters.Apply(id);
  co_return;
}

std::vector<CommandEntry> BuiltInCommands() {
  return {
      {{"print"}, [] { return std::make_unique<PrintCommand>(); }},
      {{"back", "background"}, [] { return std::make_unique<BackgroundCommand>(); }},
      {{"wait"}, [] { return std::make_unique<WaitCommand>(); }},
      {{"char"}, [] { return std::make_unique<CharacterModifyCommand>(); }},
  };
}

} // namespace Platform::Narrative
