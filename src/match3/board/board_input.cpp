/*
 * Follows the first touch from frame to frame and turns it into a move. HandleInput remembers the
 * pressed piece in selectedTile, and once the drag points clearly at a neighbour it starts a
 * combo, a matching swap or a swap that is undone; a release goes to the double tap check. For a
 * matching swap the grid changes at once while the pieces still travel, and the tween's end
 * callback explodes and matches. Moves set inputLocked when they start, and UndoSwap releases it
 * itself. PerformMove charges the move, so a swap that is undone costs nothing.
 */
#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/time.h"
#include "match3/board/board_pointer.h"
#include "match3/board/game_board.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/combos/color_bomb_combo.h"
#include "match3/pieces/tile.h"
#include "match3/session/event_logger.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/sound_manager.h"

#include <algorithm>
#include <cmath>

// The player's touches: a press selects a piece, a drag towards a neighbour swaps, a double tap fires a special piece.

namespace Tessellary::Game::Common {

namespace {

using BoardPointer::SetSortingOrder;
using BoardPointer::SwapTiming;
using BoardPointer::Trigger;
using StepType = LevelSceneLink::StepType;

/// Every move the player makes is reported with the moves and goals left before it.
void LogMove() {
  EventLogger::Log(EventLogger::Match3LoggingEvent::Move);
}

} // namespace

// A cell without an obstacle, or with an interactable one, lets input through.
bool GameBoard::ObstacleBlocksInput(int index) const {
  const Obstacle* obstacle = ObstacleAt(index);
  return obstacle && !obstacle->IsInteractable();
}

void GameBoard::HandleInput() {
  // The end-of-level bonus takes no moves; a press may skip it.
  if (currentlyAwarding) {
    HandleInputWhileAwarding();
    return;
  }
  if (inputLocked) return;
  const auto& touches = Engine::Input::Touches();
  if (touches.empty()) return;
  const Engine::Input::Phase phase = touches.front().phase;
  const std::optional<Engine::Vec2> pointer = BoardPointer::WorldPosition();
  if (!pointer) return;

  if (phase == Engine::Input::Phase::Began) {
    // A press goes on from a step that only speaks, and does nothing else.
    if (scene.CurrentTutorialStepIsType(StepType::Speech)) {
      scene.EndCurrentTutorialStep();
      return;
    }
    drag = true;
    const PieceRef hit = GetTileObjectHitByRaycast();
    if (hit) {
      // The hit test returns just objects that carry a Tile component, so the tile is used below
      // without a null check.
      const Tile* tile = As<Tile>(hit.Get());
      const int index = IndexOf(hit.Get());
      if (index != -1 && ObstacleBlocksInput(index)) return;
      if (!tile->PlayerSwappable() || IsEmptyBlock(hit.Get())) return;
      selectedTile = hit;
      selectedTileMousePosition = *pointer;
      Trigger(hit, "Pressed");
    }
  } else if (phase == Engine::Input::Phase::Ended || phase == Engine::Input::Phase::Cancelled) {
    drag = false;
    // The selection may be empty here, which Trigger accepts. It is not cleared on release; the
    // drag flag is what ends the gesture.
    Trigger(selectedTile, "Unpressed");
    HandlePowerUpDoubleTap();
    return;
  }

  // Both tests are needed. After a release the piece is still remembered but drag is false; after
  // a swap has started the finger may still be down, but the selection has been cleared, so one
  // drag makes one swap.
  if (!drag || !selectedTile) return;
  const SwapDirection direction = GetSwapDirection(selectedTileMousePosition, selectedTile, *pointer);
  const int targetIndex = GetTileIndexToSwap(selectedTile, direction);
  // No clear direction yet, or no cell on that side. The selection stays, so later frames of the
  // same drag can still succeed.
  if (targetIndex == -1) return;
  const PieceRef target = tiles[static_cast<size_t>(targetIndex)];
  const Tile* targetTile = As<Tile>(target.Get());
  if (!targetTile || target == selectedTile || !scene.TutorialWhitelistsTile(*target) || !targetTile->PlayerSwappable())
    return;

  Trigger(selectedTile, "Unpressed");
  if (ObstacleBlocksInput(targetIndex)) return;
  const PieceRef selected = selectedTile;
  const auto [duration, ease] = SwapTiming(selected);

  // Combos come before the list of possible swaps, because two combining pieces need no match to
  // make a valid move.
  if (comboPool) {
    if (const PieceRef combo = comboDetector.GetComboObject(*comboPool, selected, target)) {
      StartCombo(selected, target, combo, duration, ease);
      return;
    }
  }

  // A swap is listed in one order but may be dragged from either end, so both orders are compared.
  const bool valid = std::ranges::any_of(possibleSwaps, [&](const Swap& swap) {
    return (swap.tileA == target && swap.tileB == selected) || (swap.tileA == selected && swap.tileB == target);
  });
  if (!valid) {
    UndoSwap(selected, target, duration, ease);
    return;
  }

  inputLocked = true;
  // Logged before PerformMove below lowers the counter, so the report shows the moves left before
  // this one.
  LogMove();
  if (scene.CurrentTutorialStepIsType(StepType::SwapOrDoubleTap)) scene.HideTutorialMask();
  SetSortingOrder(selected, 1);
  // The board can be destroyed while the tween runs. The callback therefore holds a reference it
  // can test rather than the bare pointer.
  Engine::Ref<GameBoard> self = this;
  CreateSwapTweenMovement(selected, target, duration, ease, [self, selected, target] {
    if (self) self->SwapEnded(selected, target);
  });
  CreateSwapParticles(selected->Position(), target->Position());
  Trigger(selected, "Swap");

  // Grid and tile coordinates take their final state now, though the pieces are still travelling,
  // so the matching that runs in SwapEnded sees the finished swap.
  ExchangeCells(selected, target);
  // Kept for the resolution step, which chooses between a horizontal and a vertical rocket by it.
  swapDirection = direction;

  Core::SoundManager::Play("TileSwap", 1.0f);
  PerformMove();
}

// Runs when both pieces have arrived. Special pieces that work without a match go off first, and
// matches are then looked for among what is left. HandleMatches applies gravity even when it finds
// no match, so the gaps of an explosion are filled either way.
void GameBoard::SwapEnded(PieceRef selected, PieceRef target) {
  SetSortingOrder(selected, 0);
  for (const PieceRef& piece : {selected, target}) {
    const Tile* tile = As<Tile>(piece.Get());
    if (tile && tile->UsableWithoutMatching()) ExplodeTile(piece, true, true, false, 0, 1.0f, 1);
  }
  StartRoutine(HandleMatches(true));
  EndTutorialMoveStep();
}

// Both pieces must be tiles, as the casts are not checked. Coordinates are swapped first and the
// grid is written from them: a piece dragged from (2, 3) to (3, 3) gets x = 3 and is stored at (3,
// 3). The remembered cells are thus the new ones, and a special piece from this match appears
// where the dragged piece landed.
void GameBoard::ExchangeCells(PieceRef selected, PieceRef target) {
  Tile& a = *As<Tile>(selected.Get());
  Tile& b = *As<Tile>(target.Get());
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
  SetTile(selected, a.x, a.y);
  SetTile(target, b.x, b.y);
  lastSelectedTile = selected;
  lastSelectedTileX = a.x;
  lastSelectedTileY = a.y;
  if (const Candy* candy = As<Candy>(selected.Get())) lastSelectedCandyColor = candy->color;
  lastOtherSelectedTile = target;
  lastOtherSelectedTileX = b.x;
  lastOtherSelectedTileY = b.y;
  if (const Candy* candy = As<Candy>(target.Get())) lastOtherSelectedCandyColor = candy->color;
  selectedTile = nullptr;
  // Has to come after the grid is updated, since the detection reads the board as it now stands.
  possibleSwaps = GameBoardMatchLogic::DetectPossibleSwaps(*this);
}

void GameBoard::EndTutorialMoveStep() {
  if (scene.CurrentTutorialStepIsType(StepType::SwapOrDoubleTap)) EndCurrentTutorialStepIfExists();
}

// Starts the move of two combining pieces. The grid is settled here at once, while the combo
// itself is resolved in the callback, after the dragged piece has arrived.
void GameBoard::StartCombo(PieceRef selected, PieceRef target, PieceRef comboObject, float duration,
                           Engine::Ease ease) {
  inputLocked = true;
  LogMove();
  if (scene.CurrentTutorialStepIsType(StepType::SwapOrDoubleTap)) scene.HideTutorialMask();
  SetSortingOrder(selected, 1);
  const Engine::Ref<Combo> combo = comboObject->GetComponent<Combo>();
  // The colour bomb's combos swap the two pieces; the others leave the grid, the dragged one flying onto the other.
  const bool exchanges = dynamic_cast<ColorBombCombo*>(combo.Get()) || dynamic_cast<TwoColorBombCombo*>(combo.Get());
  const Engine::Ref<GameBoard> self = this;
  auto arrived = [self, selected, combo] {
    if (!self) return;
    SetSortingOrder(selected, 0);
    // The combo's pieces leave no trace for the cascades after it.
    self->lastSelectedTile = nullptr;
    self->lastOtherSelectedTile = nullptr;
    if (combo) self->StartRoutine(combo->Resolve(self, self->tiles, self->fxPool));
    self->EndTutorialMoveStep();
  };
  if (exchanges) {
    CreateSwapTweenMovement(selected, target, duration, ease, std::move(arrived));
    CreateSwapParticles(selected->Position(), target->Position());
  } else {
    Engine::Tween::Move(*selected, target->Position(), duration).SetEase(ease).OnComplete(std::move(arrived));
  }
  Trigger(selected, "Swap");

  Tile& a = *As<Tile>(selected.Get());
  Tile& b = *As<Tile>(target.Get());
  // Read before the exchange below overwrites the tiles' own coordinates; the empty blocks and the
  // remembered cells both need the old values.
  const int selectedX = a.x, selectedY = a.y, targetX = b.x, targetY = b.y;
  if (exchanges) {
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
    SetTile(selected, a.x, a.y);
    SetTile(target, b.x, b.y);
  } else {
    // Both pieces leave the grid at once although they are still visible. The target stays in
    // place while the dragged one flies to it.
    CreateEmptyBlock(selectedX, selectedY);
    CreateEmptyBlock(targetX, targetY);
  }
  // Holds the cells as if the pieces had changed places, in both branches: from (2, 3) onto (3, 3)
  // the dragged piece is remembered at (3, 3). The callback above clears the two piece references
  // on arrival.
  lastSelectedTile = selected;
  lastSelectedTileX = targetX;
  lastSelectedTileY = targetY;
  lastOtherSelectedTile = target;
  lastOtherSelectedTileX = selectedX;
  lastOtherSelectedTileY = selectedY;
  selectedTile = nullptr;

  Core::SoundManager::Play("TileSwap", 1.0f);
  PerformMove();
}

// Plays a swap that forms no match, there and back. The grid and the tile coordinates are not
// touched, so only the world positions need restoring, and input stays locked until the return is
// over.
void GameBoard::UndoSwap(PieceRef selected, PieceRef target, float duration, Engine::Ease ease) {
  SetSortingOrder(selected, 1);
  const Engine::Vec3 selectedCentre = selected->Position(), targetCentre = target->Position();
  inputLocked = true;
  Engine::Ref<GameBoard> self = this;
  CreateSwapTweenMovement(
      selected, target, duration, ease, [self, selected, target, selectedCentre, targetCentre, duration, ease] {
        if (!self || !selected || !target) return;
        self->CreateSwapParticles(targetCentre, selectedCentre);
        // Back to the cells they came from, remembered before they left.
        Engine::Tween::Move(*target, targetCentre, duration).SetEase(ease);
        Engine::Tween::Move(*selected, selectedCentre, duration).SetEase(ease).OnComplete([self, selected, target] {
          if (!self) return;
          self->inputLocked = false;
          SetSortingOrder(selected, 0);
          if (selected) selected->SetLocalRotation(Engine::noRotation);
          if (target) target->SetLocalRotation(Engine::noRotation);
        });
      });
  CreateSwapParticles(selectedCentre, targetCentre);
  Trigger(selected, "Swap");
  selectedTile = nullptr;
  Core::SoundManager::Play("TileSwapFail", 0.85f);
}

GameBoard::PieceRef GameBoard::GetTileObjectHitByRaycast() const {
  const std::optional<Engine::Vec2> pointer = BoardPointer::WorldPosition();
  if (!pointer) return nullptr;
  PieceRef hit;
  // Colliders can overlap at one point; the last one with a Tile component wins.
  for (Engine::Collider2D* collider : Engine::Physics2D::HitsAt(*pointer)) {
    if (collider->GetComponent<Tile>()) hit = &collider->GetObject();
  }
  const auto& touches = Engine::Input::Touches();
  const bool allowed = !touches.empty() && scene.TutorialAllowsTapAt(touches.front().position);
  if (!hit || !allowed || !scene.TutorialWhitelistsTile(*hit)) return nullptr;
  return hit;
}

// Gives no direction while the pointer is still over the piece's own cell. Beyond it, the drag
// from the press point is compared with the nearer half of each axis. With an accepted angle of 80
// the limit is 40 degrees: a drag of (3, 1) lies about 18 degrees off the horizontal and means
// Right, while (1, 1) lies 45 degrees off both axes and means None.
GameBoard::SwapDirection GameBoard::GetSwapDirection(Engine::Vec2 start, const PieceRef& startTile,
                                                     Engine::Vec2 end) const {
  if (startTile) {
    const Engine::Vec3 centre = startTile->Position();
    if (std::abs(end.x - centre.x) <= tileW / 2 && std::abs(end.y - centre.y) <= tileH / 2) return SwapDirection::None;
  }
  const Engine::Vec2 d = end - start;
  const float length = std::hypot(d.x, d.y);
  // Without this test a drag of no length would divide by zero below.
  if (length == 0) return SwapDirection::None;
  const auto angleTo = [&](Engine::Vec2 axis) {
    // Rounding can push the cosine slightly past 1, where acos returns no number; the clamp
    // prevents that.
    return glm::degrees(std::acos(std::clamp((d.x * axis.x + d.y * axis.y) / length, -1.0f, 1.0f)));
  };
  const float horizontal = angleTo({d.x < 0 ? -1.0f : 1.0f, 0});
  const float vertical = angleTo({0, d.y < 0 ? -1.0f : 1.0f});
  const float limit = VFXTimingManager::Current().swapAcceptedAngle / 2;
  // Vertical is tested first, so it wins if the limit is wide enough for both axes to fit.
  if (vertical < limit) return d.y > 0 ? SwapDirection::Up : SwapDirection::Down;
  if (horizontal < limit) return d.x > 0 ? SwapDirection::Right : SwapDirection::Left;
  return SwapDirection::None;
}

int GameBoard::GetTileIndexToSwap(const PieceRef& startTile, SwapDirection direction) const {
  if (direction == SwapDirection::None) return -1;
  // A selected piece that a booster or an explosion took off the board has no neighbours.
  const int index = IndexOf(startTile.Get());
  if (index == -1) return -1;
  // With a width of 8, index 19 is cell (3, 2). Rows count downwards while world y grows upwards,
  // which is why Up lowers y here: the target becomes (3, 1).
  int x = index % Width(), y = index / Width();
  switch (direction) {
  case SwapDirection::Left: --x; break;
  case SwapDirection::Right: ++x; break;
  case SwapDirection::Up: --y; break;
  case SwapDirection::Down: ++y; break;
  case SwapDirection::None: break;
  }
  return IsValidTileCoordinates(x, y) ? GetTileIndex(x, y) : -1;
}

// Runs on each release that input handling sees. The first tap on a piece stores it with its time,
// and a second on the same piece within the interval fires it. With an interval of 0.5, taps at
// 10.0 and 10.4 fire, while taps at 10.0 and 10.7 do not, and the later one then counts as a new
// first tap.
void GameBoard::HandlePowerUpDoubleTap() {
  const PieceRef hit = GetTileObjectHitByRaycast();
  const Tile* tile = As<Tile>(hit.Get());
  if (!tile) return;
  const float now = static_cast<float>(Engine::Time::ScaledTime());
  const int index = IndexOf(hit.Get());
  // The order of the last tests matters: the obstacle is looked up only for a piece that is still
  // on the board.
  const bool fires = hit == lastMouseButtonUpTile &&
                     now <= timeOfLastMouseButtonUpTile + GameplayConstants::PowerUpDoubleTapSecondsInterval &&
                     tile->UsableWithoutMatching() && index != -1 && !ObstacleBlocksInput(index);
  if (!fires) {
    lastMouseButtonUpTile = hit;
    timeOfLastMouseButtonUpTile = now;
    return;
  }
  inputLocked = true;
  if (scene.CurrentTutorialStepIsType(StepType::SwapOrDoubleTap)) scene.HideTutorialMask();
  LogMove();
  // Forgetting the pair makes a third quick tap start a new count instead of firing again.
  lastMouseButtonUpTile = nullptr;
  timeOfLastMouseButtonUpTile = -1;
  ExplodeTile(hit, true, true, false, 0, 1.0f, 1);
  ApplyGravity();
  PerformMove();
  EndTutorialMoveStep();
}

void GameBoard::CreateSwapTweenMovement(PieceRef tileA, PieceRef tileB, float duration, Engine::Ease easeType,
                                        std::function<void()> onComplete) {
  // Both start positions are taken before either tween begins, as each piece's goal is where the
  // other one stood.
  const Engine::Vec3 a = tileA->Position(), b = tileB->Position();
  const Engine::TweenHandle other = Engine::Tween::Move(*tileB, a, duration).SetEase(easeType);
  // Both pieces arrive together: what runs next may send the other one, an empty cell's block, back to its pool and
  // hand it out again for another cell, where a tween still under way would carry it off.
  Engine::Tween::Move(*tileA, b, duration)
      .SetEase(easeType)
      .OnComplete([tileB, a, other, onComplete = std::move(onComplete)] {
        if (!other.IsDone()) {
          other.Cancel();
          if (tileB) tileB->SetPosition(a);
        }
        if (onComplete) onComplete();
      });
}

// Moves the one shared effect to the target and turns it along the swap: right 90, left 270, up
// 180, down 0 degrees. A sideways difference takes precedence over a vertical one.
void GameBoard::CreateSwapParticles(Engine::Vec3 from, Engine::Vec3 to) {
  if (!fxPool || !fxPool->swapParticles) return;
  Engine::Object& effect = fxPool->swapParticles->GetObject();
  effect.SetPosition(Engine::Vec3(to.x, to.y, 0));
  const float angle = to.x > from.x ? 90.0f : to.x < from.x ? 270.0f : to.y > from.y ? 180.0f : 0.0f;
  effect.SetLocalEulerAngles(Engine::Vec3(0, 0, angle));
  for (Engine::ParticleSystem* particles : effect.GetComponentsInChildren<Engine::ParticleSystem>())
    particles->Play();
}

// Charges one move and takes down the hint. Levels limited by time leave before the counter is
// touched, so their limit does not change and limitChanged is not called here.
void GameBoard::PerformMove() {
  StopHintRoutine();
  madeMove = true;
  if (level.limitType == LimitType::Time) return;
  using PuzzleCharacter::EventNames;
  using PuzzleCharacter::PuzzleCharacterManager;
  const int before = currentLimit;
  currentLimit = before - 1;
  if (currentLimit < 0) {
    currentLimit = 0;
    PuzzleCharacterManager::Raise(EventNames::NoMoreMoves);
  } else if (PuzzleCharacterManager::instance && before == PuzzleCharacterManager::instance->LowOnMovesThreshold + 1) {
    PuzzleCharacterManager::Raise(EventNames::LowOnMoves);
  }
  limitChanged(currentLimit);
}

} // namespace Tessellary::Game::Common
