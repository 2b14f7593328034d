/*
 * Turns a level's JSON into a checked Level, lists the concrete classes of the tile, goal and
 * score families, and words goals and scores as text. It also carries the completed flag of
 * chocolate goals across replays: RememberFileValues has to run before play changes the flag,
 * because RestoreFileValues copies back whatever was kept.
 */
#include "match3/board/level.h"

#include "engine/core/format.h"
#include "match3/board/file_utils.h"

namespace Tessellary::Game::Common {

namespace {

std::string Collect(int amount, const std::string& what) {
  return Engine::Format("Collect {0} {1}", amount, what);
}

} // namespace

Level Level::Read(const Engine::Json& json, const std::string& key) {
  std::optional<Level> level = Core::JsonSerializer().Deserialize<Level>(json, key);
  if (!level) throw Engine::FormatError(key + " holds no level.");
  // Negative sizes become 0 before the cast, which would otherwise turn them into huge counts, and
  // the product is taken in size_t rather than int. A 9 x 8 board needs 72 cells.
  const size_t cells = static_cast<size_t>(std::max(level->width, 0)) * static_cast<size_t>(std::max(level->height, 0));
  // The sizes are tested on their own because 0 x 9 with an empty tile list would pass the cell
  // count.
  if (level->width <= 0 || level->height <= 0 || level->tiles.size() != cells) {
    throw Engine::FormatError(Engine::Format("{0}: a board of {1} x {2} needs {3} cells, and the level has {4}.", key,
                                             level->width, level->height, cells, level->tiles.size()));
  }
  if (level->availableColorWeights.Empty()) throw Engine::FormatError(key + ": the level has no available colours.");
  // Moves the level out of the optional; returning *level would copy its lists.
  return std::move(*level);
}

// LevelTile lists itself too, since a plain cell is a valid entry. The list is built on the first
// call and lives until the program ends, so the returned reference stays good.
const std::vector<Core::Kind<LevelTile>>& LevelTile::Kinds() {
  static const std::vector<Core::Kind<LevelTile>> kinds{
      Core::Kind<LevelTile>::Of<LevelTile>(),        Core::Kind<LevelTile>::Of<CandyTile>(),
      Core::Kind<LevelTile>::Of<SpecialCandyTile>(), Core::Kind<LevelTile>::Of<SpecialBlockTile>(),
      Core::Kind<LevelTile>::Of<CollectableTile>(),  Core::Kind<LevelTile>::Of<HoleTile>(),
      Core::Kind<LevelTile>::Of<EmptyBlockTile>(),   Core::Kind<LevelTile>::Of<CookieTile>(),
      Core::Kind<LevelTile>::Of<CherryAppleTile>()};
  return kinds;
}

// Goal itself is absent: it is abstract, so an entry has to be one of its subclasses.
const std::vector<Core::Kind<Goal>>& Goal::Kinds() {
  static const std::vector<Core::Kind<Goal>> kinds{
      Core::Kind<Goal>::Of<ReachScoreGoal>(),         Core::Kind<Goal>::Of<CollectCandyGoal>(),
      Core::Kind<Goal>::Of<CollectObstacleGoal>(),    Core::Kind<Goal>::Of<CollectSpecialBlockGoal>(),
      Core::Kind<Goal>::Of<CollectCollectableGoal>(), Core::Kind<Goal>::Of<DestroyAllChocolateGoal>(),
      Core::Kind<Goal>::Of<CollectCookieGoal>(),      Core::Kind<Goal>::Of<CollectCherryAppleGoal>()};
  return kinds;
}

const std::vector<Core::Kind<ScoreOverride>>& ScoreOverride::Kinds() {
  static const std::vector<Core::Kind<ScoreOverride>> kinds{Core::Kind<ScoreOverride>::Of<TileScore>(),
                                                            Core::Kind<ScoreOverride>::Of<ObstacleScore>()};
  return kinds;
}

std::string ReachScoreGoal::ToString() const {
  return Engine::Format("Reach {0} points", score);
}

std::string CollectCandyGoal::ToString() const {
  return Collect(amount, Engine::EnumName(candyType));
}

std::string CollectObstacleGoal::ToString() const {
  return Collect(amount, Engine::EnumName(obstacleType));
}

std::string CollectSpecialBlockGoal::ToString() const {
  return Collect(amount, Engine::EnumName(specialBlockType));
}

std::string CollectCollectableGoal::ToString() const {
  return Collect(amount, Engine::EnumName(collectableType));
}

std::string CollectCookieGoal::ToString() const {
  // Only exactly 1 takes the singular: "Collect 1 cookie", but "Collect 0 cookies".
  return Collect(amount, amount == 1 ? "cookie" : "cookies");
}

std::string CollectCherryAppleGoal::ToString() const {
  return Collect(amount, amount == 1 ? "cherry apple" : "cherry apples");
}

std::string TileScore::ToString() const {
  return Engine::Format("{0}: {1}", Engine::EnumName(type), score);
}

std::string ObstacleScore::ToString() const {
  return Engine::Format("{0}: {1}", Engine::EnumName(type), score);
}

void Level::RememberFileValues() {
  for (const auto& goal : goals) {
    // The cast gives null for other goals and for a null entry, so both are passed over.
    if (auto* chocolate = dynamic_cast<DestroyAllChocolateGoal*>(goal.get()))
      chocolate->completedInFile = chocolate->completed;
  }
}

// The kept value is not used up, so one RememberFileValues serves any number of replays. Without
// it, completedInFile is still false and a goal the file marks as completed would be reset.
void Level::RestoreFileValues() {
  for (const auto& goal : goals) {
    if (auto* chocolate = dynamic_cast<DestroyAllChocolateGoal*>(goal.get()))
      chocolate->completed = chocolate->completedInFile;
  }
}

} // namespace Tessellary::Game::Common
