#pragma once

#include "engine/scene/component.h"
#include "engine/scene/type.h"

#include <string>

/// Tells a character view on the same object which character it shows, and which story actor that character is.
class CharacterInformation : public Engine::Component {
public:
  static void Describe(Engine::Type<CharacterInformation>& type) {
    type.Field("characterID", &CharacterInformation::characterID)
        .Field("storyScriptActorID", &CharacterInformation::storyScriptActorID);
  }

  std::string characterID;
  std::string storyScriptActorID;
};
