/*
 * Builds small boards from text rows and checks what the board code makes of them, from level
 * setup and loading to exploding pieces, obstacles, chocolate, power-ups and the outline. A test
 * calls Build, acts on the board directly or through the Explode helper, and compares Rows() and
 * the collected counts with the expected result. Explosions and delayed effects are routines that
 * Run(seconds) moves on, so a check before Run sees what happens at once and a check after it sees
 * what took time.
 */
#include "board_fixture.h"
#include "engine/animation/animator.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "match3/pieces/booster.h"
#include "match3/pieces/tile_pool.h"
#include "match3/ui/background_tile.h"

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAre;
using testing::HasSubstr;

class BoardSetupTest : public Testing::BoardTest {};

// The board is centred on the origin, and world y points up while rows count down. An index is y *
// 3 + x here: cell 0 lies at (-1, 1), cell 8 is (2, 2) at (1, -1), and cell 4 is the hole.
TEST_F(BoardSetupTest, CellsAreCentredOnTheBoardWithAChessboardOfBackgroundsAndNoneInHoles) {
  Build({"R G B", "G # G", "B G R"});
  EXPECT_FLOAT_EQ(board->tileW, 1) << "a piece is one world unit";
  EXPECT_EQ(board->tilePositions[0], Engine::Vec3(-1, 1, 0));
  EXPECT_EQ(board->tilePositions[8], Engine::Vec3(1, -1, 0));
  EXPECT_EQ(board->GetTile(2, 2)->Position(), Engine::Vec3(1, -1, 0));
  EXPECT_EQ(board->backgroundTiles[4], nullptr);
  EXPECT_EQ(board->GetTile(1, 1), nullptr);
  EXPECT_TRUE(board->backgroundTiles[0]->GetComponent<Tessellary::Core::BackgroundTile>());
  const auto& pieces = *board->tilePool;
  const auto poolOf = [](const Engine::Object& object) {
    return object.GetComponent<Tessellary::Core::PooledObject>()->pool.Get();
  };
  // A cell is dark where x + y is even: cells 0 and 8 have the sums 0 and 4, cells 1 and 3 both
  // have 1.
  EXPECT_EQ(poolOf(*board->backgroundTiles[0]), pieces.darkBgTilePool.Get()) << "(0, 0) is dark";
  EXPECT_EQ(poolOf(*board->backgroundTiles[1]), pieces.lightBgTilePool.Get());
  EXPECT_EQ(poolOf(*board->backgroundTiles[3]), pieces.lightBgTilePool.Get());
  EXPECT_EQ(poolOf(*board->backgroundTiles[8]), pieces.darkBgTilePool.Get());
  EXPECT_EQ(board->numberOfAirplanesTargetedAtIndex.size(), 9u);
  EXPECT_EQ(board->GetBottommostYCoordinateForColumn(1), 2);
}

TEST_F(BoardSetupTest, ARestartSetsEverythingUpAgainFromTheSamePools) {
  Build({"R G B", "G Bj G", "B G R"});
  board->gameState.AddCandy(CandyColor::Red);
  board->currentLimit = 3;
  // Taken while two reds are on the board. If setup drew new pieces without returning the old
  // ones, the count afterwards would differ.
  const size_t out = board->tilePool->redCandyPool->Available();
  board->SetupLevel();
  EXPECT_EQ(board->tilePool->redCandyPool->Available(), out) << "every piece went back and came out again";
  EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 0);
  EXPECT_EQ(board->currentLimit, 20);
  EXPECT_THAT(Rows(), ElementsAre("R G B", "G Bj G", "B G R"));
  EXPECT_EQ(board->ObstacleAt(1, 1)->obstacleCount, 1);
}

TEST_F(BoardSetupTest, ARandomCandyCompletesNoLineOrSquare) {
  // Each case: the level's colours around a random cell "?", and the colour it may never take.
  struct Case {
    std::vector<std::string> rows;
    int x, y;
    CandyColor never;
    const char* why;
  };
  const Case cases[] = {
      {{"R ? R G B Y"}, 1, 0, CandyColor::Red, "between a red on the left and a red entry on the right"},
      {{"G", "B", "?", "Y", "Y"}, 0, 2, CandyColor::Yellow, "above two yellow entries"},
      {{"G G ? B R"}, 2, 0, CandyColor::Green, "after two greens"},
      {{"R R B", "R ? B", "G B Y"}, 1, 1, CandyColor::Red, "the last corner of a square"},
  };
  Engine::Random::Seed(7);
  for (const Case& each : cases) {
    // The "?" becomes an orange before Build, which also makes orange available, so a colour other
    // than the forbidden one can be drawn in each case.
    std::vector<std::string> rows = each.rows;
    for (auto& row : rows)
      std::ranges::replace(row, '?', 'O');
    for (int round = 0; round < 30; ++round) {
      Build(rows);
      // The level entry is changed, not the piece, because SetupLevel builds the board again from
      // the level. The cast holds because the cell was written as a candy.
      auto& entry = board->level.tiles[static_cast<size_t>(board->GetTileIndex(each.x, each.y))];
      static_cast<CandyTile&>(*entry).type = CandyType::RandomCandy;
      board->SetupLevel();
      const Candy* candy = GameBoard::As<Candy>(board->GetTile(each.x, each.y).Get());
      ASSERT_NE(candy, nullptr);
      EXPECT_NE(candy->color, each.never) << each.why;
    }
  }
  // Silence shows that the normal choice found a colour and the fallback of the next test was not
  // needed.
  EXPECT_TRUE(log.Take(Engine::Log::Level::Info).empty());
}

// Red is the one colour the rows name, and a third red completes the line. The fallback puts it
// there regardless, so the cell is filled and a log line gives its position.
TEST_F(BoardSetupTest, WithNoColourLeftARandomCandyTakesOneOfTheLevelsAndSaysSo) {
  Build({"R R R"});
  auto& entry = board->level.tiles[2];
  static_cast<CandyTile&>(*entry).type = CandyType::RandomCandy;
  board->SetupLevel();
  EXPECT_THAT(Rows(), ElementsAre("R R R"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              testing::Contains(HasSubstr("Found no available colors to put at x=2 y=0.")));
}

// Level 5 declares 2 x 2 cells but lists one tile, level 6 has its one tile but no colour weights,
// and level 77 has no file.
TEST_F(BoardSetupTest, AMalformedLevelFileNamesTheLevel) {
  content.Write("Levels/5.json", R"({"id": 5, "width": 2, "height": 2, "availableColorWeights": {"Red": 1},
    "tiles": [{"$type": "Tessellary.Game.Common.CandyTile"}]})");
  content.Write("Levels/6.json", R"({"id": 6, "width": 1, "height": 1,
    "tiles": [{"$type": "Tessellary.Game.Common.CandyTile"}]})");
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  const auto error = [&](int level) {
    try {
      board->LoadLevelData(level);
    } catch (const Engine::Error& failure) {
      return std::string(failure.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(error(5), "Levels/5: a board of 2 x 2 needs 4 cells, and the level has 1.");
  EXPECT_EQ(error(6), "Levels/6: the level has no available colours.");
  EXPECT_EQ(error(77), "File at path: Levels/77 was not found.");
  log.Take(Engine::Log::Level::Info);
  board->LoadLevelData(2);
  EXPECT_EQ(board->loadedLevel, 2);
  EXPECT_EQ(board->gameConfig.numExtraMoves, 5);
}

TEST_F(BoardSetupTest, EveryShippedLevelSetsUp) {
  for (int number = 1; number <= 4; ++number) {
    // The pools are filled before setup, which takes its pieces from them. A fresh level also has
    // to offer at least one swap.
    board->LoadLevelData(number);
    board->InitializeObjectPools();
    board->SetupLevel();
    EXPECT_EQ(board->tiles.size(), static_cast<size_t>(board->Width() * board->Height())) << number;
    EXPECT_FALSE(board->possibleSwaps.empty()) << number;
  }
  log.Take(Engine::Log::Level::Info);
}

class PieceTest : public Testing::BoardTest {
protected:
  // Explodes the piece in one cell. Pass dueToMatch as true for a match, which also hits
  // neighbouring jelly, cookies and marshmallows; a plain blast does not reach a cookie from the
  // next cell.
  void Explode(int x, int y, bool dueToMatch = false) {
    board->ExplodeTile(board->GetTile(x, y), false, true, dueToMatch, 0, 1, 1);
  }
};

TEST_F(PieceTest, ObstacleFlags) {
  Build({"Rh Ri Rs2 Rn2 Rj3"});
  struct Flags {
    ObstacleType type;
    bool interactable, protects, pins, keepsOutOfMatches;
    int order;
  };
  // Entry x describes the obstacle in column x, so this table and the cells given to Build have to
  // stay in the same order.
  const Flags expected[] = {{ObstacleType::Honey, true, false, false, false, -1},
                            {ObstacleType::Ice, false, false, false, false, 1},
                            {ObstacleType::Syrup, true, false, false, false, -1},
                            {ObstacleType::Chain, false, true, true, false, 1},
                            {ObstacleType::Jelly, false, true, true, true, 1}};
  for (int x = 0; x < 5; ++x) {
    const Obstacle& obstacle = *board->ObstacleAt(x, 0);
    const Flags& flags = expected[x];
    EXPECT_EQ(obstacle.obstacleType, flags.type);
    EXPECT_EQ(obstacle.IsInteractable(), flags.interactable) << x;
    EXPECT_EQ(obstacle.ProtectsUnderlyingItemFromExploding(), flags.protects) << x;
    EXPECT_EQ(obstacle.PreventsUnderlyingItemFromFalling(), flags.pins) << x;
    EXPECT_EQ(obstacle.PreventsUnderlyingElementFromBeingPartOfMatch(), flags.keepsOutOfMatches) << x;
    EXPECT_EQ(obstacle.GetRenderingSortingOrder(), flags.order) << x;
  }
  EXPECT_EQ(board->ObstacleAt(4, 0)->NameWithCount(), "Jelly3");
}

// A syrup count of 3 is neither clamped nor refused. It costs two messages, one for the range and
// one for the missing sprite; after a hit the count is 2, whose sprite is found.
TEST_F(PieceTest, AnObstacleCountOutsideItsRangeIsReportedAndKept) {
  Build({"Rs3 G", "G B"});
  EXPECT_EQ(board->ObstacleAt(0, 0)->obstacleCount, 3);
  EXPECT_THAT(log.Take(Engine::Log::Level::Info),
              ElementsAre("Obstacle count for Syrups must be 1 or 2 initially. Go and change your json level file to "
                          "fix this. Count is 3",
                          "Unable to find sprite at Resources/Game/Syrup3"));
  board->ExplodeTile(board->GetTile(0, 0), false, true, false, 0, 1, 1);
  EXPECT_EQ(board->ObstacleAt(0, 0)->obstacleCount, 2) << "the syrup takes a hit as its piece goes";
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::IsEmpty()) << "Syrup2 exists";
}

TEST_F(PieceTest, APieceUnderAChainStaysWhileTheChainBreaksLinkByLink) {
  Build({"R Rn2 G", "G B G"});
  // Both references are kept because the board drops the obstacle with the last link, while its
  // picture has to be followed for seconds after that.
  Engine::Ref<Engine::Object> chained = board->GetTile(1, 0);
  Engine::Ref<Engine::Object> chainPicture = board->ObstacleAt(1, 0)->instanceOfTemplate;
  EXPECT_TRUE(chainPicture->Find("ChainLink2")->IsActiveSelf());
  // One candy needs three hits: the first takes the count from 2 to 1, the second removes the
  // chain and counts it once, the third reaches the red.
  Explode(1, 0);
  EXPECT_EQ(board->GetTile(1, 0), chained);
  EXPECT_EQ(board->ObstacleAt(1, 0)->obstacleCount, 1);
  Explode(1, 0);
  EXPECT_EQ(board->ObstacleAt(1, 0), nullptr) << "the chain is gone";
  EXPECT_EQ(board->gameState.collectedObstacles.Get(ObstacleType::Chain), 1);
  EXPECT_TRUE(chainPicture->IsActiveSelf()) << "its picture stays while the links fall";
  Run(6.1f);
  EXPECT_FALSE(chainPicture->IsActiveSelf());
  Explode(1, 0);
  EXPECT_THAT(Rows(), ElementsAre("R . G", "G B G"));
  EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 1);
}

// The first board hides the picture's second link. When the pool hands the same picture out for a
// chain of two, the link has to be switched on again, or the chain would look one hit weaker than
// it is.
TEST_F(PieceTest, AOneLinkChainFromThePoolShowsOneLinkAndATwoLinkOneShowsBoth) {
  Build({"Rn1 G", "G B"});
  Engine::Ref<Engine::Object> picture = board->ObstacleAt(0, 0)->instanceOfTemplate;
  EXPECT_FALSE(picture->Find("ChainLink2")->IsActiveSelf());
  Build({"Rn2 G", "G B"});
  EXPECT_EQ(board->ObstacleAt(0, 0)->instanceOfTemplate, picture) << "the same pooled picture";
  EXPECT_TRUE(picture->Find("ChainLink2")->IsActiveSelf());
}

TEST_F(PieceTest, AnExplodingPieceLeavesAnEmptyBlockCountsAndGoesBackToItsPoolOnce) {
  Build({"R G", "B Y"});
  Engine::Ref<Engine::Object> red = board->GetTile(0, 0);
  Explode(0, 0);
  // The cell is empty at once, but the piece stays in this set until its explosion routine ends,
  // here within 0.25 s.
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.contains(red));
  // Called on the piece itself, as its cell no longer leads to it. A second count here would make
  // one red worth two towards a goal.
  GameBoard::As<Tile>(red.Get())->Explode(false, true, false, true, false, 0, 1, 1);
  EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 1)
      << "a second explosion while it runs does nothing";
  EXPECT_THAT(Rows(), ElementsAre(". G", "B Y"));
  Run(0.25f);
  EXPECT_FALSE(red->IsActiveSelf());
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.empty());
}

TEST_F(PieceTest, ACookieLosesALayerAtATimeAndCountsOnlyItsLast) {
  Build({"k3 R", "B G"});
  Engine::Ref<Engine::Object> cookie = board->GetTile(0, 0);
  // The count is read before each hit, so the loop sees 3, 2 and 1. The 0.25 s let one explosion
  // finish before the next hit.
  for (int layers = 3; layers > 0; --layers) {
    EXPECT_EQ(GameBoard::As<Tile>(cookie.Get())->itemCount, layers);
    Explode(0, 0);
    Run(0.25f);
  }
  EXPECT_EQ(board->gameState.collectedCookies, 1);
  EXPECT_FALSE(cookie->IsActiveSelf());
  EXPECT_THAT(Rows(), ElementsAre(". R", "B G"));
}

TEST_F(PieceTest, AMatchNextToJellyAndCookiesDamagesThemAndAMarshmallowNextToItBreaks) {
  Build({"R Gj2 k2", "M B Y"});
  // A match at (1, 1) hits the cells directly beside and above it, not the diagonal ones: the
  // jelly goes from 2 to 1, and the cookie at (2, 0) keeps both layers until (2, 1) explodes.
  Explode(1, 1, true);
  EXPECT_EQ(board->ObstacleAt(1, 0)->obstacleCount, 1) << "the jelly above took a hit";
  EXPECT_THAT(Rows(), ElementsAre("R Gj k", ". . Y")) << "the marshmallow beside it broke";
  EXPECT_EQ(board->gameState.collectedSpecialBlocks.Get(SpecialBlockType::Marshmallow), 1);
  Explode(2, 1, true);
  Run(0.25f);
  EXPECT_EQ(GameBoard::As<Tile>(board->GetTile(2, 0).Get())->itemCount, 1) << "the cookie above lost a layer";

  // The rocket passes over the cookie and takes one of its two layers. If the explosion next door
  // also counted, the cell would end up empty.
  Build({"k2 H R R"});
  Explode(1, 0);
  Run(1);
  EXPECT_THAT(Rows(), ElementsAre("k . . .")) << "a blast only reaches a cookie on its own cell";
}

TEST_F(PieceTest, RocketAndBombWaves) {
  Build({"R G B R G B R G B", "G B R G B R G B R", "B R G B R G B R G"});
  // Writes each wave as one line of coordinates in the order the piece lists them. An entry
  // without a tile, such as a cell off the board, becomes "-", so gaps stay visible.
  const auto waves = [&](int x, int y) {
    std::vector<std::string> lines;
    for (const auto& wave : GameBoard::As<Tile>(board->GetTile(x, y).Get())->GetTilesToExplodeAsync()) {
      std::string line;
      for (const auto& piece : wave) {
        const Tile* tile = GameBoard::As<Tile>(piece.Get());
        line += tile ? std::to_string(tile->x) + "," + std::to_string(tile->y) + " " : "- ";
      }
      lines.push_back(line);
    }
    return lines;
  };
  board->SetTile(board->CreateHorizontalUniversalRocketTile(0, 1), 0, 1);
  const auto row = waves(0, 1);
  // Wave n, counted from 0, holds the cells n + 1 steps to the left and right. From column 0 the
  // left one is off the board, and the eight waves reach columns 1 to 8.
  ASSERT_EQ(row.size(), 8u) << "a rocket in the first column of nine";
  EXPECT_EQ(row[0], "- 1,1 ");
  EXPECT_EQ(row[7], "- 8,1 ");
  // Creating the bomb also puts it in its cell. Its waves hold 4, 4, 4 and 8 places, which
  // together make a 5 x 5 square without its centre and corners: (1, 2) is hit and (2, 2) is not.
  board->CreateUniversalBombTile(0, 0);
  EXPECT_THAT(waves(0, 0), ElementsAre("- 0,1 - 1,0 ", "- - - 1,1 ", "- 0,2 - 2,0 ", "1,2 2,1 - - - - - - "));
}

TEST_F(PieceTest, TapBoosters) {
  Build({"R G B", "G Bn1 G", "X G R"});
  BombBooster().Resolve(*board, board->GetTile(0, 0));
  EXPECT_THAT(Rows(), ElementsAre(". . B", ". B G", "X G R"))
      << "the corner's three neighbours; the chain takes the hit";
  EXPECT_EQ(board->ObstacleAt(1, 1), nullptr);

  Build({"R G B", "G Bn1 G", "X G R"});
  ColorBombBooster().Resolve(*board, board->GetTile(1, 1));
  EXPECT_THAT(Rows(), ElementsAre("R G B", "G C G", "X G R")) << "the chained piece makes way for the colour bomb";

  LollipopBooster().Resolve(*board, board->GetTile(0, 2));
  EXPECT_THAT(Rows(), ElementsAre("R G B", "G C G", "X G R")) << "nothing breaks the unbreakable";
  LollipopBooster().Resolve(*board, board->GetTile(2, 2));
  EXPECT_THAT(Rows(), ElementsAre("R G B", "G C G", "X G .")) << "a lollipop takes one piece";
}

TEST_F(PieceTest, GoalPiecesAreActiveUntilTheirGoalIsMet) {
  Build({"R R", "K k1"});
  auto candyGoal = std::make_shared<CollectCandyGoal>();
  candyGoal->candyType = CandyColor::Red;
  candyGoal->amount = 1;
  // Two goals for red, of 1 and 5. After one red the first is met and the second is not, yet red
  // stops being a goal colour, because the search ends at the first goal for it.
  auto second = std::make_shared<CollectCandyGoal>();
  second->candyType = CandyColor::Red;
  second->amount = 5;
  board->level.goals = {candyGoal, second, std::make_shared<DestroyAllChocolateGoal>()};
  const Tile* red = GameBoard::As<Tile>(board->GetTile(0, 0).Get());
  EXPECT_TRUE(board->IsTileAnActiveLevelGoal(red));
  board->gameState.AddCandy(CandyColor::Red);
  EXPECT_FALSE(board->IsTileAnActiveLevelGoal(red)) << "the first goal of a colour decides";
  EXPECT_TRUE(board->IsTileAnActiveLevelGoal(GameBoard::As<Tile>(board->GetTile(0, 1).Get())));
  EXPECT_FALSE(board->IsTileAnActiveLevelGoal(GameBoard::As<Tile>(board->GetTile(1, 1).Get()))) << "no cookie goal";
}

TEST_F(PieceTest, ChocolateGrowsOntoOneNeighbourAtTheEndOfATurnUnlessOneWasDestroyed) {
  Engine::Random::Seed(3);
  // The chocolate at (0, 0) has two neighbours on the board, and the one below is chained. That
  // leaves the red at (1, 0), so the result does not hang on the random draw.
  Build({"K R G", "Bn . Y", "X M B"});
  board->explodedChocolate = true;
  board->ExpandChocolate();
  EXPECT_THAT(Rows(), ElementsAre("K R G", "Bn . Y", "X M B"));
  board->explodedChocolate = false;
  board->ExpandChocolate();
  EXPECT_THAT(Rows(), ElementsAre("K K G", "Bn . Y", "X M B")) << "not onto the chain, nor off the board";
  EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 1) << "a candy it covers counts as matched";

  // A chain on the right and ice below both keep chocolate out, and a turn with no free neighbour
  // changes nothing.
  Build({"K Bn", "Yi X"});
  board->ExpandChocolate();
  EXPECT_THAT(Rows(), ElementsAre("K Bn", "Yi X")) << "nowhere to grow";
}

TEST_F(PieceTest, CellsExplodeTogetherAfterTheirDelays) {
  Build({"R G B", "G B R"});
  // The pieces go at 0.2 + 0.5 = 0.7 s, so the checks at 0.6 s and 0.8 s stand on either side of
  // that moment.
  board->ExplodeTilesAtLocations({{0, 0}, {2, 1}}, 0.2f, false, 1, 2);
  Run(0.6f);
  EXPECT_THAT(Rows(), ElementsAre("R G B", "G B R")) << "0.2 s and then 0.5 s for pieces that were there";
  Run(0.2f);
  EXPECT_THAT(Rows(), ElementsAre(". G B", "G B .")) << "exploded as if in a match";
}

TEST_F(PieceTest, ColumnsAreBlockedBelowBlockersAndPinnedPieces) {
  Build({"R X G", ". B Rn", "G . .", ". . ."});
  // IsTileBlocked looks for a blocker higher in the column, IsTileEmptyAbove asks whether a piece
  // above can still fall in. The answers are independent: X in row 0 blocks (1, 2), yet the blue
  // in row 1 can drop into it.
  EXPECT_TRUE(board->IsTileBlocked(1, 2)) << "under the unbreakable block";
  EXPECT_TRUE(board->IsTileBlocked(2, 2)) << "under a chain";
  EXPECT_FALSE(board->IsTileBlocked(0, 3));
  EXPECT_FALSE(board->IsTileEmptyAbove(0, 3)) << "a green can fall into it";
  EXPECT_TRUE(board->IsTileEmptyAbove(2, 2)) << "only a pinned piece above";
  EXPECT_FALSE(board->IsTileEmptyAbove(1, 2)) << "the blue can fall";
  EXPECT_EQ(board->GetBottommostYCoordinateForColumn(0), 3);
  EXPECT_EQ(board->GetTilesExplodingInRow(0, 0).size(), 3u);
  EXPECT_EQ(board->GetTilesExplodingInColumn(1, 1).size(), 3u) << "the cell, then up to two each way";
}

TEST_F(PieceTest, APowerupTakesItsCellAfterItsDelayButNotUnderJellyAndOnlyBreaksAChain) {
  Build({"R G B", "Rj Gn1 B"});
  const GameBoard::CreatePiece bomb = [](GameBoard& owner, int x, int y) {
    return owner.CreateUniversalBombTile(x, y);
  };
  // Four cases on one board: a plain cell after a delay, a jelly cell that refuses the piece, a
  // chained cell that loses its chain instead, and a null creator that changes nothing.
  board->CreatePowerupWithFunction(0, 0, bomb, 0.3f);
  board->CreatePowerupWithFunction(0, 1, bomb, 0);
  board->CreatePowerupWithFunction(1, 1, bomb, 0);
  board->CreatePowerupWithFunction(2, 1, nullptr, 0);
  EXPECT_THAT(Rows(), ElementsAre("R G B", "Rj G B")) << "the chain took the hit at once";
  // 0.34 s is just past the delay. The bomb then takes the cell, and the red it replaces counts as
  // collected.
  Run(0.34f);
  EXPECT_THAT(Rows(), ElementsAre("U G B", "Rj G B"));
  EXPECT_EQ(board->gameState.collectedCandies.Get(CandyColor::Red), 1);

  Engine::Ref<Engine::Object> loose = board->CreateVerticalRocketTileAtPosition({5, 5, 0});
  EXPECT_EQ(board->IndexOf(loose.Get()), -1);
  EXPECT_EQ(GameBoard::As<Tile>(loose.Get())->x, -1);
  EXPECT_TRUE(GameBoard::IsSpecialCandy(loose.Get()));
  EXPECT_FALSE(GameBoard::IsSpecialCandy(board->GetTile(1, 0).Get()));
}

TEST_F(PieceTest, TheDominantColourIsTheMostFrequentWithTiesDrawnEvenly) {
  Build({"R R B B", "G Y U A"});
  std::map<CandyColor, int> drawn;
  // Red and blue both appear twice, the other colours once. An even tie gives 200 each in 400
  // draws with a standard deviation of 10, so the margin of 50 is far too wide to miss by chance.
  for (int round = 0; round < 400; ++round)
    ++drawn[board->GetDominantCandyColorOnGameBoard()];
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_NEAR(drawn[CandyColor::Red], 200, 50);
  EXPECT_NEAR(drawn[CandyColor::Blue], 200, 50);
}

TEST_F(PieceTest, ACollectableAtTheBottomCountsForItsGoal) {
  Build({"R G", "c B"});
  Engine::Ref<Engine::Object> cherry = board->GetTile(0, 1);
  board->DestroyCollectable(*GameBoard::As<Collectable>(cherry.Get()));
  EXPECT_EQ(board->gameState.collectedCollectables.Get(CollectableType::Cherry), 1);
  EXPECT_FALSE(cherry->IsActiveSelf());
}

} // namespace

namespace {

using namespace Tessellary::Game::Common;

class BorderTest : public Testing::BoardTest {
protected:
  /// The sprite names of the outline, with how many of each.
  std::map<std::string, int> Pieces() const {
    std::map<std::string, int> names;
    for (const auto& piece : board->gameBoardBorder->borderSprites)
      ++names[piece->GetComponent<Engine::SpriteRenderer>()->GetSprite()->name];
    return names;
  }
};

TEST_F(BorderTest, ARectangleHasFourConvexCornersAndStraightEdges) {
  // Border pieces stand on the corner points of cells. A side of three cells has four such points;
  // two are the board's corners, which leaves two edge pieces per side and twelve pieces in all.
  Build({"R G B", "G B R", "B R G"});
  const std::map<std::string, int> expected{{"board_border_convex_top_left", 1},
                                            {"board_border_convex_top_right", 1},
                                            {"board_border_convex_bottom_left", 1},
                                            {"board_border_convex_bottom_right", 1},
                                            {"board_border_top", 2},
                                            {"board_border_bottom", 2},
                                            {"board_border_left", 2},
                                            {"board_border_right", 2}};
  EXPECT_EQ(Pieces(), expected);
  for (const auto& piece : board->gameBoardBorder->borderSprites) {
    if (piece->GetComponent<Engine::SpriteRenderer>()->GetSprite()->name == "board_border_convex_top_left")
      EXPECT_EQ(piece->Position(), Engine::Vec3(-1.5f, 1.5f, 0)) << "the top left corner of the first cell";
  }
}

TEST_F(BorderTest, AHoleGetsAConcavePieceAtEachOfItsCornersAndASecondCallKeepsTheOutline) {
  Build({"R G B", "G # R", "B R G"});
  std::map<std::string, int> concave;
  for (const auto& [name, count] : Pieces()) {
    if (name.find("concave") != std::string::npos) concave[name] = count;
  }
  EXPECT_EQ(concave, (std::map<std::string, int>{{"board_border_concave_bottom_left", 1},
                                                 {"board_border_concave_bottom_right", 1},
                                                 {"board_border_concave_top_left", 1},
                                                 {"board_border_concave_top_right", 1}}));
  // A copy, so the second call is held to the same objects in the same order. An outline built
  // anew or added to would differ.
  const auto first = board->gameBoardBorder->borderSprites;
  board->gameBoardBorder->GenerateBorder(*board, board->level);
  EXPECT_EQ(board->gameBoardBorder->borderSprites, first);
  // One corner point can need two pieces: this pattern of neighbours gives two concave shapes.
  EXPECT_EQ(GameBoardBorder::CornerShapesForNeighbors({0, 1, 0}),
            (std::vector{GameBoardBorder::CornerShape::Concave_0, GameBoardBorder::CornerShape::Concave_2}));
}

} // namespace
