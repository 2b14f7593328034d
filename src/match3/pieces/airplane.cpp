/*
 * Explode picks the airplane's target, claims it in counters shared on the board, runs the
 * ordinary explosion, and starts a routine for the flight. The routine waits out the take-off and
 * raises a flag; OnFixedStep then turns the plane on a circle until it faces the target and clears
 * the flag, after which the routine flies straight and hits the cell. FindTarget ranks the cells
 * by what the goals still need after the claims already made, so airplanes in flight spread over
 * different targets. A claim must be released with the same snapshot that made it, or the counters
 * drift.
 */
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "engine/render/render_component.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/time.h"
#include "match3/board/game_board.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/combos/airplane_combo.h"
#include "match3/pieces/tile.h"
#include "match3/ui/sound_manager.h"

#include <cmath>

// The airplane: its take-off, its choice of target by the level's goals and the claims of the airplanes in flight, and
// its flight.

namespace Tessellary::Game::Common {

namespace {

using Priority = Airplane::AirplaneTargetPriority;

/// One turn of the circle at most beyond the quarter turn that a counter-clockwise circle needs: with its steps of
/// several degrees, the heading can pass the target's direction without coming within the window that ends it.
float MaximumCirclingTime(float degreePerSecond) {
  // Takes the absolute value because a clockwise rate is negative. At 180 degrees per second the
  // limit is 450 / 180 = 2.5 seconds.
  return (360.0f + 90.0f) / std::abs(degreePerSecond);
}

void SetSortingOrder(Engine::Object& object, int order) {
  if (auto* sprite = object.GetComponent<Engine::SpriteRenderer>()) sprite->SetSortingOrder(order);
  if (auto* group = object.GetComponent<Engine::SortingGroup>()) group->SetSortingOrder(order);
}

} // namespace

// A snapshot of the cell at the moment of the claim. The same object goes to UpdateTargetCounters
// with +1 and later with -1, so the release undoes exactly what the claim added, even if the cell
// has changed in between.
Airplane::AirplaneTargetCounterParam::AirplaneTargetCounterParam(const GameBoard& board, int index)
    : index(index), obstacleWillBeDestroyed(ObstacleWillBeDestroyed(board, index)),
      cookieWillBeDestroyed(CookieWillBeDestroyed(board, index)),
      cherryAppleWillBeDestroyed(CherryAppleWillBeDestroyed(board, index)) {
  std::tie(obstacleType, specialBlockType, candyColor) = GetCellTypes(board, index);
}

// A part stays empty when the cell holds nothing of that kind, and UpdateTargetCounters then
// leaves the matching counter alone.
std::tuple<std::optional<ObstacleType>, std::optional<SpecialBlockType>, std::optional<CandyColor>>
Airplane::GetCellTypes(const GameBoard& board, int index) {
  std::optional<ObstacleType> obstacle;
  std::optional<SpecialBlockType> block;
  std::optional<CandyColor> candy;
  if (const Obstacle* each = board.ObstacleAt(index)) obstacle = each->obstacleType;
  const Engine::Object* piece = board.tiles[static_cast<size_t>(index)].Get();
  if (const SpecialBlock* special = GameBoard::As<SpecialBlock>(piece)) block = special->type;
  if (const Candy* plain = GameBoard::As<Candy>(piece)) candy = plain->color;
  return {obstacle, block, candy};
}

// True without an obstacle as well, so a cookie or cherry apple lying free passes the combined
// tests in UpdateTargetCounters. With two layers left it is false: one hit leaves a layer, and
// nothing beneath is reached.
bool Airplane::ObstacleWillBeDestroyed(const GameBoard& board, int index) {
  const Obstacle* obstacle = board.ObstacleAt(index);
  return !obstacle || obstacle->obstacleCount == 1;
}

bool Airplane::CookieWillBeDestroyed(const GameBoard& board, int index) {
  const Cookie* cookie = GameBoard::As<Cookie>(board.tiles[static_cast<size_t>(index)].Get());
  return cookie && cookie->itemCount == 1;
}

bool Airplane::CherryAppleWillBeDestroyed(const GameBoard& board, int index) {
  return GameBoard::As<CherryApple>(board.tiles[static_cast<size_t>(index)].Get()) != nullptr;
}

// The offset is +1 to claim and -1 to release. An absent obstacle type differs from both chain and
// jelly, so a candy in a cell without an obstacle is counted.
void Airplane::UpdateTargetCounters(GameBoard& board, const AirplaneTargetCounterParam& param, int offset) {
  // Counted even when the hit will destroy nothing, since CalculatePriority compares this number
  // with the layers left in the cell.
  board.numberOfAirplanesTargetedAtIndex[param.index] += offset;
  if (param.obstacleType && *param.obstacleType != ObstacleType::None && param.obstacleWillBeDestroyed)
    board.numberOfObstaclesToBeDestroyedByAirplanes[*param.obstacleType] += offset;
  if (param.specialBlockType) board.numberofSpecialBlocksToBeDestroyedByAirplanes[*param.specialBlockType] += offset;
  // A candy under a chain or a jelly is not destroyed by the hit; the obstacle is.
  if (param.candyColor && param.obstacleType != ObstacleType::Chain && param.obstacleType != ObstacleType::Jelly)
    board.numberOfCandiesToBeDestroyedByAirplanes[*param.candyColor] += offset;
  if (param.cookieWillBeDestroyed && param.obstacleWillBeDestroyed)
    board.numberOfCookiesToBeDestroyedByAirplanes += offset;
  if (param.cherryAppleWillBeDestroyed && param.obstacleWillBeDestroyed)
    board.numberOfCherryApplesToBeCollectedByAirplanes += offset;
}

// What each unfinished goal still lacks once the airplanes in flight have landed. With an amount
// of 10, 7 collected and 2 claimed, 1 is left; one more claim brings it to 0, and that type stops
// attracting airplanes. Claims can push a need below zero, so readers test for more than zero.
Airplane::GoalNeeds Airplane::CollectGoalNeeds(const GameBoard& board) {
  GoalNeeds needs;
  for (const auto type : Engine::EnumValues<ObstacleType>())
    needs.goalObstacleTypes[type] = 0;
  for (const auto type : Engine::EnumValues<SpecialBlockType>())
    needs.goalSpecialBlockTypes[type] = 0;
  for (const auto color : Engine::EnumValues<CandyColor>())
    needs.goalCandyColors[color] = 0;
  const GameState& state = board.gameState;
  for (const auto& each : board.level.goals) {
    const Goal* goal = each.get();
    if (!goal || goal->IsComplete(state)) continue;
    if (const auto* obstacle = dynamic_cast<const CollectObstacleGoal*>(goal)) {
      // Adds rather than assigns, so two goals for the same obstacle type sum up.
      needs.goalObstacleTypes[obstacle->obstacleType] +=
          obstacle->amount - state.collectedObstacles.Get(obstacle->obstacleType) -
          board.numberOfObstaclesToBeDestroyedByAirplanes.Get(obstacle->obstacleType);
    } else if (const auto* block = dynamic_cast<const CollectSpecialBlockGoal*>(goal)) {
      needs.goalSpecialBlockTypes[block->specialBlockType] +=
          block->amount - state.collectedSpecialBlocks.Get(block->specialBlockType) -
          board.numberofSpecialBlocksToBeDestroyedByAirplanes.Get(block->specialBlockType);
    } else if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(goal)) {
      needs.goalCandyColors[candy->candyType] += candy->amount - state.collectedCandies.Get(candy->candyType) -
                                                 board.numberOfCandiesToBeDestroyedByAirplanes.Get(candy->candyType);
    } else if (dynamic_cast<const DestroyAllChocolateGoal*>(goal)) {
      needs.goalsContainDestroyAllChocolate = true;
    } else if (const auto* cookie = dynamic_cast<const CollectCookieGoal*>(goal)) {
      needs.goalCookieCount = cookie->amount - state.collectedCookies - board.numberOfCookiesToBeDestroyedByAirplanes;
    } else if (const auto* apple = dynamic_cast<const CollectCherryAppleGoal*>(goal)) {
      needs.goalCherryAppleCount =
          apple->amount - state.collectedCherryApples - board.numberOfCherryApplesToBeCollectedByAirplanes;
    }
  }
  return needs;
}

// The tests run from the most wanted kind of cell down, and the first match decides, so their
// order is part of the ranking. The call also writes to needs: a collectable records its column
// there for the cells examined after it.
Airplane::AirplaneTargetPriority Airplane::CalculatePriority(const GameBoard& board, int index, GoalNeeds& needs) {
  // The board is const, so the lookup must not insert; an index without an entry has no claims.
  const int claims =
      board.numberOfAirplanesTargetedAtIndex.contains(index) ? board.numberOfAirplanesTargetedAtIndex.at(index) : 0;
  const Engine::Object* piece = board.tiles[static_cast<size_t>(index)].Get();
  const Obstacle* obstacle = board.ObstacleAt(index);
  const bool present = piece && piece->IsActiveInHierarchy();
  // A cell without an active piece still counts as a target while an obstacle lies on it.
  if (!present && (!obstacle || obstacle->obstacleType == ObstacleType::None)) return Priority::InValid;
  if (GameBoard::As<Collectable>(piece)) {
    // Rows are scanned from the top, so the column is known by the time the cells below the
    // collectable come up. Cells above it were ranked earlier and do not profit.
    needs.columnsUnderneathAnchor.insert(index % board.Width());
    return Priority::InValid;
  }
  const SpecialBlock* block = GameBoard::As<SpecialBlock>(piece);
  const Cookie* cookie = GameBoard::As<Cookie>(piece);
  const Candy* candy = GameBoard::As<Candy>(piece);
  const bool chained = obstacle && obstacle->obstacleType == ObstacleType::Chain;

  // An obstacle takes as many airplanes as it has layers: with two layers, claims of 0 and 1 pass
  // and a third airplane looks elsewhere.
  if (obstacle && needs.goalObstacleTypes.Get(obstacle->obstacleType) > 0 && claims < obstacle->obstacleCount)
    return Priority::GoalObstaclesAndSpecialBlocks;
  if (block && claims == 0 &&
      (needs.goalSpecialBlockTypes.Get(block->type) > 0 ||
       (block->type == SpecialBlockType::Chocolate && needs.goalsContainDestroyAllChocolate)))
    return Priority::GoalObstaclesAndSpecialBlocks;
  if (needs.goalCookieCount > 0 && cookie && claims < cookie->itemCount) return Priority::GoalObstaclesAndSpecialBlocks;
  // The cherry apple attracts airplanes here while jelly covers it, and the jelly's layers limit
  // the claims.
  if (needs.goalCherryAppleCount > 0 && GameBoard::As<CherryApple>(piece) && obstacle &&
      obstacle->obstacleType == ObstacleType::Jelly && claims < obstacle->obstacleCount)
    return Priority::GoalObstaclesAndSpecialBlocks;
  if (claims == 0 && board.CurrentlyAwarding() && GameBoard::IsSpecialCandy(piece))
    return Priority::GoalObstaclesAndSpecialBlocks;
  if (claims == 0 && needs.columnsUnderneathAnchor.contains(index % board.Width()))
    return Priority::ElementsUnderneathAnchors;
  // Chains are held back for their own, later rank, so the piece under a chain is judged by the
  // tests in between first.
  if (obstacle && !chained && claims < obstacle->obstacleCount) return Priority::NonGoalObstaclesAndGoalColorElements;
  if (claims == 0 && block && block->type != SpecialBlockType::Unbreakable)
    return Priority::NonGoalObstaclesAndGoalColorElements;
  if (claims == 0 && candy && needs.goalCandyColors.Get(candy->color) > 0)
    return Priority::NonGoalObstaclesAndGoalColorElements;
  if (cookie && claims < cookie->itemCount) return Priority::NonGoalObstaclesAndGoalColorElements;
  if (chained && claims < obstacle->obstacleCount) return Priority::NonGoalChains;
  // From here on the cell holds an unclaimed candy that no goal asks for.
  if (claims > 0 || !candy) return Priority::Never;

  const int x = index % board.Width(), y = index / board.Width();
  for (int side = 0; side < 4; ++side) {
    const Candy* neighbour =
        GameBoard::As<Candy>(board.GetTile(x + GameBoard::dx[side], y + GameBoard::dy[side]).Get());
    if (neighbour && neighbour->color == candy->color) return Priority::ElementsAdjacentToSameColor;
  }
  return Priority::ElementsNotAdjacentToSameColor;
}

// Returns the index of a random cell among those of the best rank, or -1 when no cell qualifies.
int Airplane::FindTarget(const GameBoard& board, const Tile& tile) {
  // A local copy, because CalculatePriority adds columns to it during the scan.
  GoalNeeds needs = CollectGoalNeeds(board);
  // The airplane must not choose its own cell. Off the board this is -1, which matches no index.
  const int own = board.IsValidTileCoordinates(tile.x, tile.y) ? board.GetTileIndex(tile.x, tile.y) : -1;
  Priority best = Priority::InValid;
  std::vector<int> candidates;
  // Row by row from the top; CalculatePriority depends on this order for the columns under
  // collectables.
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      const int index = board.GetTileIndex(x, y);
      if (index == own) continue;
      const Priority priority = CalculatePriority(board, index, needs);
      // Relies on the enum's values growing with the rank. A better rank discards the candidates
      // gathered so far.
      if (priority > best) {
        candidates.clear();
        best = priority;
      }
      if (priority == best && priority != Priority::InValid) candidates.push_back(index);
    }
  }
  if (best == Priority::InValid) {
    Engine::Log::Error("No target found.");
    return -1;
  }
  const auto special = [&board](int index) {
    return GameBoard::IsSpecialCandy(board.tiles[static_cast<size_t>(index)].Get());
  };
  // Under a collectable, special candies are spared if there is something else to hit. The test
  // for a candidate that is not special guarantees that the erase leaves at least one for the
  // random pick.
  if (best == Priority::ElementsUnderneathAnchors && candidates.size() >= 2 &&
      std::ranges::any_of(candidates, [&](int index) { return !special(index); }))
    std::erase_if(candidates, special);
  return candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Clockwise puts the centre of the circle to the right of the airplane, counter-clockwise to the
// left.
bool Airplane::ShouldRotateClockwise(const GameBoard& board, int targetIdx) const {
  const int r = static_cast<int>(std::ceil(VFXTimingManager::Current().airplaneRadiusInTiles));
  const int tx = targetIdx % board.Width(), ty = targetIdx / board.Width();
  std::optional<bool> pushed;
  // On these widths the columns near an edge push the circle inwards: column 0, and also 1 on a
  // board of nine, turn clockwise; columns from 7 up turn counter-clockwise.
  if (board.Width() == 8 || board.Width() == 9) {
    if (x == 0 || (board.Width() == 9 && x == 1)) pushed = true;
    if (x > 6) pushed = false;
  }
  const int across = std::abs(x - tx), along = std::abs(y - ty);
  // The push holds for a target in the same column or far enough away. With r = 2, a target 5
  // columns off follows it, while one 3 columns and 1 row off is decided by its side below.
  if (pushed && (tx == x || across > 2 * r || (across <= 2 * r && along > r))) return *pushed;
  if (tx < x) return true;
  if (tx > x) return false;
  return Engine::Random::Range(0, 2) == 0;
}

// Puts back what a flight changes: the heading, the circling flag and the three visuals that
// Explode switches. An object enabled again thus starts as a resting airplane.
void Airplane::OnEnable() {
  // It draws through its children, so its own sprite stays as the template has it.
  GetObject().SetLocalScale(Engine::Vec3(1));
  GetObject().SetLocalRotation(Engine::noRotation);
  rotating = false;
  if (jar) jar->SetActive(true);
  if (idleShootingStar) idleShootingStar->SetActive(true);
  if (detonatedShootingStar) detonatedShootingStar->SetActive(false);
}

// The volume is shared among the tiles of one explosion, so 4 tiles at volume 1 play at 0.25 each.
// The lower bound of 1 avoids a division by zero.
void Airplane::ShowExplosionFx(FxPool&, float sfxVolume, int numberOfTilesInExplosion) {
  Core::SoundManager::Play("FirecrackerExplosion",
                           sfxVolume / static_cast<float>(std::max(numberOfTilesInExplosion, 1)));
}

// The flag works once: when it is off, this call returns no tiles and switches it on again.
// Otherwise the four neighbours form a single wave, in which a cell without a piece gives a null
// entry.
TileWaves Airplane::GetTilesToExplodeAsync() {
  if (!shouldExplodeAdjacentCellsBeforeTakeOff) {
    shouldExplodeAdjacentCellsBeforeTakeOff = true;
    return {};
  }
  return {{board->GetTile(x, y - 1), board->GetTile(x, y + 1), board->GetTile(x - 1, y), board->GetTile(x + 1, y)}};
}

void Airplane::Explode(bool didAnySpecialCandyExplode, bool async, bool blinkCausedByPowerup,
                       bool shouldExplodeAdjacentCells, bool explodingDueToMatch, float dooberDelay, float sfxVolume,
                       int numberOfTilesInExplosion) {
  GameBoard& owner = *board;
  const int idx = owner.IndexOf(&GetObject());
  // Once: an airplane already in flight, or one whose chain takes the hit, must not claim a target.
  if (ShouldSkipExploding(idx)) return;

  // The neighbours that the take-off is about to hit are claimed for the length of this call, so
  // FindTarget sees them as taken and their share of the goals as met.
  std::vector<AirplaneTargetCounterParam> pending;
  if (shouldExplodeAdjacentCellsBeforeTakeOff) {
    const std::pair<int, int> neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& [cx, cy] : neighbours) {
      if (!owner.GetTile(cx, cy)) continue;
      UpdateTargetCounters(owner, pending.emplace_back(owner, owner.GetTileIndex(cx, cy)), +1);
    }
  }

  const VFXTimingManager& tuning = VFXTimingManager::Current();
  const int target = FindTarget(owner, *this);
  std::optional<AirplaneTargetCounterParam> claim;
  if (target != -1) {
    claim.emplace(owner, target);
    UpdateTargetCounters(owner, *claim, +1);
    destination = owner.tilePositions[static_cast<size_t>(target)];
    // Adds the take-off, the straight way from the present position, one full turn and the
    // explosion at the target. At 180 degrees per second the turn contributes 2 seconds.
    softKillTime = tuning.airplaneTakeOffAnimationTime +
                   glm::distance(GetObject().Position(), destination) / tuning.airplaneSpeed +
                   360.0f / tuning.airplaneDegreePerSecond + tuning.airplaneTargetExplosionAnimationTime;
  } else {
    // Nowhere to fly: it goes off where it stands, and a combo that it carries has nowhere to land.
    softKillTime = tuning.airplaneTakeOffAnimationTime;
    if (airplaneCombo) {
      Core::ObjectPool::ReturnToItsPool(airplaneCombo->GetObject());
      airplaneCombo = nullptr;
    }
  }

  if (jar) jar->SetActive(false);
  if (idleShootingStar) idleShootingStar->SetActive(false);
  if (detonatedShootingStar) detonatedShootingStar->SetActive(true);
  ExplodeUnchecked(idx, didAnySpecialCandyExplode, async, blinkCausedByPowerup, shouldExplodeAdjacentCells,
                   explodingDueToMatch, dooberDelay, sfxVolume, numberOfTilesInExplosion);
  // The take-off explosion has been triggered, so the temporary claims go; the claim on the target
  // stays until landing.
  for (const AirplaneTargetCounterParam& each : pending)
    UpdateTargetCounters(owner, each, -1);
  // The routine takes the claim and the board reference by value, because it goes on after this
  // call has returned.
  if (claim) flight = StartRoutine(FlyToTargetAndExplode(board, target, *claim));
}

Engine::Routine Airplane::FlyToTargetAndExplode(Engine::Ref<GameBoard> board, int targetIdx,
                                                AirplaneTargetCounterParam param) {
  const VFXTimingManager& tuning = VFXTimingManager::Current();
  co_await Engine::Seconds{tuning.airplaneTakeOffAnimationTime};

  Engine::Object& plane = GetObject();
  // Drawn above the board during the flight; the landing callback sets the order back to 0.
  SetSortingOrder(plane, 30);
  const float radius = board->tileH * tuning.airplaneRadiusInTiles;
  const bool clockwise = ShouldRotateClockwise(*board, targetIdx);
  // The centre lies one radius to the side, so a plane pointing up starts along the tangent of its
  // circle.
  circleCenter = plane.Position() + radius * Engine::Vec3(clockwise ? 1 : -1, 0, 0);
  // Time, rate and centre must be set before the flag, since OnFixedStep uses them as soon as it
  // is raised.
  timePassed = 0;
  degreePerSecond = clockwise ? -tuning.airplaneDegreePerSecond : tuning.airplaneDegreePerSecond;
  rotating = true;
  co_await Engine::Until{[this] { return !rotating; }};

  // Measured after the circling, from wherever the plane left its circle.
  const float seconds = glm::distance(plane.Position(), destination) / tuning.airplaneSpeed;
  // The callback can run after the object or its component is gone, so it holds references and
  // tests them.
  const Engine::Ref<Engine::Object> self = &plane;
  const Engine::Ref<Airplane> airplane = this;
  co_await Engine::Tween::Move(plane, destination, seconds)
      .SetEase(tuning.airplaneEaseType)
      .OnComplete([self, airplane] {
        if (!self) return;
        self->SetLocalRotation(Engine::noRotation);
        SetSortingOrder(*self, 0);
        if (airplane) airplane->Trigger("Kill");
      });

  // The cell is read again on landing: its piece may have changed or vanished since the claim, and
  // the hit goes to whatever is there now.
  if (const Engine::Ref<Engine::Object> piece = board->tiles[static_cast<size_t>(targetIdx)])
    board->ExplodeTile(piece, true, true, false, 0, 1, 1);
  // The combo goes off around the target even if the cell itself is empty.
  if (airplaneCombo) {
    airplaneCombo->ExplodeNeighboringTiles(*board, targetIdx % board->Width(), targetIdx / board->Width(), true);
    airplaneCombo = nullptr;
  }
  // Released after the hit, so the cell stays claimed while its explosion is being triggered.
  UpdateTargetCounters(*board, param, -1);
}

void Airplane::OnFixedStep() {
  if (!rotating) return;
  const float step = Engine::Time::fixedDeltaTime;
  timePassed += step;
  Engine::Object& plane = GetObject();
  const Engine::Quat turn = glm::angleAxis(glm::radians(degreePerSecond * step), Engine::Vec3(0, 0, 1));
  // Position and rotation get the same turn, which keeps the nose on the tangent of the circle.
  plane.SetPosition(circleCenter + turn * (plane.Position() - circleCenter));
  plane.SetRotation(turn * plane.Rotation());
  const Engine::Vec3 heading = plane.Rotation() * Engine::Vec3(0, 1, 0);
  const Engine::Vec3 toTarget = destination - plane.Position();
  const float length = glm::length(toTarget);
  // Rounding can push the cosine slightly past 1, where acos gives no number, hence the clamp. A
  // plane exactly on its target counts as facing it.
  const float angle =
      length > 0 ? glm::degrees(std::acos(std::clamp(glm::dot(heading, toTarget) / length, -1.0f, 1.0f))) : 0;
  // For a clockwise circle the quotient is negative, so the time condition holds from the first
  // step. Counter-clockwise at 180 degrees per second, the plane must circle for more than 0.5
  // seconds first.
  if ((angle < 5 && timePassed > 90.0f / degreePerSecond) || timePassed >= MaximumCirclingTime(degreePerSecond))
    rotating = false;
}

} // namespace Tessellary::Game::Common
