/*
 * Draws the debug menu frame by frame and checks its layout, its response to touch and when it
 * stays blank. The fixture loads a scene with the menu stretched over the screen, and each test
 * replaces the rows, runs frames and looks up what the last frame drew. Presses go through the
 * input system at the drawn position of a row, so layout and input are tested together. Screen
 * size, input state and renderer are static, and tests that change them rely on that order of
 * set-up, frame and check.
 */
#include "debug/register.h"
#include "debug/testmenu/test_menu.h"
#include "engine/core/screen.h"
#include "engine/gui/gui.h"
#include "engine/gui/register.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/rendering.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/register.h"
#include "framework/register.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/startup/register.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

/// A test menu over a whole 1080 x 1920 screen, whose canvas draws one unit a pixel.
class TestMenuTest : public Testing::SceneTest {
protected:
  TestMenuTest() {
    Engine::RegisterGuiTypes();
    Engine::RegisterUiTypes();
    Quillbrook::RegisterFrameworkTypes();
    RegisterShellTypes();
    RegisterDebugTypes();
    Engine::Screen::SetSize(1080, 1920);
    // Anchors from 0 to 1 with a size of 0 stretch a rect over its whole parent, so the menu and
    // its area both cover the screen.
    Write("Scenes/Menu", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "AnchoredRect"}], "children": [
        {"name": "TestMenu", "components": [
          {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          {"type": "CanvasGroup"}, {"type": "TestMenu", "TestMenuArea": "#area"}],
         "children": [{"name": "Area", "id": "area", "components": [
           {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}]}]}]}]})");
    Remount();
    Engine::Scenes::Load("Menu");
    AppInterface& app = AppInterface::CreateInstance();
    auto config = std::make_shared<GameConfig>();
    // Without this flag the menu draws nothing, and the other tests would find no rows.
    config->_testMenusEnabled = true;
    app.Config = config;
    menu = Engine::FindObject("TestMenu")->GetComponent<TestMenu>();
    menu->ShowView();
  }
  // The input state is static, so a pointer left down here would still be down in the next test.
  ~TestMenuTest() override { Engine::Input::Cancel(); }

  // Names the rows from "Row 0" and gives each a copy of the same action. Without an action they
  // are plain labels.
  void Rows(int count, const std::function<void()>& action = {}) {
    std::vector<TestMenuObject> rows;
    for (int row = 0; row < count; ++row)
      rows.emplace_back(Engine::Format("Row {0}", row), action);
    menu->TestMenuObjects = std::move(rows);
  }

  // Returns null when the text was not drawn. The pointer leads into the list of the last frame,
  // so look the text up again after running another one.
  static const Engine::Gui::Shown* ShownText(std::string_view text) {
    for (const auto& shown : Engine::Gui::LastShown()) {
      if (shown.text == text) return &shown;
    }
    return nullptr;
  }

  TestMenu* menu = nullptr;
};

TEST_F(TestMenuTest, LaysRowsOutInAsManyColumnsAsFit) {
  struct Case {
    int rows;
    float columnWidth;
    float fontSize;
    // The index of the row, counted from 0, that ends the first column.
    int lastOfFirstColumn;
  };
  // With 12 rows, Row 0 to Row 6 fill the first column and Row 7 opens the second; with 26 rows,
  // Row 14 does. A single row gets the larger font and has no second column.
  for (const Case& test : {Case{12, 1008, 22, 6}, Case{1, 3504, 45, 0}, Case{26, 672, 22, 13}}) {
    SCOPED_TRACE(test.rows);
    Rows(test.rows);
    Frames(1);
    const Engine::Rect area{{0, 0}, {1080, 1920}};
    EXPECT_EQ(menu->AutoSizedColumnWidth(area), test.columnWidth);
    const auto* first = ShownText("Row 0");
    const auto* last = ShownText(Engine::Format("Row {0}", test.lastOfFirstColumn));
    ASSERT_TRUE(first && last);
    // Each column starts one font size in from its edge; a row keeps its style's margin.
    const float margin = Engine::Gui::Skin().label.margin.left;
    EXPECT_EQ(first->rect.min.x, test.fontSize + margin);
    EXPECT_EQ(last->rect.min.x, test.fontSize + margin);
    // The single row has no successor to look up.
    if (test.rows > 1) {
      const auto* next = ShownText(Engine::Format("Row {0}", test.lastOfFirstColumn + 1));
      ASSERT_NE(next, nullptr);
      // The second column starts at 540, half the screen's width, and at the same height as the
      // first.
      EXPECT_EQ(next->rect.min.x, 540 + test.fontSize + margin);
      EXPECT_EQ(next->rect.min.y, first->rect.min.y);
    }
  }
}

TEST_F(TestMenuTest, NoRowsOrNoAreaMakeOneColumnRatherThanADivisionByZero) {
  Rows(0);
  Frames(1);
  EXPECT_TRUE(Engine::Gui::LastShown().empty());
  Rows(3);
  // The size adds to the stretched anchors: 1080 - 1080 and 1920 - 1920 leave an area of zero
  // width and height.
  menu->TestMenuArea->size = {-1080, -1920};
  Frames(1);
  EXPECT_TRUE(log.TakeErrors().empty());
}

TEST_F(TestMenuTest, AButtonRowRunsItsTestOnceAndLiveRowsFollowTheirValue) {
  int runs = 0;
  std::vector<TestMenuObject> rows;
  // A function as the label makes the row live, and the null action makes it a label without a
  // button.
  rows.emplace_back([&] { return Engine::Format("Runs: {0}", runs); }, nullptr);
  rows.emplace_back("Run", [&] { ++runs; });
  menu->TestMenuObjects = std::move(rows);
  Frames(1);
  const Engine::Vec2 at = ShownText("Run")->rect.Center();
  // Drawn positions count down from the top, while the pointer counts up from the bottom, so y is
  // flipped: a row drawn at 100 is pressed at 1820.
  Engine::Input::PointerDown({at.x, 1920 - at.y});
  // The press and the release fall in different frames, so the menu sees the pointer down before
  // it sees it lifted.
  Frames(1);
  Engine::Input::PointerUp({at.x, 1920 - at.y});
  // The extra frame draws the label with the new count, and would reveal a second run of the
  // action.
  Frames(2);
  EXPECT_EQ(runs, 1);
  EXPECT_NE(ShownText("Runs: 1"), nullptr);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::Contains("Invoking test code named: Run."));
  // A row without an action logs an error when executed, and does not throw.
  TestMenuObject("Label", nullptr).ExecuteTest();
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre("TestMenuObject Label is not executable."));
}

TEST_F(TestMenuTest, ATapThatBeganWhileThePageWasHiddenPressesNothingOnIt) {
  int runs = 0;
  // The row opens an alert over the page, which hides it.
  Rows(1, [&] {
    ++runs;
    menu->HideView();
  });
  Frames(1);
  const Engine::Vec2 at = ShownText("Row 0")->rect.Center();
  Engine::Input::PointerDown({at.x, 1920 - at.y});
  Frames(1);
  Engine::Input::PointerUp({at.x, 1920 - at.y});
  Frames(2);
  // The action ran once and hid the page, so the next press begins with the menu out of sight.
  EXPECT_EQ(runs, 1);
  // As when the alert over the page closes on the press: the page comes back before the finger lifts.
  Engine::Input::PointerDown({at.x, 1920 - at.y});
  Frames(1);
  menu->ShowView();
  Engine::Input::PointerUp({at.x, 1920 - at.y});
  Frames(2);
  // The finger lifts over the visible row, but the press began while the page was hidden, so the
  // count stays at 1.
  EXPECT_EQ(runs, 1);

  // A whole press on the visible page works again, which shows that the ignored one left nothing
  // blocked.
  menu->ShowView();
  Engine::Input::PointerDown({at.x, 1920 - at.y});
  Frames(1);
  Engine::Input::PointerUp({at.x, 1920 - at.y});
  Frames(2);
  EXPECT_EQ(runs, 2);
}

TEST_F(TestMenuTest, DrawsNothingWhileHiddenOrWithTestMenusDisabled) {
  Rows(2);
  menu->HideView();
  Frames(1);
  EXPECT_TRUE(Engine::Gui::LastShown().empty());
  // Shown again first, so that the configuration is the sole reason for the blank frame below. The
  // toggle turns off the flag that the fixture set.
  menu->ShowView();
  AppInterface::Instance().Config->ToggleEnableTestMenu();
  Frames(1);
  EXPECT_TRUE(Engine::Gui::LastShown().empty());
}

TEST_F(TestMenuTest, ASafeAreaOnlyEverMovesTheAnchorsInward) {
  menu->TestMenuArea->anchorMin = {-0.5f, -0.5f};
  menu->TestMenuArea->anchorMax = {0.75f, 2};
  menu->ResizeToSafeArea();
  // Anchors outside the screen are pulled back to its edges: -0.5 becomes 0 and 2 becomes 1. The
  // 0.75 already lies inside and is kept, not widened to 1.
  EXPECT_EQ(menu->TestMenuArea->anchorMin, Engine::Vec2(0, 0));
  EXPECT_EQ(menu->TestMenuArea->anchorMax, Engine::Vec2(0.75f, 1));
}

TEST_F(TestMenuTest, IsReadableAtTheDefaultWindowSize) {
  Engine::Screen::SetSize(540, 960);
  // Asks Mesa's software renderer to work without extra threads. It must come before the context
  // is made, and the last argument of 0 keeps a value already set outside.
  setenv("LP_NUM_THREADS", "0", 0);
  // Released into a static reference, so the context is created once and lives until the process
  // ends.
  static Engine::GlContext& context = *Engine::GlContext::Offscreen(540, 960).release();
  (void)context;
  Engine::Rendering::Use(Engine::CreateGlRenderer());
  std::vector<TestMenuObject> rows;
  rows.emplace_back("App version: 1.0.0", nullptr);
  for (const char* name : {"Alerts", "Crash Reporting", "Memory", "Localization", "Notifications", "User ID",
                           "Analytics", "Quaywright", "Parameters", "Back"})
    rows.emplace_back(name, [] {});
  menu->TestMenuObjects = std::move(rows);
  Frames(2);
  const std::vector<uint8_t> frame = Engine::Rendering::Capture();
  // Writes a picture for viewing by eye when the variable names a file. The checks do not depend
  // on it.
  if (const char* shot = std::getenv("TEST_MENU_SHOT")) Engine::Rendering::WritePng(shot, 540, 960, frame);
  // Drops the renderer once the picture is taken. The row positions checked below come from the
  // GUI's own list.
  Engine::Rendering::Use(nullptr);
  // Black behind the rows, and each button on its own line.
  EXPECT_EQ(frame[0], 0);
  const auto* alerts = ShownText("Alerts");
  const auto* crash = ShownText("Crash Reporting");
  ASSERT_TRUE(alerts && crash);
  // Positions grow downward, so the second button must start at or below the bottom of the first.
  EXPECT_GE(crash->rect.min.y, alerts->rect.Max().y);
}

} // namespace
