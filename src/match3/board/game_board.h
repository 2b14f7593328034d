#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/motion/easing.h"
#include "engine/scene/type.h"
#include "match3/board/game_state.h"
#include "match3/board/level.h"
#include "match3/board/level_scene_link.h"
#include "match3/board/match.h"
#include "match3/board/match_suggestion_border.h"
#include "match3/combos/combo.h"
#include "match3/level/game_ui.h"
#include "match3/pieces/game_board_border.h"
#include "match3/pieces/obstacle.h"
#include "match3/pieces/tile.h"
#include "match3/pieces/tile_pool.h"
#include "match3/ui/fx_pool.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Engine {
class Animator;
} // namespace Engine

namespace Tessellary::Game::UI {
class BuyBoosterButton;
} // namespace Tessellary::Game::UI
namespace Tessellary::Game::Scenes {
class GameScene;
} // namespace Tessellary::Game::Scenes

namespace Tessellary::Game::Common {

/// The level's board: the level and configuration, the grid of pieces, background cells and obstacles, the pools, the
/// rules' working state and the limit. A cell is (x, y), column x from the left and row y from the top; its index in
/// every per-cell list is x + y x width. One visit of the level scene has one board; a restart sets it up again.
class GameBoard : public Engine::Component {
public:
  using PieceRef = Engine::Ref<Engine::Object>;
  /// Makes a special piece in a cell and returns it.
  using CreatePiece = std::function<PieceRef(GameBoard& board, int x, int y)>;

  enum class SwapDirection { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

  /// The cells that a falling piece visits, in order; the last is where it ends up.
  using Path = std::vector<std::pair<int, int>>;
  /// The cell that receives a match's special piece.
  struct PowerupTarget {
    int x, y, index;
  };

  /// A move that makes a match.
  struct Swap {
    PieceRef tileA;
    PieceRef tileB;
    bool operator==(const Swap&) const = default;
  };

  static void Describe(Engine::Type<GameBoard>& type) {
    type.Field("gameBoardBorder", &GameBoard::gameBoardBorder)
        .Field("comboPool", &GameBoard::comboPool)
        .Field("tilePool", &GameBoard::tilePool)
        .Field("fxPool", &GameBoard::fxPool)
        .Field("dooberPool", &GameBoard::dooberPool)
        .Field("boardCenter", &GameBoard::boardCenter)
        .Field("matchSuggestionBorder", &GameBoard::matchSuggestionBorder)
        .Field("gameSounds", &GameBoard::gameSounds)
        .Field("gameUi", &GameBoard::gameUi);
  }

  static constexpr int northIdx = 0, westIdx = 1, southIdx = 2, eastIdx = 3;
  static constexpr int dy[4] = {-1, 0, 1, 0};
  static constexpr int dx[4] = {0, -1, 0, 1};
  static constexpr float horizontalSpacing = 0, verticalSpacing = 0;

  /// The special pieces by kind, in the order of the table they are filled from.
  static const std::map<SpecialCandyType, CreatePiece>& createPiece();

  // Level data.

  /// Loads "game_configuration" and "Levels/<level>". Throws `IoError` or `FormatError` naming the file, and
  /// `FormatError` naming the level for one whose cells do not fill its board or that has no colours.
  void LoadLevelData(int levelNumber);
  /// Prepares the pools that the loaded level needs.
  void InitializeObjectPools();
  /// Builds the loaded level's board: pieces, backgrounds, obstacles, their places, the counters.
  void SetupLevel();
  PieceRef CreateTileFromLevel(const LevelTile* levelTile, int x, int y);

  // The level's course.

  /// Starts the level: the countdown of a timed level, and the hint routine.
  void StartGame();
  /// Stops the countdown and the hint routine.
  void EndGame();
  /// More after a lost level: the configuration's extra moves, or extra seconds with a new countdown.
  void Continue();
  /// Shows the limit on the HUD: the moves, or the seconds as "01:15".
  void UpdateLimitText();
  /// Counts a timed level's seconds down, and asks the level scene for the end of the game when they have run out.
  Engine::Routine StartCountdown();

  // Cells.

  int Width() const { return level.width; }
  int Height() const { return level.height; }
  int GetTileIndex(int x, int y) const { return x + y * level.width; }
  bool IsValidTileCoordinates(int x, int y) const { return x >= 0 && x < level.width && y >= 0 && y < level.height; }
  /// The piece of a cell; none outside the board.
  PieceRef GetTile(int x, int y) const;
  /// Stores a piece into a cell; ignored outside the board.
  void SetTile(PieceRef tile, int x, int y);
  /// The index of the cell that holds the piece, or -1 for a piece that is not on the board.
  int IndexOf(const Engine::Object* tile) const;
  Tile* TileAt(int index) const;
  Obstacle* ObstacleAt(int index) const;
  Obstacle* ObstacleAt(int x, int y) const {
    return IsValidTileCoordinates(x, y) ? ObstacleAt(GetTileIndex(x, y)) : nullptr;
  }
  static bool IsEmptyBlock(const Engine::Object* tile);
  static bool IsSpecialBlock(const Engine::Object* tile);
  static bool IsNormalCandy(const Engine::Object* tile);
  /// The piece's component of a kind, or null for no piece.
  template <class T>
  static T* As(const Engine::Object* tile) {
    return tile ? tile->GetComponent<T>() : nullptr;
  }
  /// The lowest row of a column that is neither a hole nor an unbreakable block; -1 when there is none.
  int GetBottommostYCoordinateForColumn(int x) const;
  bool AreCoordinatesAtBoardBottom(int x, int y) const;
  bool IsHole(int index) const;

  // The initial colour of a random candy.

  /// A colour of the level that completes no line of three or 2 x 2 square with what is, or will be, around.
  CandyColor getNonconflictingCandyColor(int x, int y);
  std::optional<CandyColor> GetColorGivenOriginalXY(int originalX, int originalY, int x, int y) const;

  // Pieces coming and going.

  /// Puts the piece into the cell at the cell's centre, with one layer.
  void PositionTileAndSetItemCount(PieceRef tile, int x, int y, bool useSpawnEffect);
  PieceRef CreateEmptyBlock(int x, int y);
  PieceRef CreateChocolate(int x, int y);
  PieceRef CreateHorizontalUniversalRocketTile(int x, int y);
  PieceRef CreateVerticalUniversalRocketTile(int x, int y);
  PieceRef CreateUniversalBombTile(int x, int y);
  PieceRef CreateAirplaneTile(int x, int y);
  PieceRef CreateColorBomb(int x, int y);
  /// A rocket that is in no cell, at a world position, for the rocket combos.
  PieceRef CreateHorizontalRocketTileAtPosition(Engine::Vec3 position);
  PieceRef CreateVerticalRocketTileAtPosition(Engine::Vec3 position);
  /// After `delay`, turns the piece of the cell into the piece that `func` makes: the piece explodes first, and a
  /// chain over it only takes the hit; nothing happens on a jelly.
  void CreatePowerupWithFunction(int x, int y, CreatePiece func, float delay);
  /// Whether the piece is a rocket, universal bomb, airplane or colour bomb.
  static bool IsSpecialCandy(const Engine::Object* tile);
  /// The most frequent colour among the plain candies, ties drawn at random; any colour when there is none.
  CandyColor GetDominantCandyColorOnGameBoard() const;
  /// The appearance of a new special piece: a puff of particles while it grows and settles.
  void CreateSpawnEffect(PieceRef tile);
  /// Gives a piece back to the pool that made it, at once.
  static void ReturnTileToPool(PieceRef tile);
  /// Gives the piece back to its pool after `delay` seconds and stops counting it as exploding.
  void RemoveTileFromBoard(PieceRef tile, float delay);
  Engine::Routine ReturnPooledObjectAfterDelay(PieceRef object, float seconds);

  // Explosions and what they do around them.

  /// Explodes a piece, or hits the obstacle that protects it.
  void ExplodeTile(PieceRef tile, bool didAnySpecialCandyExplode, bool async, bool explodingDueToMatch,
                   float dooberDelay, float sfxVolume, int numberOfTilesInExplosion);
  /// Explodes the pieces at the cells after `delay` and the tuning's wait for pieces made or not made just now.
  void ExplodeTilesAtLocations(std::vector<std::pair<int, int>> tileLocations, float delay, bool spawnedNewTiles,
                               float sfxVolume, int numberOfTilesInExplosion);
  /// At the end of a turn in which no chocolate was destroyed, one chocolate grows onto a neighbour.
  void ExpandChocolate();
  /// One hit on the obstacle of a cell; a broken one counts, goes, and frees a cherry apple under it.
  void DestroyObstacleAndCollectAnyUnderlyingCherryApple(int idx, int numberOfTilesInExplosion);
  void DestroySpecialBlocks(const Tile& tile, bool didAnySpecialCandyExplode);
  void DestroySpecialBlocksInternal(PieceRef tile);
  void DestroyAdjacentJelliesOrCookies(int x, int y, int numberOfTilesInExplosion);
  void BlinkTile(const Engine::Object* tile);
  TileWaves GetTilesExplodingInRow(int x, int y) const;
  TileWaves GetTilesExplodingInColumn(int x, int y) const;
  bool ContainsObstacleThatProtectsUnderlyingItemFromExploding(int idx) const;
  bool ContainsObstacleThatPreventsUnderlyingItemFromFalling(int idx) const;
  bool ObstacleAtCoordsPreventsMatch(int x, int y) const;
  bool IndexContainsJelly(int idx) const;
  /// Whether a blocker lies above the cell in its column.
  bool IsTileBlocked(int x, int y) const;
  /// Whether no piece that can fall lies above the cell before a blocker.
  bool IsTileEmptyAbove(int x, int y) const;

  // The player's input.

  /// The per-frame input step, while the level runs and no popup or booster is up.
  void HandleInput();
  /// The piece under the pointer.
  PieceRef GetTileObjectHitByRaycast() const;
  SwapDirection GetSwapDirection(Engine::Vec2 start, const PieceRef& startTile, Engine::Vec2 end) const;
  /// The cell index of the neighbour in that direction; -1 for none, or for a piece that is not on the board.
  int GetTileIndexToSwap(const PieceRef& startTile, SwapDirection direction) const;
  /// On every release: a second tap within the interval on a piece that works without a match fires it.
  void HandlePowerUpDoubleTap();
  /// Tweens each piece to the other's place; `onComplete` runs when the first arrives.
  void CreateSwapTweenMovement(PieceRef tileA, PieceRef tileB, float duration, Engine::Ease easeType,
                               std::function<void()> onComplete);
  void CreateSwapParticles(Engine::Vec3 from, Engine::Vec3 to);
  /// Books one move: the hint stops, and a moves level spends one.
  void PerformMove();

  // Gravity and refill.

  /// Starts the cascade step as a routine of the board.
  void ApplyGravity();
  /// The cascade step: waits for explosions and merges, lets the board fall and refill, and resolves what matches
  /// then, or settles the board when nothing does.
  Engine::Routine ApplyGravityAsync();
  /// One fall-and-refill pass, repeated until nothing changes.
  Engine::Routine ApplyGravityInternal();
  void FindPathForTile(int x, int y, Path& path);
  bool AddVerticalPathForTile(int x, int y, Path& path) const;
  bool AddDiagonalPathForTile(int x, int y, Path& path) const;
  /// Moves the piece of the cell along the path: in the cell list at once, on screen by tweens.
  bool MoveTileByPath(int x, int y, const Path& path);
  static float GetTimeNeededForDrop(int i);
  int NumEmptiesInColumn(int x) const;
  bool GenerateNewTileToFillEmptyCell(int x);
  /// A new plain piece for the cell, not yet stored or placed; `runtime` allows a collectable.
  PieceRef CreateTile(int x, int y, bool runtime);
  CandyColor GetRandomCandyColorBasedOnWeights(const std::vector<CandyColor>& candidates) const;

  // Match resolution.

  Engine::Routine HandleMatches(bool isPlayerMatch);
  /// One resolution pass over the matches in their order; ends after the cascade that it starts has ended.
  Engine::Routine ExplodeOrMergeMatches(std::vector<Match> matches, bool isPlayerMatch);
  /// The cell that receives the match's special piece: where the dragged piece landed if it is in the match, else where
  /// the other swapped piece did, else a random cell among the match's pieces still on the board; index -1 for none.
  PowerupTarget GetTargetPositionToCreatePowerup(const Match& match) const;
  /// Animates the match's pieces into the cell and clears their cells.
  void MergeTiles(const std::vector<PieceRef>& mergedTiles, int mergedIndex, bool didAnySpecialCandyExplode);
  /// The special piece that the match makes, or none.
  CreatePiece CreationFunctionFor(const Match& match) const;

  // Hints and reshuffle.

  /// What a candidate move would make, from the weakest to the strongest.
  enum class SuggestedMatchType {
    NoMatch = 0,
    PowerUp = 1,
    SingleLine3NotGoalColor = 2,
    SingleLine3GoalColor = 3,
    PowerUpCombo = 4,
    FourSquare = 5,
    FourSquareAndOne = 6,
    SingleLine4 = 7,
    LShape = 8,
    TShape = 9,
    LT6 = 10,
    SingleLine5 = 11
  };
  /// A candidate's kind and the pieces that it would match, without the moving candy; none for `NoMatch`.
  struct SuggestedMatch {
    SuggestedMatchType type = SuggestedMatchType::NoMatch;
    std::vector<PieceRef> tiles;
  };
  /// The rank of a kind among the hints, 0 for a lone special piece to 8 for a line of five; kinds of one rank are
  /// equally good. -1 for `NoMatch`.
  static int GradeOf(SuggestedMatchType type);
  static constexpr int RotateLeft(int direction) { return (direction + 1) % 4; }
  static constexpr int RotateRight(int direction) { return (direction + 3) % 4; }
  static constexpr int OppositeDirection(int direction) { return (direction + 2) % 4; }

  /// Starts the hint routine, replacing a running one.
  void StartHintRoutine();
  /// Stops the routine that suggests a move and clears the suggestion.
  void StopHintRoutine();
  /// Waits while a level tutorial runs and then for the idle time, and shows a hint.
  Engine::Routine HighlightRandomMatchAsync();
  /// Shows one of the best moves, or reshuffles a board that has none.
  void HighlightRandomMatch();
  void ClearSuggestedMatch();
  SuggestedMatch GetMatchAndTilesIfMovingCandyInDirection(const Candy* candyToFormMatchWith, int forwardDirection,
                                                          const std::set<CandyColor>& goalColors) const;
  /// The candies of `color` one and two cells away in the direction, up to the first that breaks the run.
  std::vector<PieceRef> GetConsecutiveTilesInDirectionMatchingColor(int x, int y, int dir, CandyColor color) const;
  static SuggestedMatch GetMatchGivenLeftRightForward(const Candy& originCandy, const std::vector<PieceRef>& leftTiles,
                                                      const std::vector<PieceRef>& rightTiles,
                                                      const std::vector<PieceRef>& forwardTiles,
                                                      const std::vector<PieceRef>& adjacentLeftForwardTiles,
                                                      const std::vector<PieceRef>& adjacentRightForwardTiles,
                                                      const std::set<CandyColor>& goalColors);
  static std::vector<PieceRef>
  GetSurroundingFourSquareTilesIfAny(const std::vector<PieceRef>& leftTiles, const std::vector<PieceRef>& rightTiles,
                                     const std::vector<PieceRef>& forwardTiles,
                                     const std::vector<PieceRef>& adjacentLeftForwardTiles,
                                     const std::vector<PieceRef>& adjacentRightForwardTiles);
  static bool IsSwappable(const Tile* tileComponent, const Obstacle* obstacle);
  /// Replaces every plain candy with a new one behind a popup, one reshuffle at a time.
  Engine::Routine RegenerateLevel();

  // Boosters and the end-of-level bonus.

  /// Starts the bonus of a won moves level: the moves left become special pieces, and everything special goes off.
  void AwardSpecialCandies();
  Engine::Routine AwardSpecialCandiesAsync();
  /// A random kind of awarded special piece; the board's own endpoints are used, whatever is passed.
  CreatePiece GetAwardedSpecialCandyCreationFunction(const std::vector<int>& probabilityEndpoints) const;
  /// Sets off every special piece in random groups, and again after the cascades, until none is left.
  Engine::Routine ExplodeAllSpecialCandiesOnBoard();
  /// Booster mode's per-frame input for the tap boosters.
  void HandleBoosterInput(UI::BuyBoosterButton& button);
  /// Booster mode's per-frame input for the switch: a drag exchanges two neighbours, match or not.
  void HandleSwitchBoosterInput(UI::BuyBoosterButton& button);
  /// Takes one booster of the button's tool from the stock, and shows what is left.
  void ConsumeBooster(UI::BuyBoosterButton& button);
  void EndCurrentTutorialStepIfExists();
  /// Ends a current tutorial step that asked for a swap or a double tap, now that the player has made it.
  void EndTutorialMoveStep();
  void OnBoosterModeEnabled();
  void OnBoosterModeDisabled() {}

  // The companions' ability.

  /// Turns up to `numberOfTiles` plain candies, away from every possible move, the hint and the tutorial's cells,
  /// into the special piece, each after a trail has flown there from `startingPoint`; empty cells make up for missing
  /// candies. With `waitForTutorial` it first waits for the level tutorial to end and a hint to show. Input stays
  /// locked from then until gravity has been started after the last replacement. Runs on its own over frames.
  void replaceRandomTiles(int numberOfTiles, bool waitForTutorial, float vfxDuration, Engine::Vec3 startingPoint,
                          SpecialCandyType booster);
  /// Whether the ability may turn this piece: a plain candy that takes part in no possible move, is not in the hint
  /// shown, and lies in no cell that a step of the level's tutorial leaves open.
  bool isTileValid(const PieceRef& tile);
  /// Flies a trail from `startingPoint` to `destination` over `VFXduration` seconds; ends when it arrives.
  Engine::Routine playSpecialEffect(Engine::Vec3 startingPoint, Engine::Vec3 destination, float VFXduration);
  /// Explodes the piece and, a moment later, puts the special piece in its cell. Runs on its own over frames.
  Engine::RoutineHandle replaceTile(PieceRef tile, SpecialCandyType booster);
  /// Ends the abilities under way or waiting: a board set up anew owes the last attempt's companions nothing.
  void StopCompanionAbilities();

  // Goals.

  /// Whether the piece still counts towards an open goal.
  bool IsTileAnActiveLevelGoal(const Tile* tile) const;
  /// The goal cookies and goal cherry apples next to the cells that this explosion will collect.
  int CountAdjacentSpecialTilesToReachGoal(const std::vector<std::pair<int, int>>& cells) const;
  int CountAdjacentSpecialTilesToReachGoal(const std::vector<PieceRef>& tiles) const;
  /// Sends a reward icon from the piece's cell to its goal in the HUD.
  void SpawnDooberForTile(const Tile& tile, float dooberDelay);
  /// Collects a collectable that has reached the bottom of the board.
  void DestroyCollectable(Collectable& collectable);
  Engine::Routine DestroyCollectableAsync(Engine::Ref<Collectable> collectable, float delay);
  /// Refreshes the HUD's goal display; the HUD connects to `goalsChanged`.
  void RefreshGoals() { goalsChanged(gameState); }

  // Scene references.
  Engine::Ref<GameUi> gameUi;
  /// Set by the level scene.
  Engine::Ref<Scenes::GameScene> gameScene;
  Engine::Ref<GameBoardBorder> gameBoardBorder;
  Engine::Ref<ComboPool> comboPool;
  Engine::Ref<TilePool> tilePool;
  Engine::Ref<FxPool> fxPool;
  Engine::Ref<DooberPool> dooberPool;
  Engine::Ref<Engine::Object> boardCenter;
  Engine::Ref<MatchSuggestionBorder> matchSuggestionBorder;
  std::vector<std::shared_ptr<const Engine::AudioClip>> gameSounds;
  /// The level scene's side of the board.
  LevelSceneLink scene;

  /// Raised when the goal display should show the progress anew.
  Engine::Event<const GameState&> goalsChanged;
  /// Raised with the limit left after a move, for the HUD.
  Engine::Event<int> limitChanged;
  /// Raised when a cascade finds no more matches and the player may move again.
  Engine::Event<> boardSettled;
  /// Raised at the end of every cascade step, for the level scene's end-of-level check.
  Engine::Event<> cascadeStepEnded;
  /// Where the reward icon of a piece flies: its goal's element in the HUD. None until the HUD says.
  std::function<PieceRef(const Tile&)> goalTargetForTile;

  // Level data.
  int loadedLevel = 0;
  Level level;
  GameConfiguration gameConfig;
  GameState gameState;
  int currentLimit = 0;

  // The grid.
  std::vector<PieceRef> tiles;
  std::vector<PieceRef> backgroundTiles;
  std::vector<std::unique_ptr<Obstacle>> obstacles;
  std::vector<Engine::Vec3> tilePositions;
  float tileW = 0;
  float tileH = 0;

  // Input state.
  bool drag = false;
  PieceRef selectedTile;
  Engine::Vec2 selectedTileMousePosition{0};
  PieceRef lastMouseButtonUpTile;
  float timeOfLastMouseButtonUpTile = -1;
  PieceRef lastSelectedTile;
  int lastSelectedTileX = 0, lastSelectedTileY = 0;
  CandyColor lastSelectedCandyColor = CandyColor::Blue;
  PieceRef lastOtherSelectedTile;
  int lastOtherSelectedTileX = 0, lastOtherSelectedTileY = 0;
  CandyColor lastOtherSelectedCandyColor = CandyColor::Blue;
  SwapDirection swapDirection = SwapDirection::None;
  bool madeMove = false;
  bool inputLocked = false;

  // Rule state.
  std::vector<Swap> possibleSwaps;
  ComboDetector comboDetector;
  bool explodedChocolate = false;
  bool currentlyAwarding = false;
  bool CurrentlyAwarding() const { return currentlyAwarding; }
  bool isRegeneratingLevel = false;
  std::vector<PieceRef> suggestedMatch;
  Engine::RoutineHandle suggestedMatchRoutine;
  Engine::RoutineHandle countdownRoutine;
  std::vector<PieceRef> collectablesToMeetGoal;
  std::vector<CollectableType> eligibleCollectables;
  std::set<PieceRef> tilesProcessingExplosionRoutine;
  std::set<PieceRef> tilesProcessingMerge;
  std::map<int, int> numberOfAirplanesTargetedAtIndex;
  EnumMap<ObstacleType, int> numberOfObstaclesToBeDestroyedByAirplanes;
  EnumMap<SpecialBlockType, int> numberofSpecialBlocksToBeDestroyedByAirplanes;
  EnumMap<CandyColor, int> numberOfCandiesToBeDestroyedByAirplanes;
  int numberOfCookiesToBeDestroyedByAirplanes = 0;
  int numberOfCherryApplesToBeCollectedByAirplanes = 0;
  float SpecialCandiesAwardDelay = 1.0f;
  std::vector<int> specialCandyAwardProbabilityEndpoints{35, 70, 90, 100};

protected:
  void OnStart() override;
  void OnDestroy() override;

private:
  Engine::Routine CreatePowerupWithFunctionAsync(int x, int y, CreatePiece func, float delay);
  Engine::Routine ReplaceRandomTilesAsync(int numberOfTiles, bool waitForTutorial, float vfxDuration,
                                          Engine::Vec3 startingPoint, SpecialCandyType booster);
  Engine::Routine ReplaceTileAsync(PieceRef tile, SpecialCandyType booster);
  std::vector<Engine::RoutineHandle> companionAbilities;
  PieceRef CreateRocketAtPosition(UniversalRocketDirection direction, Engine::Vec3 position);
  Engine::Routine ExplodeTilesAtLocationsAsync(std::vector<std::pair<int, int>> tileLocations, float delay,
                                               bool spawnedNewTiles, float sfxVolume, int numberOfTilesInExplosion);
  /// A piece of the pool with the board, the cell and the layers set, or none without a pool.
  PieceRef TakePiece(const Engine::Ref<Core::ObjectPool>& pool, int x, int y, int itemCount);
  PieceRef CreateSpecial(const Engine::Ref<Core::ObjectPool>& pool, int x, int y);
  std::unique_ptr<Obstacle> CreateObstacle(const LevelTile& entry, int x, int y);
  /// Side explosion: the piece counts and leaves, without touching its cell's obstacle or its neighbours.
  void SideExplode(PieceRef tile);
  bool FallsWithGravity(int x, int y) const;
  bool ObstacleBlocksInput(int index) const;
  void SwapEnded(PieceRef selected, PieceRef target);
  /// Puts the two pieces of a move in each other's cells and remembers them as the move's pair.
  void ExchangeCells(PieceRef selected, PieceRef target);
  /// Hands a swapped pair to its combo: the pieces move, the cells change, and the combo resolves on arrival.
  void StartCombo(PieceRef selected, PieceRef target, PieceRef comboObject, float duration, Engine::Ease ease);
  /// Plays a swap that makes nothing out and back.
  void UndoSwap(PieceRef selected, PieceRef target, float duration, Engine::Ease ease);
  /// Skips the end-of-level bonus on a press while the skip hint shows.
  void HandleInputWhileAwarding();
  /// The switch booster's exchange of the selected piece with the piece of a neighbouring cell.
  void SwitchTiles(UI::BuyBoosterButton& button, int targetIndex);
  void FinishMerge(PieceRef piece, const Engine::Ref<Engine::Animator>& animator, int index, int mergedIndex,
                   int adjacent, bool didAnySpecialCandyExplode);
};

} // namespace Tessellary::Game::Common
