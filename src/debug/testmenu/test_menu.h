#pragma once

#include "engine/render/texture.h"
#include "engine/ui/anchored_rect.h"
#include "framework/ui/default_menu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// One row of the test menu: a label, or a button that runs a piece of test code. Its text is fixed, or computed
/// each time it is shown.
class TestMenuObject {
public:
  using Action = std::function<void()>;
  using NameAction = std::function<std::string()>;

  TestMenuObject(std::string name, Action action) : _testAction(std::move(action)), _name(std::move(name)) {}
  TestMenuObject(NameAction nameAction, Action action)
      : _testAction(std::move(action)), _nameAction(std::move(nameAction)) {}

  std::string Name() const { return _nameAction ? _nameAction() : _name; }
  bool IsExecutableTest() const { return bool(_testAction); }
  /// Runs the test code, after saying so in the log.
  void ExecuteTest() const;

private:
  Action _testAction;
  std::string _name;
  NameAction _nameAction;
};

/// A full-screen developer page on the game's menu stack that lays its rows out in as many columns as fit, drawn
/// with the immediate-mode GUI while it is visible and test menus are enabled.
class TestMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<TestMenu>& type) {
    type.Extends<DefaultMenu>().Field("TestMenuArea", &TestMenu::TestMenuArea);
  }

  /// Moves the area's anchors inward until it lies inside the screen's safe area.
  void ResizeToSafeArea();
  /// From a rectangle in units of the menu's canvas, from the bottom left, to GUI pixels, from the top left.
  Engine::Rect ScreenToGUISpaceRect(const Engine::Rect& rect) const;
  /// The width of a column for the number of rows, a multiple of 24 pixels.
  float AutoSizedColumnWidth(const Engine::Rect& rect) const;

  Engine::Ref<Engine::AnchoredRect> TestMenuArea;
  std::optional<std::vector<TestMenuObject>> TestMenuObjects;

  static constexpr int _kMaxLabelSizeInChars = 40;
  static constexpr float _kAverageFontWidthToHeightRatio = 0.6f;

protected:
  void OnGui() override;

private:
  float CanvasScale() const;

  std::shared_ptr<const Engine::Texture> _backgroundTexture;
};
