/*
 * Darkens the level through a stencil: each hole marks its sprite's shape in one stencil bit, and
 * the panel is drawn where that bit is not set. The Set...Mask methods turn board cells or UI
 * elements into screen rectangles, and CutHole turns each of those into a copy of roundBoxTemplate
 * under maskGroup, remembered in _holes. For input, the panel refuses a hit inside a hole's
 * rectangle. Holes add up over calls until ResetMask, and showing or hiding the mask leaves them
 * as they are.
 */
#include "match3/tutorial/tutorial_mask.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/object.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "match3/board/game_board.h"
#include "match3/level/booster_bar.h"
#include "match3/level/game_ui.h"

#include <cmath>
#include <string>

namespace {

/// The stencil bit that the holes write and the panel leaves out: one of the UI's bits.
constexpr Engine::Stencil holeStencil{.mode = Engine::Stencil::Mode::Write, .reference = 0x40, .bits = 0x40};
// Must keep the same reference and bits as holeStencil; if only one is changed, the panel tests a
// bit that the holes never set.
constexpr Engine::Stencil outsideHoles{.mode = Engine::Stencil::Mode::OutsideOf, .reference = 0x40, .bits = 0x40};

/// A cell's hole is a quarter larger than the cell, as its sprite's edge is soft; taps go through the cell alone.
constexpr float cellHoleScale = 1.25f;
/// A HUD element's hole keeps inside its frame.
constexpr float hudHoleScale = 0.9f;
/// A booster button's hole shows the whole button, its count included.
constexpr float boosterHoleScale = 1.15f;

// Joins the numbers for the log: {3, 7} gives "3, 7", and an empty list gives an empty text.
std::string Listed(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers)
    text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

// A centre of (100, 50) with a size of (40, 20) gives a rectangle whose min is (80, 40).
Engine::Rect Around(Engine::Vec2 centre, Engine::Vec2 size) {
  return {centre - size * 0.5f, size};
}

} // namespace

namespace Tessellary::Game::Tutorial {

void MaskHole::Build(std::vector<Engine::UiMesh>& meshes, float scale) const {
  // The list may already hold other meshes, so only those appended by the base call, from this
  // index on, are changed.
  const size_t first = meshes.size();
  Engine::Image::Build(meshes, scale);
  auto material = std::make_shared<Engine::Material>();
  // Pixels below the cutoff are dropped and so write no stencil; without it the sprite's
  // transparent corners would be cut out of the panel too.
  material->Set("u_alphaCutoff", 0.5f);
  for (size_t index = first; index < meshes.size(); ++index) {
    meshes[index].material = material;
    meshes[index].stencil = holeStencil;
  }
}

// The stencil test sees only what is already written, so the holes have to be rendered before
// these meshes.
void MaskPanel::Build(std::vector<Engine::UiMesh>& meshes, float scale) const {
  const size_t first = meshes.size();
  Engine::Image::Build(meshes, scale);
  for (size_t index = first; index < meshes.size(); ++index)
    meshes[index].stencil = outsideHoles;
}

bool MaskPanel::Hits(Engine::Vec2 local) const {
  if (!Engine::Image::Hits(local)) return false;
  const TutorialMask* mask = ::TutorialMask::instance.Get();
  const Engine::Canvas* canvas = Engine::Canvas::Of(GetObject());
  // Without a mask or a canvas no hole can be looked up, so the whole panel takes the tap.
  if (!mask || !canvas) return true;
  // HoleRects reports in screen coordinates, so the panel's local point is converted before
  // comparing.
  const Engine::Vec2 screen = canvas->ToScreen(GetObject(), Engine::Vec3(local, 0));
  for (const Engine::Rect& hole : mask->HoleRects()) {
    if (hole.Contains(screen)) return false;
  }
  return true;
}

} // namespace Tessellary::Game::Tutorial

using Tessellary::Game::Tutorial::MaskHole;

void TutorialMask::OnCreate() {
  instance = this;
}

void TutorialMask::Show() {
  if (root) root->SetActive(true);
}

void TutorialMask::Hide() {
  if (root) root->SetActive(false);
}

// False also when root is active itself but one of its parents is not.
bool TutorialMask::IsShown() const {
  return root && root->IsActiveInHierarchy();
}

// Forgetting the holes first makes IsInHole and HoleRects report none at once. Every child of
// maskGroup is destroyed, not just the holes in the list, so nothing lasting, such as the
// template, may be kept under it.
void TutorialMask::ResetMask() {
  _holes.clear();
  if (!maskGroup) return;
  for (const auto& child : maskGroup->Children())
    Engine::Destroy(child.get());
}

// The rectangles are worked out once, from the camera and board as they are now; a later camera
// move does not shift the holes.
void TutorialMask::SetCandiesMask(const std::vector<std::vector<int>>& coords) {
  const Tessellary::Game::Common::GameBoard* gameBoard = board.Get();
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!gameBoard || !camera) return;
  for (const std::vector<int>& cell : coords) {
    // The size is tested first, so that cell[0] and cell[1] are not read from a shorter entry.
    if (cell.size() != 2 || !gameBoard->IsValidTileCoordinates(cell[0], cell[1])) {
      Engine::Log::Error(
          Engine::Format("The tutorial step's unmasked cell [{0}] is not an [x, y] pair on the {1} x {2} "
                         "board of level {3}; it gets no hole.",
                         Listed(cell), gameBoard->Width(), gameBoard->Height(), gameBoard->level.id));
      continue;
    }
    const size_t index = static_cast<size_t>(gameBoard->GetTileIndex(cell[0], cell[1]));
    // Catches a board whose tilePositions are not filled for this cell; a negative index, cast to
    // size_t, is huge and ends here too.
    if (index >= gameBoard->tilePositions.size()) continue;
    const Engine::Vec3 centre = gameBoard->tilePositions[index];
    const Engine::Vec3 middle = camera->WorldToScreenPoint(centre);
    // The cell's size in pixels comes from projecting a second point one tile width to the right.
    // With middle.x at 300 and side.x at 380 the cell is 80 pixels wide, so the shown square is
    // 100 and tapArea 80. The height is taken from the width as well.
    const Engine::Vec3 side = camera->WorldToScreenPoint(centre + Engine::Vec3(gameBoard->tileW, 0, 0));
    const float pixels = std::abs(side.x - middle.x);
    const Engine::Vec2 screen(middle.x, middle.y);
    CutHole(Around(screen, Engine::Vec2(pixels * cellHoleScale)), Around(screen, Engine::Vec2(pixels)));
  }
}

void TutorialMask::SetGoalsMask() {
  const Tessellary::Game::Common::GameBoard* gameBoard = board.Get();
  if (gameBoard && gameBoard->gameUi) CutHoleOver(gameBoard->gameUi->goalContainer.Get());
}

void TutorialMask::SetMovesMask() {
  const Tessellary::Game::Common::GameBoard* gameBoard = board.Get();
  if (gameBoard && gameBoard->gameUi) CutHoleOver(gameBoard->gameUi->limitContainer.Get());
}

// A tool missing from the map counts as false. Buttons that are absent or inactive in the scene
// are skipped, so no hole opens over an empty place. A 100 x 80 button gets a 115 x 92 hole, for
// drawing and for taps.
void TutorialMask::SetToolsMask(
    const Tessellary::Game::Common::EnumMap<Tessellary::Game::Common::ToolType, bool>& tools) {
  using Tessellary::Game::Common::ToolType;
  const Tessellary::Game::UI::BoosterBar* bar = boosterBar.Get();
  if (!bar) return;
  const std::pair<ToolType, const Engine::Ref<Tessellary::Game::UI::BuyBoosterButton>*> buttons[] = {
      {ToolType::Lollipop, &bar->button1},
      {ToolType::Bomb, &bar->button2},
      {ToolType::Switch, &bar->button3},
      {ToolType::ColorBomb, &bar->button4}};
  for (const auto& [tool, button] : buttons) {
    if (!tools.Get(tool, false) || !*button || !(*button)->GetObject().IsActiveInHierarchy()) continue;
    const auto* rect = (*button)->GetObject().GetComponent<Engine::AnchoredRect>();
    if (!rect) continue;
    const Engine::Rect screen = rect->ScreenRect();
    const Engine::Rect shown = Around(screen.Center(), screen.size * boosterHoleScale);
    CutHole(shown, shown);
  }
}

// Accepts null, so callers pass a container without checking it. A 200 x 100 element gets a 180 x
// 90 hole.
void TutorialMask::CutHoleOver(const Engine::Object* element) {
  const auto* rect = element ? element->GetComponent<Engine::AnchoredRect>() : nullptr;
  if (!rect) return;
  const Engine::Rect screen = rect->ScreenRect();
  const Engine::Rect shown = Around(screen.Center(), screen.size * hudHoleScale);
  CutHole(shown, shown);
}

void TutorialMask::CutHole(Engine::Rect shown, Engine::Rect tapArea) {
  if (!roundBoxTemplate || !maskGroup) return;
  // The holes are cut while the mask is hidden, when the group has not been laid out; the mask's own object, which
  // the group fills, has been.
  const Engine::Object& frame = GetObject();
  const Engine::Canvas* canvas = Engine::Canvas::Of(frame);
  const std::optional<Engine::Rect> frameRect = Engine::RectOf(frame);
  if (!canvas || !frameRect) return;
  // The corners go from screen pixels to the frame's own layout, where Place needs them. All
  // checks come before Instantiate, so a failed conversion leaves no half-made hole in the group.
  const std::optional<Engine::Vec2> low = canvas->FromScreen(frame, shown.min);
  const std::optional<Engine::Vec2> high = canvas->FromScreen(frame, shown.Max());
  if (!low || !high) return;
  MaskHole& hole = Engine::Instantiate(*roundBoxTemplate, maskGroup.Get());
  if (auto* rect = hole.GetObject().GetComponent<Engine::AnchoredRect>())
    rect->Place(Engine::Rect::Between(*low, *high), *frameRect);
  hole.tapArea = tapArea;
  // The copy is switched on explicitly, so the template itself can stay inactive.
  hole.GetObject().SetActive(true);
  _holes.emplace_back(&hole);
}

// Compares with the areas stored when the holes were cut; with no holes the answer is false.
// Entries whose object is gone are skipped.
bool TutorialMask::IsInHole(Engine::Vec2 screen) const {
  for (const Engine::Ref<MaskHole>& hole : _holes) {
    if (hole && hole->tapArea.Contains(screen)) return true;
  }
  return false;
}

// Reads each hole's present layout rather than a stored rectangle, and returns a new list on each
// call.
std::vector<Engine::Rect> TutorialMask::HoleRects() const {
  std::vector<Engine::Rect> rects;
  for (const Engine::Ref<MaskHole>& hole : _holes) {
    if (!hole) continue;
    if (const auto* rect = hole->GetObject().GetComponent<Engine::AnchoredRect>()) rects.push_back(rect->ScreenRect());
  }
  return rects;
}
