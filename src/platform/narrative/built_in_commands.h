#pragma once

#include "platform/narrative/command.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Narrative {

/// "print": a line of dialogue, `@print "text" speaker=NAME`, which a dialogue line `NAME: text` is short for.
class PrintCommand : public Command {
public:
  PrintCommand() {
    Parameter("", text);
    Parameter("speaker", speaker);
  }
  Engine::Task<> Execute(std::stop_token cancel) override;

  std::optional<std::string> text;
  std::optional<std::string> speaker;
};

/// "back": the background picture "art/Story/Backgrounds/<name>", or "none".
class BackgroundCommand : public Command {
public:
  BackgroundCommand() { Parameter("", name); }
  Engine::Task<> Execute(std::stop_token cancel) override;

  std::optional<std::string> name;
};

/// "wait": a pause of some seconds.
class WaitCommand : public Command {
public:
  WaitCommand() { Parameter("", seconds); }
  Engine::Task<> Execute(std::stop_token cancel) override;

  std::optional<float> seconds;
};

/// "char": changes a character. `@char ELLIOT.Happy pos=0.3,0.4 scale=1 visible=true name=Elliot avatar=ELLIOT/Happy`.
/// The appearance also picks the avatar texture "<id>/<appearance>" when one exists, unless `overrideAppearance` is
/// set (by a subclass that chooses the avatar texture itself); `avatar` names one outright ("none" removes it).
class CharacterModifyCommand : public Command {
public:
  CharacterModifyCommand() {
    Parameter("", idAndAppearance);
    Parameter("avatar", avatarTexturePath);
    Parameter("pos", position);
    Parameter("scale", scale);
    Parameter("visible", visible);
    Parameter("name", displayName);
  }
  Engine::Task<> Execute(std::stop_token cancel) override;

  /// The character's id, from "ID" or "ID.Appearance".
  std::string Id() const;
  /// The appearance, when one is given.
  std::optional<std::string> AssignedAppearance() const;
  void SetAssignedAppearance(std::optional<std::string> appearance);

  std::optional<std::string> idAndAppearance;
  std::optional<std::string> avatarTexturePath;
  std::optional<std::string> position;
  std::optional<float> scale;
  std::optional<bool> visible;
  std::optional<std::string> displayName;
  bool overrideAppearance = false;
};

using CommandEntry = std::pair<std::vector<std::string>, std::function<std::unique_ptr<Command>()>>;

/// The commands that the engine brings, with their script names.
std::vector<CommandEntry> BuiltInCommands();

} // namespace Platform::Narrative
