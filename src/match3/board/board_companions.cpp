#include "engine/motion/tween.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/object.h"
#include "match3/board/game_board.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/pieces/tile.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/list_shuffle.h"
#include "match3/ui/object_pool.h"

#include <algorithm>
#include <memory>

// The companions' ability: plain candies, away from the moves the player may make, become special pieces, each
// announced by a trail from the companion.

namespace Tessellary::Game::Common {

namespace {

/// How long a trail glows on in its cell before it goes back to its pool.
constexpr float trailAfterglow = 0.3f;
/// Between a candy's explosion and the special piece that takes its place.
constexpr float replacementDelay = 0.1f;

bool SameCell(const Engine::Object* piece, int x, int y) {
  const Tile* tile = GameBoard::As<Tile>(piece);
  return tile && tile->x == x && tile->y == y;
}

} // namespace

void GameBoard::replaceRandomTiles(int numberOfTiles, bool waitForTutorial, float vfxDuration,
                                   Engine::Vec3 startingPoint, SpecialCandyType booster) {
  std::erase_if(companionAbilities, [](const Engine::RoutineHandle& ability) { return !ability.IsRunning(); });
  companionAbilities.push_back(
      StartRoutine(ReplaceRandomTilesAsync(numberOfTiles, waitForTutorial, vfxDuration, startingPoint, booster)));
}

void GameBoard::StopCompanionAbilities() {
  bool stopped = false;
  for (Engine::RoutineHandle& ability : companionAbilities) {
    if (!ability.IsRunning()) continue;
    StopRoutine(ability);
    stopped = true;
  }
  companionAbilities.clear();
  if (stopped) inputLocked = false;
}

Engine::Routine GameBoard::ReplaceRandomTilesAsync(int numberOfTiles, bool waitForTutorial, float vfxDuration,
                                                   Engine::Vec3 startingPoint, SpecialCandyType booster) {
  if (waitForTutorial) {
    while (scene.IsLevelTutorialActive())
      co_await Engine::NextFrame{};
    while (suggestedMatch.empty())
      co_await Engine::NextFrame{};
  }
  inputLocked = true;

  std::vector<PieceRef> candidates, emptyCells;
  for (const PieceRef& piece : tiles) {
    if (!piece || !As<Tile>(piece.Get())) continue;
    if (isTileValid(piece))
      candidates.push_back(piece);
    else if (IsEmptyBlock(piece.Get()))
      emptyCells.push_back(piece);
  }
  Core::ListShuffle::Shuffle(candidates);

  const size_t wanted = static_cast<size_t>(std::max(numberOfTiles, 0));
  std::vector<PieceRef> targets(candidates.begin(), candidates.begin() + std::min(wanted, candidates.size()));
  const size_t missing = wanted - targets.size();
  targets.insert(targets.end(), emptyCells.begin(), emptyCells.begin() + std::min(missing, emptyCells.size()));

  std::vector<Engine::RoutineHandle> replacements;
  for (const PieceRef& target : targets) {
    if (!target) continue;
    co_await playSpecialEffect(startingPoint, target->Position(), vfxDuration);
    replacements.push_back(replaceTile(target, booster));
  }
  // Gravity waits for the last special piece, so that nothing falls into a cell that is about to be filled. The
  // board stays locked until that cascade settles, which lists the possible swaps anew and frees it.
  for (Engine::RoutineHandle& replacement : replacements)
    co_await replacement;
  ApplyGravity();
}

bool GameBoard::isTileValid(const PieceRef& tile) {
  const Candy* candy = As<Candy>(tile.Get());
  if (!candy) return false;
  const std::vector<Swap> swaps = GameBoardMatchLogic::DetectPossibleSwaps(*this);
  if (std::ranges::any_of(swaps, [&tile](const Swap& swap) { return swap.tileA == tile || swap.tileB == tile; }))
    return false;
  if (std::ranges::any_of(suggestedMatch,
                          [candy](const PieceRef& shown) { return SameCell(shown.Get(), candy->x, candy->y); }))
    return false;
  for (const Tutorial::LevelTutorialStep& step : level.tutorialSteps) {
    for (const std::vector<int>& cell : step.unmaskedCoords) {
      if (cell.size() == 2 && cell[0] == candy->x && cell[1] == candy->y) return false;
    }
  }
  return true;
}

Engine::Routine GameBoard::playSpecialEffect(Engine::Vec3 startingPoint, Engine::Vec3 destination, float VFXduration) {
  const Engine::Vec3 start{startingPoint.x, startingPoint.y, 0};
  auto arrived = std::make_shared<bool>(false);
  PieceRef trail;
  if (fxPool && fxPool->rainbowTrailPool) {
    trail = &fxPool->rainbowTrailPool->GetObject();
    for (Engine::ParticleSystem* particles : trail->GetComponentsInChildren<Engine::ParticleSystem>())
      particles->Play();
    for (Engine::TrailRenderer* line : trail->GetComponentsInChildren<Engine::TrailRenderer>()) {
      line->SetSortingLayer("Game");
      line->SetSortingOrder(-1);
    }
    trail->SetPosition(start);
    // Head first: the trail's up points where it flies.
    const Engine::Vec3 way = destination - start;
    trail->SetLocalEulerAngles(Engine::Vec3(0, 0, glm::degrees(std::atan2(-way.x, way.y))));
    Engine::Tween::Move(*trail, destination, VFXduration).OnComplete([arrived] { *arrived = true; });
  } else {
    Engine::Tween::Value(&GetObject(), 0.0f, 1.0f, VFXduration, [](float) {}).OnComplete([arrived] {
      *arrived = true;
    });
  }
  while (!*arrived) {
    inputLocked = true;
    co_await Engine::NextFrame{};
    if (trail && !trail->IsActiveInHierarchy()) break;
  }
  if (trail) StartRoutine(ReturnPooledObjectAfterDelay(trail, trailAfterglow));
}

Engine::RoutineHandle GameBoard::replaceTile(PieceRef tile, SpecialCandyType booster) {
  return StartRoutine(ReplaceTileAsync(std::move(tile), booster));
}

Engine::Routine GameBoard::ReplaceTileAsync(PieceRef tile, SpecialCandyType booster) {
  const Tile* piece = As<Tile>(tile.Get());
  if (!piece || IndexOf(tile.Get()) == -1) co_return;
  const int x = piece->x, y = piece->y;
  ExplodeTile(tile, false, true, false, 0, 1.0f, 1);
  co_await Engine::Seconds{replacementDelay};
  // Whatever the cell holds now goes: the empty block left by the explosion, or a candy that a chain kept.
  if (PieceRef left = GetTile(x, y)) {
    ReturnTileToPool(left);
    tilesProcessingExplosionRoutine.erase(left);
  }
  const auto& factories = createPiece();
  if (const auto factory = factories.find(booster); factory != factories.end()) factory->second(*this, x, y);
}

} // namespace Tessellary::Game::Common
