#include "debug/register.h"

#include "debug/overlays/diagnostic_displays.h"
#include "debug/overlays/execution_debug_gui.h"
#include "debug/overlays/runtime_error_prompt.h"
#include "debug/testmenu/test_menu.h"

void RegisterDebugTypes() {
  Engine::Types::Register<TestMenu>();
  Engine::Types::Register<ExecutionDebugGUI>();
  Engine::Types::Register<RuntimeErrorPrompt>();
  Engine::Types::Register<DiagnosticManager>();
  Engine::Types::Register<FPSDisplay>();
  Engine::Types::Register<MemoryDisplay>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::DiagnosticManager>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::FPSDisplay>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::MemoryDisplay>();
}
