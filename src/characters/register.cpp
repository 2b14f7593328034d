#include "characters/register.h"

#include "characters/town/character_control.h"
#include "characters/town/character_holder.h"

void RegisterCharacterTypes() {
  Engine::Types::Register<CharacterControl>();
  Engine::Types::Register<CharacterHolder>();
}
