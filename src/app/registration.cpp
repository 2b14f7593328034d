#include "app/registration.h"

#include "engine/animation/register.h"
#include "engine/audio/register.h"
#include "framework/register.h"
#include "meta/register.h"
#include "shell/startup/register.h"

namespace App {

void RegisterAllTypes() {
  Engine::RegisterAnimationTypes();
  Engine::RegisterAudioTypes();
  Quillbrook::RegisterFrameworkTypes();
  RegisterShellTypes();
  RegisterMetaTypes();
}

} // namespace App
