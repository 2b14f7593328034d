/*
 * Turns presses and drags into booster effects and runs the bonus as a chain of coroutines. A tap
 * booster resolves on the pressed piece, is paid for and hands over to gravity; the switch booster
 * instead follows a drag to a neighbouring cell and is paid for when its swap animation completes.
 * Both set inputLocked before they change the board. The bonus alternates between setting off
 * special pieces and creating new ones, and ends by opening the win popup, which a press can bring
 * forward by stopping the routines.
 */
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "match3/board/board_pointer.h"
#include "match3/board/game_board.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/level/booster_bar.h"
#include "match3/pieces/booster.h"
#include "match3/pieces/tile.h"
#include "match3/ui/list_shuffle.h"
#include "match3/ui/sound_manager.h"

#include <memory>

// Boosters, which the player applies in booster mode without spending a move, and the end-of-level bonus, which turns
// the moves left of a won level into special pieces and sets off everything special on the board.

namespace Tessellary::Game::Common {

namespace {

using StepType = LevelSceneLink::StepType;

using BoardPointer::SetSortingOrder;

// A cancelled touch counts as a release, so a drag does not stay armed when the system takes the
// touch away.
bool Released(Engine::Input::Phase phase) {
  return phase == Engine::Input::Phase::Ended || phase == Engine::Input::Phase::Cancelled;
}

std::unique_ptr<Booster> BoosterFor(ToolType tool) {
  switch (tool) {
  case ToolType::ColorBomb: return std::make_unique<ColorBombBooster>();
  case ToolType::Bomb: return std::make_unique<BombBooster>();
  case ToolType::Lollipop: return std::make_unique<LollipopBooster>();
  // The switch needs two cells and is driven by HandleSwitchBoosterInput. With null the tap
  // handler applies nothing and uses up nothing.
  case ToolType::Switch: return nullptr;
  }
  return nullptr;
}

} // namespace

// The end-of-level bonus.

void GameBoard::AwardSpecialCandies() {
  StartRoutine(AwardSpecialCandiesAsync());
}

Engine::Routine GameBoard::AwardSpecialCandiesAsync() {
  // Set before the first wait, so the bonus already counts as under way during the opening delay.
  currentlyAwarding = true;
  co_await Engine::Seconds{SpecialCandiesAwardDelay};
  scene.OpenPopup("Popups/SpecialCandiesAwardPopup");
  co_await Engine::Seconds{VFXTimingManager::Current().delayBetweenOpeningVictoryPopupAndDetonationOfExistingPowerups};
  scene.SetTapToSkipTextActive(true);
  co_await ExplodeAllSpecialCandiesOnBoard();

  std::vector<int> candies;
  for (int index = 0; index < static_cast<int>(tiles.size()); ++index) {
    // Candies under an obstacle are left out, so the bonus converts only free cells.
    if (IsNormalCandy(tiles[static_cast<size_t>(index)].Get()) && !ObstacleAt(index)) candies.push_back(index);
  }
  Core::ListShuffle::Shuffle(candies);
  for (size_t i = 0; i < candies.size() && currentLimit != 0; ++i) {
    const int index = candies[i];
    // The old candy leaves before the factory runs, because the factory overwrites the cell and
    // the reference to the candy would be lost.
    ReturnTileToPool(tiles[static_cast<size_t>(index)]);
    // Each move left becomes a piece of a kind drawn for it alone.
    const CreatePiece create = GetAwardedSpecialCandyCreationFunction(specialCandyAwardProbabilityEndpoints);
    create(*this, index % Width(), index / Width());
    Core::SoundManager::Play("BoosterAward", 1.0f);
    // The last candy takes the counter straight to zero even if moves remain. With 5 moves and 3
    // candies the counter shows 4, 3, 0; with 2 moves and 10 candies it shows 1, 0 and the loop
    // stops.
    currentLimit = i + 1 == candies.size() ? 0 : currentLimit - 1;
    limitChanged(currentLimit);
    co_await Engine::Seconds{VFXTimingManager::Current().timeBetweenRewardedPowerupsCreation};
  }

  // The first pass cleared the special pieces that were there before; this one sets off those just
  // created.
  co_await ExplodeAllSpecialCandiesOnBoard();
  scene.SetTapToSkipTextActive(false);
  scene.OpenWinPopupAfterDelay();
}

void GameBoard::HandleInputWhileAwarding() {
  // Only a press skips, so that the bonus plays until the player asks for the popup.
  if (BoardPointer::Phase() != Engine::Input::Phase::Began || !scene.TapToSkipTextActive()) return;
  // Stopping comes first, or the bonus would go on changing the board behind the popup and open it
  // again at its end.
  StopAllRoutines();
  scene.OpenWinPopup();
  // With the text off, the test above fails, so a further press does not open the popup twice.
  scene.SetTapToSkipTextActive(false);
}

GameBoard::CreatePiece GameBoard::GetAwardedSpecialCandyCreationFunction(const std::vector<int>& /*unread*/) const {
  const std::vector<int>& endpoints = specialCandyAwardProbabilityEndpoints;
  // The endpoints are cumulative upper bounds for a draw from 0 to 99, tested in order. With
  // endpoints 30, 60, 90 a draw of 45 fails the first, passes the second and gives a vertical
  // rocket, while 95 falls through to the airplane. A missing endpoint counts as not passed, so an
  // empty list gives airplanes only.
  const int r = Engine::Random::Range(0, 100);
  const auto below = [&](size_t endpoint) { return endpoint < endpoints.size() && r < endpoints[endpoint]; };
  const SpecialCandyType kind = below(0)   ? SpecialCandyType::HorizontalUniversalRocket
                                : below(1) ? SpecialCandyType::VerticalUniversalRocket
                                : below(2) ? SpecialCandyType::UniversalBomb
                                           : SpecialCandyType::Airplane;
  return createPiece().at(kind);
}

Engine::Routine GameBoard::ExplodeAllSpecialCandiesOnBoard() {
  const auto specialPieces = [this] {
    std::vector<PieceRef> found;
    for (const PieceRef& piece : tiles) {
      if (IsSpecialCandy(piece.Get())) found.push_back(piece);
    }
    return found;
  };
  // Counted once at the start, so every explosion of this run receives the same total, however
  // many pieces remain by then.
  const int total = static_cast<int>(specialPieces().size());
  for (std::vector<PieceRef> list = specialPieces(); !list.empty(); list = specialPieces()) {
    while (!list.empty()) {
      // A random group, drawn without repeats.
      const int groupSize = VFXTimingManager::Current().numberOfPowerupsToExplodeAtOneTime;
      std::vector<PieceRef> chosen;
      // Each pick is replaced by the last untaken piece and the range shrinks by one. From A, B, C
      // a first pick of 0 takes A and moves C into its place, so the next draw is between C and B.
      // If fewer pieces than the group size remain, all of them are taken.
      for (size_t untaken = list.size(); untaken > 0 && static_cast<int>(chosen.size()) < groupSize; --untaken) {
        const auto pick = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(untaken)));
        chosen.push_back(list[pick]);
        list[pick] = list[untaken - 1];
      }
      bool exploded = false;
      for (const PieceRef& piece : chosen) {
        // A piece may have gone, returned to its pool or begun exploding through an earlier piece
        // of this same group, so each is tested just before its turn.
        if (!piece || !piece->IsActiveInHierarchy() || tilesProcessingExplosionRoutine.contains(piece)) continue;
        ExplodeTile(piece, false, true, false, 0, 1.0f, total);
        exploded = true;
      }
      // Pieces that cannot go off yet are listed again a frame later, so that the wait always ends.
      if (exploded) {
        co_await Engine::Seconds{VFXTimingManager::Current().timeBetweenRewardedPowerupsExplosion};
      } else {
        co_await Engine::NextFrame{};
      }
      // The list is built anew because an explosion can set off other special pieces, and the
      // picking above has also overwritten entries.
      list = specialPieces();
    }
    // The fall can bring new special pieces, so the outer loop lists the board again and ends only
    // when none is left.
    co_await ApplyGravityAsync();
  }
}

// Boosters.

void GameBoard::ConsumeBooster(UI::BuyBoosterButton& button) {
  const std::string key = UI::BuyBoosterButton::CountKey(button.toolType);
  // The stored count is the one that matters; the button merely displays the result.
  const int left = Engine::Preferences::GetInt(key, 0) - 1;
  Engine::Preferences::SetInt(key, left);
  button.UpdateAmount(left);
}

void GameBoard::EndCurrentTutorialStepIfExists() {
  scene.EndCurrentTutorialStep();
}

void GameBoard::OnBoosterModeEnabled() {
  StopHintRoutine();
}

void GameBoard::HandleBoosterInput(UI::BuyBoosterButton& button) {
  if (BoardPointer::Phase() != Engine::Input::Phase::Began) return;
  const PieceRef hit = GetTileObjectHitByRaycast();
  if (!hit) {
    scene.DisableBoosterMode();
    // Cancelled: the hint that entering booster mode stopped comes back, unless a turn will bring it.
    if (!inputLocked) StartHintRoutine();
    return;
  }
  // Booster mode stays on after a press on one of these, so the player can choose another piece
  // without losing the booster.
  if (As<Unbreakable>(hit.Get()) || As<Collectable>(hit.Get())) return;
  if (std::unique_ptr<Booster> booster = BoosterFor(button.toolType)) {
    const bool toolStep = scene.CurrentTutorialStepIsType(StepType::ToolUse);
    if (toolStep) scene.HideTutorialMask();
    // The booster's turn holds the board as a move does, until its cascade settles and the possible swaps are
    // listed anew.
    inputLocked = true;
    booster->Resolve(*this, hit);
    ConsumeBooster(button);
    // The step is asked for again because resolving the booster may have moved the tutorial on.
    if (scene.CurrentTutorialStepIsType(StepType::ToolUse)) EndCurrentTutorialStepIfExists();
    ApplyGravity();
  }
  scene.DisableBoosterMode();
  // The press is remembered as the selection in the same way as an ordinary one.
  selectedTile = hit;
  if (const auto pointer = BoardPointer::WorldPosition()) selectedTileMousePosition = *pointer;
}

void GameBoard::HandleSwitchBoosterInput(UI::BuyBoosterButton& button) {
  const std::optional<Engine::Input::Phase> phase = BoardPointer::Phase();
  const std::optional<Engine::Vec2> pointer = BoardPointer::WorldPosition();
  if (!phase || !pointer) return;
  if (*phase == Engine::Input::Phase::Began) {
    drag = true;
    const PieceRef hit = GetTileObjectHitByRaycast();
    if (!hit) {
      scene.DisableBoosterMode();
      if (!inputLocked) StartHintRoutine();
      return;
    }
    selectedTile = hit;
    selectedTileMousePosition = *pointer;
    return;
  }
  if (Released(*phase)) {
    drag = false;
    return;
  }
  // A drag that began on no piece has nothing to swap, and moves after a release are ignored.
  if (!drag || !selectedTile) return;
  const SwapDirection direction = GetSwapDirection(selectedTileMousePosition, selectedTile, *pointer);
  const int targetIndex = GetTileIndexToSwap(selectedTile, direction);
  if (targetIndex == -1 || !tiles[static_cast<size_t>(targetIndex)]) return;
  const int selectedIndex = IndexOf(selectedTile.Get());
  // The indices are split into column and row so that only direct neighbours pass. On a board 9
  // wide, 40 and 49 are (4,4) and (4,5), distance 1; 8 and 9 are consecutive but lie at (8,0) and
  // (0,1), distance 9.
  const int distance = std::abs(selectedIndex % Width() - targetIndex % Width()) +
                       std::abs(selectedIndex / Width() - targetIndex / Width());
  if (distance != 1) return;
  SwitchTiles(button, targetIndex);
}

void GameBoard::SwitchTiles(UI::BuyBoosterButton& button, int targetIndex) {
  // Local copies, because selectedTile can change while the animation runs and the callback needs
  // the piece that was moved.
  const PieceRef selected = selectedTile;
  const PieceRef target = tiles[static_cast<size_t>(targetIndex)];
  // Held until the exchange's turn settles, as after a move.
  inputLocked = true;
  scene.HideTutorialMask();
  const auto [duration, ease] = BoardPointer::SwapTiming(selected);
  SetSortingOrder(selected, 1);
  Engine::Ref<GameBoard> self = this;
  Engine::Ref<UI::BuyBoosterButton> used = &button;
  // The callback runs after this method has returned, so it holds references it can test: the
  // board or the button may be destroyed before the animation ends. Without the board nothing more
  // happens; without the button only the payment is left out.
  CreateSwapTweenMovement(selected, target, duration, ease, [self, selected, used] {
    if (!self) return;
    SetSortingOrder(selected, 0);
    self->scene.DisableBoosterMode();
    self->StartRoutine(self->HandleMatches(true));
    if (used) self->ConsumeBooster(*used);
    // A switch ends the step that taught it, as the tap boosters do.
    if (self->scene.CurrentTutorialStepIsType(StepType::ToolUse)) self->EndCurrentTutorialStepIfExists();
  });
  CreateSwapParticles(selected->Position(), target->Position());
  BoardPointer::Trigger(selected, "Swap");

  // Done now and not in the callback, so the exchange is already in place when HandleMatches
  // starts.
  ExchangeCells(selected, target);
}

} // namespace Tessellary::Game::Common
