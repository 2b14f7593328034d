#include "app/registration.h"

#include "engine/animation/register.h"
#include "engine/audio/register.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "framework/register.h"
#include "match3/register.h"
#include "meta/register.h"
#include "shell/startup/register.h"

namespace App {

void RegisterAllTypes() {
  Engine::RegisterAnimationTypes();
  Engine::RegisterAudioTypes();
  Engine::RegisterRenderTypes();
  Engine::RegisterPhysicsTypes();
  Engine::RegisterUiTypes();
  Quillbrook::RegisterFrameworkTypes();
  RegisterShellTypes();
  RegisterMetaTypes();
  RegisterMatch3Types();
}

} // namespace App
