#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"
#include "match3/board/level_types.h"

#include <vector>

namespace Tessellary::Game::Common {
class GameBoard;
} // namespace Tessellary::Game::Common
namespace Tessellary::Game::UI {
class BoosterBar;
} // namespace Tessellary::Game::UI

namespace Tessellary::Game::Tutorial {

/// A hole of the tutorial mask: it draws nothing itself, and the mask's panel leaves out the shape of its sprite.
/// `tapArea` is the screen rectangle through which taps reach what lies under it.
class MaskHole : public Engine::Image {
public:
  static void Describe(Engine::Type<MaskHole>& type) { type.Extends<Engine::Image>(); }

  void Build(std::vector<Engine::UiMesh>& meshes, float scale) const override;

  Engine::Rect tapArea;
};

/// The darkening panel of the tutorial mask. It stops every tap that does not go through a hole, also when it is
/// drawn clear.
class MaskPanel : public Engine::Image {
public:
  static void Describe(Engine::Type<MaskPanel>& type) { type.Extends<Engine::Image>(); }

  void Build(std::vector<Engine::UiMesh>& meshes, float scale) const override;
  bool Hits(Engine::Vec2 local) const override;
};

} // namespace Tessellary::Game::Tutorial

/// Darkens the level while a tutorial step speaks, except through holes over the cells, HUD elements and boosters
/// that the step names.
class TutorialMask : public Engine::Component {
public:
  static void Describe(Engine::Type<TutorialMask>& type) {
    type.Field("root", &TutorialMask::root)
        .Field("panel", &TutorialMask::panel)
        .Field("maskGroup", &TutorialMask::maskGroup)
        .Field("roundBoxTemplate", &TutorialMask::roundBoxTemplate)
        .Field("boosterBar", &TutorialMask::boosterBar);
  }

  static inline Engine::Ref<TutorialMask> instance;

  void Show();
  void Hide();
  bool IsShown() const;
  /// Removes every hole.
  void ResetMask();
  /// A hole over each [x, y] cell of the board; an entry that is not a cell of it is logged and cut no hole.
  void SetCandiesMask(const std::vector<std::vector<int>>& coords);
  /// Holes over the HUD's goal panel and its limit counter.
  void SetGoalsMask();
  void SetMovesMask();
  /// Holes over the booster buttons of the tools that the step names, so that they can be pressed.
  void SetToolsMask(const Tessellary::Game::Common::EnumMap<Tessellary::Game::Common::ToolType, bool>& tools);
  /// Whether a screen point lies in a hole's tap area.
  bool IsInHole(Engine::Vec2 screen) const;
  /// The holes' screen rectangles, as they are drawn.
  std::vector<Engine::Rect> HoleRects() const;

  Engine::Ref<Engine::Object> root;
  Engine::Ref<Tessellary::Game::Tutorial::MaskPanel> panel;
  Engine::Ref<Engine::Object> maskGroup;
  Engine::Ref<Tessellary::Game::Tutorial::MaskHole> roundBoxTemplate;
  Engine::Ref<Tessellary::Game::Common::GameBoard> board;
  Engine::Ref<Tessellary::Game::UI::BoosterBar> boosterBar;

protected:
  void OnCreate() override;

private:
  /// A hole drawn over `shown` that lets taps through `tapArea`, both in screen pixels.
  void CutHole(Engine::Rect shown, Engine::Rect tapArea);
  /// A hole over a HUD element, at 0.9 of its size.
  void CutHoleOver(const Engine::Object* element);

  std::vector<Engine::Ref<Tessellary::Game::Tutorial::MaskHole>> _holes;
};
