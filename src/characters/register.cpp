#include "characters/register.h"

#include "characters/avatars/avatar_creator_ui.h"
#include "characters/avatars/avatar_manager.h"

void RegisterCharacterTypes() {
  Engine::Types::Register<AvatarCreatorStep>();
  Engine::Types::Register<AvatarManager>();
  Engine::Types::Register<AvatarAppearanceSync>();
  Engine::Types::Register<AvatarCarousel>();
  Engine::Types::Register<AvatarCreatorUI>();
}
