/*
 * Makes known to the engine the component types that `Runtime::Initialize` looks for on the
 * objects it instantiates.
 */
#include "platform/narrative/register.h"

#include "platform/narrative/runtime.h"

namespace Platform::Narrative {

void RegisterNarrativeTypes() {
  Engine::Types::Register<Stage>();
  Engine::Types::Register<ScriptPlayer>();
  Engine::Types::Register<ScriptPlayerConfiguration>();
  Engine::Types::Register<TextPrinterConfiguration>();
}

} // namespace Platform::Narrative
