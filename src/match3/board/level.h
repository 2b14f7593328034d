#pragma once

#include "match3/board/game_state.h"
#include "match3/board/level_types.h"
#include "match3/board/polymorphic.h"

#include <memory>
#include <string>
#include <vector>

// The records of a level file ("Levels/<number>") and of the level engine's configuration ("game_configuration").
// Lists of a family hold entries tagged with their class in "$type".

namespace Tessellary::Game::Tutorial {

/// One step of a level's tutorial.
struct LevelTutorialStep {
  enum class TutorialStepType { Speech = 0, SwapOrDoubleTap = 1, ToolSelect = 2, ToolUse = 3 };

  static void Describe(Engine::Fields<LevelTutorialStep>& fields) {
    fields.Field("type", &LevelTutorialStep::type)
        .Field("dialog", &LevelTutorialStep::dialog)
        .Field("displayInCenter", &LevelTutorialStep::displayInCenter)
        .Field("unmaskGoal", &LevelTutorialStep::unmaskGoal)
        .Field("unmaskMoves", &LevelTutorialStep::unmaskMoves)
        .Field("unmaskedTools", &LevelTutorialStep::unmaskedTools)
        .Field("unmaskedCoords", &LevelTutorialStep::unmaskedCoords)
        .Field("onlyValidMoveStart", &LevelTutorialStep::onlyValidMoveStart)
        .Field("onlyValidMoveEnd", &LevelTutorialStep::onlyValidMoveEnd);
  }

  TutorialStepType type = TutorialStepType::Speech;
  std::string dialog;
  bool displayInCenter = false;
  bool unmaskGoal = false;
  bool unmaskMoves = false;
  Common::EnumMap<Common::ToolType, bool> unmaskedTools;
  /// One inner list, [x, y], per cell.
  std::vector<std::vector<int>> unmaskedCoords;
  std::vector<int> onlyValidMoveStart;
  std::vector<int> onlyValidMoveEnd;
};

} // namespace Tessellary::Game::Tutorial

namespace Tessellary::Game::Common {

/// One cell of a level. An entry of this class itself is a cell with a background, and its obstacle, but no piece.
struct LevelTile {
  virtual ~LevelTile() = default;

  static const std::vector<Core::Kind<LevelTile>>& Kinds();

  template <class T>
  static void DescribeCell(Engine::Fields<T>& fields) {
    fields.template Field<ObstacleType>("obstacleType", &LevelTile::obstacleType)
        .template Field<int>("obstacleCount", &LevelTile::obstacleCount)
        .template Field<int>("itemCount", &LevelTile::itemCount);
  }
  static void Describe(Engine::Fields<LevelTile>& fields) { DescribeCell(fields); }

  ObstacleType obstacleType = ObstacleType::None;
  int obstacleCount = 0;
  int itemCount = 1;
};

/// A candy; `RandomCandy` takes a colour that completes no match at the start.
struct CandyTile : LevelTile {
  static void Describe(Engine::Fields<CandyTile>& fields) {
    DescribeCell(fields);
    fields.Field("type", &CandyTile::type);
  }
  CandyType type = CandyType::BlueCandy;
};

struct SpecialCandyTile : LevelTile {
  static void Describe(Engine::Fields<SpecialCandyTile>& fields) {
    DescribeCell(fields);
    fields.Field("type", &SpecialCandyTile::type);
  }
  SpecialCandyType type = SpecialCandyType::HorizontalUniversalRocket;
};

struct SpecialBlockTile : LevelTile {
  static void Describe(Engine::Fields<SpecialBlockTile>& fields) {
    DescribeCell(fields);
    fields.Field("type", &SpecialBlockTile::type);
  }
  SpecialBlockType type = SpecialBlockType::Marshmallow;
};

struct CollectableTile : LevelTile {
  static void Describe(Engine::Fields<CollectableTile>& fields) {
    DescribeCell(fields);
    fields.Field("type", &CollectableTile::type);
  }
  CollectableType type = CollectableType::Cherry;
};

/// No cell at all: no piece, no background, never filled.
struct HoleTile : LevelTile {
  static void Describe(Engine::Fields<HoleTile>& fields) { DescribeCell(fields); }
};

struct EmptyBlockTile : LevelTile {
  static void Describe(Engine::Fields<EmptyBlockTile>& fields) { DescribeCell(fields); }
};

struct CookieTile : LevelTile {
  static void Describe(Engine::Fields<CookieTile>& fields) { DescribeCell(fields); }
};

struct CherryAppleTile : LevelTile {
  static void Describe(Engine::Fields<CherryAppleTile>& fields) { DescribeCell(fields); }
};

/// One goal of a level; the level is won when all are complete.
struct Goal {
  virtual ~Goal() = default;

  static const std::vector<Core::Kind<Goal>>& Kinds();

  virtual bool IsComplete(const GameState& state) const = 0;
  /// "Collect 10 Blue".
  virtual std::string ToString() const = 0;
};

struct ReachScoreGoal : Goal {
  static void Describe(Engine::Fields<ReachScoreGoal>& fields) { fields.Field("score", &ReachScoreGoal::score); }
  bool IsComplete(const GameState& state) const override { return state.score >= score; }
  std::string ToString() const override;
  int score = 0;
};

struct CollectCandyGoal : Goal {
  static void Describe(Engine::Fields<CollectCandyGoal>& fields) {
    fields.Field("candyType", &CollectCandyGoal::candyType).Field("amount", &CollectCandyGoal::amount);
  }
  bool IsComplete(const GameState& state) const override { return state.collectedCandies.Get(candyType) >= amount; }
  std::string ToString() const override;
  CandyColor candyType = CandyColor::Blue;
  int amount = 0;
};

struct CollectObstacleGoal : Goal {
  static void Describe(Engine::Fields<CollectObstacleGoal>& fields) {
    fields.Field("obstacleType", &CollectObstacleGoal::obstacleType).Field("amount", &CollectObstacleGoal::amount);
  }
  bool IsComplete(const GameState& state) const override {
    return state.collectedObstacles.Get(obstacleType) >= amount;
  }
  std::string ToString() const override;
  ObstacleType obstacleType = ObstacleType::None;
  int amount = 0;
};

struct CollectSpecialBlockGoal : Goal {
  static void Describe(Engine::Fields<CollectSpecialBlockGoal>& fields) {
    fields.Field("specialBlockType", &CollectSpecialBlockGoal::specialBlockType)
        .Field("amount", &CollectSpecialBlockGoal::amount);
  }
  bool IsComplete(const GameState& state) const override {
    return state.collectedSpecialBlocks.Get(specialBlockType) >= amount;
  }
  std::string ToString() const override;
  SpecialBlockType specialBlockType = SpecialBlockType::Marshmallow;
  int amount = 0;
};

struct CollectCollectableGoal : Goal {
  static void Describe(Engine::Fields<CollectCollectableGoal>& fields) {
    fields.Field("collectableType", &CollectCollectableGoal::collectableType)
        .Field("amount", &CollectCollectableGoal::amount);
  }
  bool IsComplete(const GameState& state) const override {
    return state.collectedCollectables.Get(collectableType) >= amount;
  }
  std::string ToString() const override;
  CollectableType collectableType = CollectableType::Cherry;
  int amount = 0;
};

/// Complete once no chocolate is left: its HUD element sets `completed` when it sees that, and the progress says so
/// at once, so that a winning move counts even while reward icons are still flying.
struct DestroyAllChocolateGoal : Goal {
  static void Describe(Engine::Fields<DestroyAllChocolateGoal>& fields) {
    fields.Field("completed", &DestroyAllChocolateGoal::completed);
  }
  bool IsComplete(const GameState& state) const override { return completed || state.destroyedAllChocolates; }
  std::string ToString() const override { return "Destroy all chocolate"; }
  bool completed = false;
  /// The value of the file, which a replay of the level starts from again.
  bool completedInFile = false;
};

struct CollectCookieGoal : Goal {
  static void Describe(Engine::Fields<CollectCookieGoal>& fields) {
    fields.Field("amount", &CollectCookieGoal::amount);
  }
  bool IsComplete(const GameState& state) const override { return state.collectedCookies >= amount; }
  std::string ToString() const override;
  int amount = 0;
};

struct CollectCherryAppleGoal : Goal {
  static void Describe(Engine::Fields<CollectCherryAppleGoal>& fields) {
    fields.Field("amount", &CollectCherryAppleGoal::amount);
  }
  bool IsComplete(const GameState& state) const override { return state.collectedCherryApples >= amount; }
  std::string ToString() const override;
  int amount = 0;
};

/// One level file.
struct Level {
  static void Describe(Engine::Fields<Level>& fields) {
    fields.Field("id", &Level::id)
        .Field("width", &Level::width)
        .Field("height", &Level::height)
        .Field("tiles", &Level::tiles)
        .Field("limitType", &Level::limitType)
        .Field("limit", &Level::limit)
        .Field("goals", &Level::goals)
        .Field("availableColorWeights", &Level::availableColorWeights)
        .Field("tutorialSteps", &Level::tutorialSteps)
        .Field("score1", &Level::score1)
        .Field("score2", &Level::score2)
        .Field("score3", &Level::score3)
        .Field("cash", &Level::cash)
        .Field("collectableChance", &Level::collectableChance)
        .Field("availableBoosters", &Level::availableBoosters);
  }

  /// The level of a level file's JSON, checked as the board needs it. Throws `Engine::FormatError` naming `key`.
  static Level Read(const Engine::Json& json, const std::string& key);

  /// Keeps what play may change of the file's values, for `RestoreFileValues`.
  void RememberFileValues();
  void RestoreFileValues();

  int id = 0;
  int width = 0;
  int height = 0;
  /// Row-major, row 0 at the top: the cell (x, y) is entry x + y x width.
  std::vector<std::shared_ptr<LevelTile>> tiles;
  LimitType limitType = LimitType::Moves;
  int limit = 0;
  std::vector<std::shared_ptr<Goal>> goals;
  /// Colours that can appear, with their weights for refills, in the file's order.
  EnumMap<CandyColor, int> availableColorWeights;
  std::vector<Tutorial::LevelTutorialStep> tutorialSteps;
  int score1 = 0;
  int score2 = 0;
  int score3 = 0;
  int cash = 0;
  /// Percent, 0 to 100.
  int collectableChance = 0;
  EnumMap<ToolType, bool> availableBoosters;
};

/// A score value of the configuration; the game awards none.
struct ScoreOverride {
  virtual ~ScoreOverride() = default;
  static const std::vector<Core::Kind<ScoreOverride>>& Kinds();
  /// "{type}: {score}".
  virtual std::string ToString() const = 0;
  int score = 0;
};

struct TileScore : ScoreOverride {
  static void Describe(Engine::Fields<TileScore>& fields) {
    fields.Field<int>("score", &ScoreOverride::score).Field("type", &TileScore::type);
  }
  std::string ToString() const override;
  TileScoreType type = TileScoreType::NormalCandy;
};

struct ObstacleScore : ScoreOverride {
  static void Describe(Engine::Fields<ObstacleScore>& fields) {
    fields.Field<int>("score", &ScoreOverride::score).Field("type", &ObstacleScore::type);
  }
  std::string ToString() const override;
  ObstacleType type = ObstacleType::None;
};

/// Display scaling for one screen size; the game does not apply it.
struct ResolutionOverride {
  static void Describe(Engine::Fields<ResolutionOverride>& fields) {
    fields.Field("name", &ResolutionOverride::name)
        .Field("width", &ResolutionOverride::width)
        .Field("height", &ResolutionOverride::height)
        .Field("zoomLevel", &ResolutionOverride::zoomLevel)
        .Field("canvasScalingMatch", &ResolutionOverride::canvasScalingMatch);
  }
  std::string name;
  int width = 0;
  int height = 0;
  float zoomLevel = 0;
  float canvasScalingMatch = 0;
};

/// The level engine's configuration. The file may carry further members; they are not read.
struct GameConfiguration {
  static constexpr bool ignoresUnknownMembers = true;

  static void Describe(Engine::Fields<GameConfiguration>& fields) {
    fields.Field("maxLives", &GameConfiguration::maxLives)
        .Field("timeToNextLife", &GameConfiguration::timeToNextLife)
        .Field("livesRefillCost", &GameConfiguration::livesRefillCost)
        .Field("initialCoins", &GameConfiguration::initialCoins)
        .Field("numExtraMoves", &GameConfiguration::numExtraMoves)
        .Field("extraMovesCost", &GameConfiguration::extraMovesCost)
        .Field("numExtraTime", &GameConfiguration::numExtraTime)
        .Field("extraTimeCost", &GameConfiguration::extraTimeCost)
        .Field("defaultTileScore", &GameConfiguration::defaultTileScore)
        .Field("scoreOverrides", &GameConfiguration::scoreOverrides)
        .Field("ingameBoosterAmount", &GameConfiguration::ingameBoosterAmount)
        .Field("ingameBoosterCost", &GameConfiguration::ingameBoosterCost)
        .Field("defaultZoomLevel", &GameConfiguration::defaultZoomLevel)
        .Field("defaultCanvasScalingMatch", &GameConfiguration::defaultCanvasScalingMatch)
        .Field("resolutionOverrides", &GameConfiguration::resolutionOverrides);
  }

  int maxLives = 0;
  int timeToNextLife = 0;
  int livesRefillCost = 0;
  int initialCoins = 0;
  int numExtraMoves = 0;
  int extraMovesCost = 0;
  int numExtraTime = 0;
  int extraTimeCost = 0;
  int defaultTileScore = 0;
  std::vector<std::shared_ptr<ScoreOverride>> scoreOverrides;
  EnumMap<ToolType, int> ingameBoosterAmount{
      {ToolType::Lollipop, 1}, {ToolType::Bomb, 1}, {ToolType::Switch, 1}, {ToolType::ColorBomb, 1}};
  EnumMap<ToolType, int> ingameBoosterCost{
      {ToolType::Lollipop, 100}, {ToolType::Bomb, 100}, {ToolType::Switch, 100}, {ToolType::ColorBomb, 100}};
  float defaultZoomLevel = 0;
  float defaultCanvasScalingMatch = 0;
  std::vector<ResolutionOverride> resolutionOverrides;
};

} // namespace Tessellary::Game::Common
