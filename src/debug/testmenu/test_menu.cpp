/*
 * Draws the test page afresh on each GUI pass from the current rows, area and canvas scale, and
 * runs a row's action inside the pass that sees its button pressed. OnGui first pulls the area
 * into the safe region, turns it into GUI pixels, then derives column width, column count and font
 * size from it in that order. The only things carried between passes are the lazily made
 * background and the narrowed anchors.
 */
#include "debug/testmenu/test_menu.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/type_name.h"
#include "engine/gui/gui.h"
#include "engine/ui/canvas.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/menus/app_menu_manager.h"

#include <cmath>

void TestMenuObject::ExecuteTest() const {
  if (_testAction) {
    Engine::Log::Warning("Invoking test code named: " + Name() + ".");
    _testAction();
  } else {
    // OnGui draws a row without an action as a label, so this branch answers direct callers; it
    // logs and does not throw.
    Engine::Log::Error("{0} {1} is not executable.", Engine::ShortTypeName(typeid(TestMenuObject)), Name());
  }
}

void TestMenu::ResizeToSafeArea() {
  if (!TestMenuArea) return;
  const Engine::Rect safe = Engine::Gui::SafeArea();
  const Engine::Vec2 screen = Engine::Screen::Size();
  Engine::AnchoredRect& area = *TestMenuArea;
  // Anchors are fractions of the screen, and max and min let them move inward only, so repeating
  // this every pass changes nothing while the safe area stays the same.
  area.anchorMin = glm::max(area.anchorMin, safe.min / screen);
  area.anchorMax = glm::min(area.anchorMax, safe.Max() / screen);
}

float TestMenu::CanvasScale() const {
  const AppInterface* app = AppInterface::TryInstance();
  const Engine::Object* root = app && app->AppMenuManager ? app->AppMenuManager->GameMenuRoot() : nullptr;
  const Engine::Canvas* canvas = Engine::Canvas::Of(root ? *root : GetObject());
  return canvas ? canvas->Scale() : 1.0f;
}

Engine::Rect TestMenu::ScreenToGUISpaceRect(const Engine::Rect& rect) const {
  const float scale = CanvasScale();
  // The top edge becomes the origin, so y starts from the rectangle's upper side: at scale 2 on a
  // 1000-pixel-high screen, y 20 with height 50 gives 1000 - 140 = 860.
  return {{scale * rect.min.x, float(Engine::Screen::Height()) - scale * rect.Max().y}, rect.size * scale};
}

float TestMenu::AutoSizedColumnWidth(const Engine::Rect& rect) const {
  const size_t rows = TestMenuObjects ? TestMenuObjects->size() : 0;
  if (rows == 0) return 0;
  const float perRow = rect.size.x * rect.size.y / float(rows) / 96;
  // For 1920 by 1080 and 20 rows, each row gets 1080 units of 96 square pixels; the root, 32.86,
  // is cut to 32, giving 768.
  return float(std::trunc(std::sqrt(double(perRow)))) * 24;
}

void TestMenu::OnGui() {
  const AppInterface* app = AppInterface::TryInstance();
  const bool enabled = app && app->Config && app->Config->AreTestMenusEnabled();
  if (!IsVisible || !TestMenuObjects || !TestMenuArea || !enabled) return;
  if (!_backgroundTexture) {
    _backgroundTexture = std::make_shared<Engine::Texture>(1, 1, std::vector<uint8_t>{0, 0, 0, 255}, "black");
  }
  ResizeToSafeArea();

  const float scale = CanvasScale();
  const Engine::Rect onScreen = TestMenuArea->ScreenRect();
  // ScreenToGUISpaceRect multiplies by the scale again, so dividing first leaves only the vertical
  // flip.
  const Engine::Rect area = ScreenToGUISpaceRect({onScreen.min / scale, onScreen.size / scale});
  // A row's action may change the rows, or close the page: the pass goes on over a copy.
  const std::vector<TestMenuObject> rows = *TestMenuObjects;
  const float columnWidth = AutoSizedColumnWidth(area);
  // No rows, or an area too small for a column, makes one column rather than a division by zero.
  const int columns = columnWidth >= 1 ? static_cast<int>(std::trunc(area.size.x / columnWidth)) + 1 : 1;
  // With three columns on 1920 pixels, 640 / 40 / 0.6 gives 26.
  const int fontSize = static_cast<int>(
      std::trunc(area.size.x / float(columns) / float(_kMaxLabelSizeInChars) / _kAverageFontWidthToHeightRatio));
  const float f = float(fontSize);

  const Engine::GuiSkin& skin = Engine::Gui::Skin();
  Engine::GuiStyle group = skin.window;
  group.normal.background = _backgroundTexture;
  group.border = {};
  Engine::GuiStyle label = skin.label;
  label.alignment = Engine::Alignment::MiddleLeft;
  label.fontSize = fontSize;
  label.wordWrap = true;
  label.clipping = Engine::GuiClipping::Overflow;
  label.padding = {0, 0, f, f};
  Engine::GuiStyle button = skin.button;
  button.alignment = Engine::Alignment::MiddleLeft;
  button.fontSize = fontSize;
  button.wordWrap = true;
  button.clipping = Engine::GuiClipping::Clip;
  button.padding = {f, 0, f, f};
  button.margin = {0, 0, f, 0};

  Engine::Gui::BeginGroup(area, group);
  // The extra one makes up for the rounded-down division: 20 rows in 3 columns give 7, 7 and 6.
  const size_t perColumn = rows.size() / size_t(columns) + 1;
  for (int column = 0; column < columns; ++column) {
    const float left = area.size.x * float(column) / float(columns) + f;
    float right = area.size.x * float(column + 1) / float(columns);
    if (column == columns - 1) right -= f;
    Engine::GuiLayout::BeginArea({{left, 0}, {std::max(0.0f, right - left), area.size.y}});
    for (size_t index = column * perColumn; index < (column + 1) * perColumn && index < rows.size(); ++index) {
      const TestMenuObject& row = rows[index];
      const std::string text = row.Name();
      if (!row.IsExecutableTest()) {
        Engine::GuiLayout::Label(text, label);
      } else if (Engine::GuiLayout::Button(text, button)) {
        row.ExecuteTest();
      }
    }
    Engine::GuiLayout::EndArea();
  }
  Engine::Gui::EndGroup();
}
