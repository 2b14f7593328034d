/*
 * Draws the frame rate and memory read-outs and lets two managers switch them. The base classes in
 * Diagnostics do the drawing, and each memory display supplies its text, which is built anew in
 * every GUI pass. A manager adds its displays at start and disables them at once, so they stay
 * hidden until a toggle. The game's manager flips both displays together, while the one in
 * Tessellary::Game::DebugMenu flips each by itself.
 */
#include "debug/overlays/diagnostic_displays.h"

#include "characters/content/object_info_manager.h"
#include "debug/overlays/memory_figures.h"
#include "engine/core/screen.h"
#include "engine/gui/gui.h"
#include "engine/scene/time.h"

#include <fmt/format.h>

namespace Diagnostics {

// A delta of 0.02 gives "50 fps 20.0 ms".
std::string FrameTimeDisplay::Text(float deltaTime) {
  return fmt::format("{:.0f} fps {:.1f} ms", 1.0f / deltaTime, deltaTime * 1000.0f);
}

void FrameTimeDisplay::OnFrame() {
  // Each frame moves the value a tenth of the way to the newest delta, which steadies the text.
  // From the initial 0, steady 20 ms frames give 2, 3.8 and 5.42 ms, so the first read-outs show
  // too high a rate. The unscaled delta keeps changes of game speed out of the figure.
  _deltaTime += (Engine::Time::UnscaledDeltaTime() - _deltaTime) * 0.1f;
}

void FrameTimeDisplay::OnGui() {
  const int width = Engine::Screen::Width();
  const int height = Engine::Screen::Height();
  // Multiplying before dividing keeps the integer result useful: a height of 1080 gives 21 pixels.
  const int strip = height * 2 / 100;
  Engine::GuiStyle style;
  style.alignment = Engine::Alignment::UpperLeft;
  style.fontSize = strip;
  // White, not navy: the game's two displays go on together, so this text always lies on the memory box's dark
  // background.
  style.normal.textColor = Engine::Colors::white;
  Engine::Gui::Label({{0, float(height - strip)}, {float(width), float(strip)}}, Text(_deltaTime), style);
}

void MemoryReadout::OnStart() {
  // A single texel is enough for a uniform background, and making it here spares each GUI pass
  // from creating one.
  background = std::make_shared<Engine::Texture>(1, 1, std::vector<uint8_t>{0, 0, 0, 153}, "memory");
}

void MemoryReadout::OnGui() {
  const int width = Engine::Screen::Width();
  const int height = Engine::Screen::Height();
  // At a height of 1080 the box is 129 pixels tall with text of size 21, which leaves room for
  // several lines.
  const int box = height * 12 / 100;
  Engine::GuiStyle style;
  style.alignment = Engine::Alignment::UpperLeft;
  style.fontSize = height * 2 / 100;
  style.normal.textColor = Engine::Colors::white;
  style.normal.background = background;
  Engine::Gui::Label({{0, float(height - box)}, {float(width), float(box)}}, Text(), style);
}

} // namespace Diagnostics

std::string MemoryDisplay::Text() const {
  const MemoryFigures figures = MemoryFigures::Now();
  // Asking for the content tables' manager makes one when there is none yet.
  const double loadTime = ObjectInfoManager::Instance().loadTime;
  // The byte counts are divided by 1000000 and cut, so 5999999 bytes print as 5, while the
  // graphics and system figures arrive already counted in units of 1024 * 1024 bytes.
  return fmt::format("Graphics: {}mb  System: {}mb  \n managed:{}mb heap: {}mb engine: {}mb \n csv_load_time: {} ms",
                     figures.graphicsMegabytes, figures.systemMegabytes, figures.allocatedBytes / 1000000,
                     figures.heapBytes / 1000000, figures.residentBytes / 1000000, loadTime);
}

void DiagnosticManager::OnStart() {
  _fpsDisplay = &GetObject().AddComponent<FPSDisplay>();
  _memoryDisplay = &GetObject().AddComponent<MemoryDisplay>();
  _fpsDisplay->SetEnabled(false);
  _memoryDisplay->SetEnabled(false);
}

// Each display flips its own state, so the two stay in step as long as nothing else switches one
// alone. Before OnStart both are empty and the call does nothing.
void DiagnosticManager::ToggleMemoryDisplay() {
  if (_memoryDisplay) _memoryDisplay->SetEnabled(!_memoryDisplay->IsEnabled());
  if (_fpsDisplay) _fpsDisplay->SetEnabled(!_fpsDisplay->IsEnabled());
}

namespace Tessellary::Game::DebugMenu {

std::string MemoryDisplay::Text() const {
  const MemoryFigures figures = MemoryFigures::Now();
  return fmt::format("Graphics: {}mb, System: {}mb, \nManaged: {}mb, Heap: {}mb, Engine: {}mb",
                     figures.graphicsMegabytes, figures.systemMegabytes, figures.allocatedBytes / 1000000,
                     figures.heapBytes / 1000000, figures.residentBytes / 1000000);
}

void DiagnosticManager::OnStart() {
  // Without an assigned canvas the displays go on the manager's own object.
  Engine::Object& target = canvas ? *canvas : GetObject();
  fpsDisplay = &target.AddComponent<FPSDisplay>();
  memoryDisplay = &target.AddComponent<MemoryDisplay>();
  fpsDisplay->SetEnabled(false);
  memoryDisplay->SetEnabled(false);
}

void DiagnosticManager::ToggleFPSDisplay() {
  if (fpsDisplay) fpsDisplay->SetEnabled(!fpsDisplay->IsEnabled());
}

void DiagnosticManager::ToggleMemoryDisplay() {
  if (memoryDisplay) memoryDisplay->SetEnabled(!memoryDisplay->IsEnabled());
}

} // namespace Tessellary::Game::DebugMenu
