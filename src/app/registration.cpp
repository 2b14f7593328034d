/*
 * Gathers the type registration of the engine and the game's folders into one call, which the host
 * makes at the end of its constructor, before Start loads the first scene.
 */
#include "app/registration.h"

#include "characters/register.h"
#include "debug/register.h"
#include "engine/animation/register.h"
#include "engine/audio/register.h"
#include "engine/gui/register.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "framework/register.h"
#include "match3/register.h"
#include "meta/register.h"
#include "platform/narrative/register.h"
#include "platform/skeletal/register.h"
#include "shell/startup/register.h"
#include "story/register.h"

namespace App {

// The list is written by hand: a folder with a new registration function needs its own call here
// before scenes can use its types.
void RegisterAllTypes() {
  Engine::RegisterAnimationTypes();
  Engine::RegisterAudioTypes();
  Engine::RegisterRenderTypes();
  Engine::RegisterPhysicsTypes();
  Engine::RegisterUiTypes();
  Engine::RegisterGuiTypes();
  Skeletal::RegisterSkeletalTypes();
  Quillbrook::RegisterFrameworkTypes();
  RegisterShellTypes();
  RegisterMetaTypes();
  RegisterCharacterTypes();
  Platform::Narrative::RegisterNarrativeTypes();
  RegisterStoryTypes();
  RegisterCharacterTypes();
  RegisterDebugTypes();
  RegisterMatch3Types();
}

} // namespace App
