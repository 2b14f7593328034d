/*
 * Hands GUI registration on to `Gui::Install`, adding no state or checks.
 */
#include "engine/gui/register.h"

#include "engine/gui/gui.h"

namespace Engine {

void RegisterGuiTypes() {
  Gui::Install();
}

} // namespace Engine
