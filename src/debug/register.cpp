/*
 * Hands the debug and test components to the engine's type registry, one call per type, without
 * creating a component or keeping any state. The list is explicit and unconditional: a new debug
 * component is covered by this function only once its header is included above and its own line is
 * added below.
 */
#include "debug/register.h"

#include "debug/examples/example_components.h"
#include "debug/examples/example_steps.h"
#include "debug/menus/debug_menu.h"
#include "debug/menus/level_debug_menu.h"
#include "debug/menus/level_debug_menu_script.h"
#include "debug/menus/town_debug_menu_script.h"
#include "debug/overlays/diagnostic_displays.h"
#include "debug/overlays/dlc_info_view.h"
#include "debug/overlays/execution_debug_gui.h"
#include "debug/overlays/runtime_error_prompt.h"
#include "debug/testmenu/test_menu.h"

void RegisterDebugTypes() {
  Engine::Types::Register<Quillbrook::Debug::DebugMenu>();
  Engine::Types::Register<Quillbrook::Debug::DebugMenuItem>();
  Engine::Types::Register<Quillbrook::Debug::DebugMenuTab>();
  Engine::Types::Register<Quillbrook::Debug::DebugMenuDropdown>();
  Engine::Types::Register<DebugMenuScriptTemplate>();
  // These classes share names such as DebugMenu and DebugMenuTab with the Quillbrook::Debug ones
  // above but are separate types, so the namespace decides which one a line registers.
  Engine::Types::Register<Tessellary::Game::DebugMenu::DebugMenu>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::DebugMenuItem>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::DebugMenuTab>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::DebugMenuInputPanel>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::DebugMenuScriptTemplate>();
  Engine::Types::Register<TestMenu>();
  Engine::Types::Register<ExecutionDebugGUI>();
  Engine::Types::Register<RuntimeErrorPrompt>();
  Engine::Types::Register<DiagnosticManager>();
  Engine::Types::Register<FPSDisplay>();
  Engine::Types::Register<MemoryDisplay>();
  // The three unqualified classes of the same names above are different types; registering one set
  // does not cover the other, so both stay.
  Engine::Types::Register<Tessellary::Game::DebugMenu::DiagnosticManager>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::FPSDisplay>();
  Engine::Types::Register<Tessellary::Game::DebugMenu::MemoryDisplay>();
  Engine::Types::Register<DLCInfoView>();
  Engine::Types::Register<BackgroundAsyncExampleStep>();
  Engine::Types::Register<ServerTimeAwaitStep>();
  Engine::Types::Register<ServerTimeRoutineStep>();
  Engine::Types::Register<RotateObject>();
  Engine::Types::Register<Planet>();
  Engine::Types::Register<MouseDragObject>();
  Engine::Types::Register<BouncingObjectSpawner>();
  Engine::Types::Register<BouncingObject>();
  Engine::Types::Register<VFXTest>();
}
