/*
 * Gathers in one function the calls that make the component types of the avatars, the character
 * views and the town known to the engine; it keeps no state and has no guard against a second
 * call.
 */
#include "characters/register.h"

#include "characters/avatars/avatar_creator_ui.h"
#include "characters/avatars/avatar_manager.h"
#include "characters/avatars/character_information.h"
#include "characters/town/character_control.h"
#include "characters/town/character_holder.h"
#include "characters/view/custom_shaders.h"
#include "characters/view/example_skeletal_setup_manager.h"
#include "characters/view/skeletal_character_view_controller.h"
#include "characters/view/skeletal_paper_doll_view.h"

// Types are listed by hand, as nothing here collects them, so a new component type needs its own
// line.
void RegisterCharacterTypes() {
  Engine::Types::Register<AvatarCreatorStep>();
  Engine::Types::Register<AvatarManager>();
  Engine::Types::Register<AvatarAppearanceSync>();
  Engine::Types::Register<AvatarCarousel>();
  Engine::Types::Register<AvatarCreatorUI>();
  Engine::Types::Register<CharacterInformation>();
  Engine::Types::Register<SkeletalPaperDollView>();
  Engine::Types::Register<SkeletalCharacterViewController>();
  Engine::Types::Register<ExampleSkeletalSetupManager>();
  Engine::Types::Register<ExampleCharacterStoreSetup>();
  Engine::Types::Register<CharacterControl>();
  Engine::Types::Register<CharacterHolder>();
  CustomShaders::AddShaders();
}
