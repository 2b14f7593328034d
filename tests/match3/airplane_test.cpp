/*
 * Builds small boards from rows of text and checks an airplane's choice of target, the claim
 * counters, the take-off and the direction of circling. Some tests ask Airplane's static functions
 * directly and add claims by hand, so that no airplane has to fly; others explode a piece and let
 * the board run until the claims are released. Coordinates are column, then row counted from the
 * first string. Each Build replaces the level together with its goals, so goals have to be added
 * after it.
 */
#include "board_fixture.h"
#include "engine/core/random.h"
#include "match3/combos/airplane_combo.h"

#include <set>

// How an airplane chooses its target: the level's goals first, less what the airplanes in flight have claimed, and
// which way it circles before it flies there.

namespace {

using namespace Tessellary::Game::Common;
using Priority = Airplane::AirplaneTargetPriority;

class AirplaneTest : public Testing::BoardTest {
protected:
  Airplane& Plane(int x, int y) const { return *GameBoard::As<Airplane>(board->GetTile(x, y).Get()); }
  int Cell(int x, int y) const { return board->GetTileIndex(x, y); }

  // Counts a claim as if an airplane were on its way to the cell. The parameter is taken from what
  // the cell holds at this moment, so the board must already be built.
  void Claim(int index) {
    Airplane::UpdateTargetCounters(*board, Airplane::AirplaneTargetCounterParam(*board, index), +1);
  }
  // The needs are collected anew on each call, so claims made since the last call are counted.
  Priority PriorityOf(int index) const {
    Airplane::GoalNeeds needs = Airplane::CollectGoalNeeds(*board);
    return Airplane::CalculatePriority(*board, index, needs);
  }
  // Sums over all cells, because an entry may stay in the map with a count of 0.
  int Claims() const {
    int claims = 0;
    for (const auto& [index, count] : board->numberOfAirplanesTargetedAtIndex)
      claims += count;
    return claims;
  }

  // The level's list shares the object, so a test can still fill in the fields through the
  // returned reference. That reference should not be used after the next Build, which drops the
  // old level.
  template <class G>
  G& AddGoal() {
    auto goal = std::make_shared<G>();
    board->level.goals.push_back(goal);
    return *goal;
  }
};

TEST_F(AirplaneTest, AirplanesInARowSpreadOverTheGoalsCellsUntilTheGoalIsClaimed) {
  Build({"A B G B", "Bi1 G Gi1 G", "G B Bi1 B"});
  auto& ice = AddGoal<CollectObstacleGoal>();
  ice.obstacleType = ObstacleType::Ice;
  ice.amount = 3;
  const std::set<int> iced{Cell(0, 1), Cell(2, 1), Cell(2, 2)};
  std::set<int> chosen;
  for (int plane = 0; plane < 3; ++plane) {
    // The same unmoved airplane is asked each time; only the claim added at the end of the round
    // can turn it to another cell.
    const int target = Airplane::FindTarget(*board, Plane(0, 0));
    EXPECT_TRUE(iced.contains(target)) << target;
    chosen.insert(target);
    Claim(target);
  }
  EXPECT_EQ(chosen, iced);
  // The amount of 3, less nothing collected, less the three claims, leaves no need for ice, which
  // is why the next choice falls outside the iced cells.
  EXPECT_EQ(Airplane::CollectGoalNeeds(*board).goalObstacleTypes.Get(ObstacleType::Ice), 0) << "3 - 0 - 3";
  const int fourth = Airplane::FindTarget(*board, Plane(0, 0));
  EXPECT_FALSE(iced.contains(fourth));
  EXPECT_LT(PriorityOf(fourth), Priority::NonGoalObstaclesAndGoalColorElements);
}

TEST_F(AirplaneTest, AGoalObstacleTakesAsManyAirplanesAsItHasHitsAndAGoalBlockOne) {
  Build({"A B G", "Bj2 M G", "G B G"});
  auto& jelly = AddGoal<CollectObstacleGoal>();
  jelly.obstacleType = ObstacleType::Jelly;
  jelly.amount = 1;
  auto& block = AddGoal<CollectSpecialBlockGoal>();
  block.specialBlockType = SpecialBlockType::Marshmallow;
  block.amount = 1;
  using enum Priority;
  // The row is the number of claims already made, the columns are the jelly and the marshmallow.
  // The jelly keeps its priority at one claim, although its goal asks for only 1, because it takes
  // two hits; the second claim makes it Never.
  const Priority expected[3][2] = {{GoalObstaclesAndSpecialBlocks, GoalObstaclesAndSpecialBlocks},
                                   {GoalObstaclesAndSpecialBlocks, Never},
                                   {Never, Never}};
  for (int claims = 0; claims < 3; ++claims) {
    SCOPED_TRACE(testing::Message() << claims << " claims each");
    EXPECT_EQ(PriorityOf(Cell(0, 1)), expected[claims][0]) << "the two-hit jelly";
    EXPECT_EQ(PriorityOf(Cell(1, 1)), expected[claims][1]) << "the marshmallow";
    // Claimed after the checks, so that round 0 sees no claims, round 1 one and round 2 two.
    Claim(Cell(0, 1));
    Claim(Cell(1, 1));
  }
}

TEST_F(AirplaneTest, AClaimOnAProtectedGoalCandyLeavesItsColoursTallyForTheNextAirplane) {
  struct Case {
    const char* what;
    int x, y;
    int tally;
  };
  // The tally is what remains of an amount of 1 after one claim: still 1 where a chain or jelly
  // covers the candy, since the hit goes to the cover, and 0 for the bare one.
  const Case cases[] = {{"a chained red", 1, 0, 1}, {"a jellied red", 0, 1, 1}, {"a plain red", 2, 1, 0}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build({"A Rn1 G", "Rj1 B R"});
    auto& red = AddGoal<CollectCandyGoal>();
    red.candyType = CandyColor::Red;
    red.amount = 1;
    Claim(Cell(each.x, each.y));
    EXPECT_EQ(Airplane::CollectGoalNeeds(*board).goalCandyColors.Get(CandyColor::Red), each.tally);
  }
}

TEST_F(AirplaneTest, DuringTheBonusSpecialPiecesComeFirstAndUnderACollectableItsColumnDoes) {
  Build({"A G B", "H B G"});
  // No goal is set on this board, so the rocket at 0,1 is preferred purely because of this flag.
  board->currentlyAwarding = true;
  EXPECT_EQ(Airplane::FindTarget(*board, Plane(0, 0)), Cell(0, 1));
  Claim(Cell(0, 1));
  EXPECT_EQ(PriorityOf(Cell(0, 1)), Priority::Never) << "one airplane a special piece";
  board->currentlyAwarding = false;

  // The seed makes the thirty draws repeatable, which matters because the set compared below is
  // complete only if both cells are drawn at least once.
  Engine::Random::Seed(2);
  Build({"A G B G B G", "G B G B G B", "B G B G c G", "G B G B H B", "B G B G V G"});
  std::set<int> targets;
  for (int round = 0; round < 30; ++round)
    targets.insert(Airplane::FindTarget(*board, Plane(0, 0)));
  // The cherry is at 4,2, so the cells beneath it in column 4 hold the two rockets and nothing
  // plain.
  EXPECT_EQ(targets, (std::set<int>{Cell(4, 3), Cell(4, 4)})) << "special pieces stay when nothing else is there";
  EXPECT_EQ(PriorityOf(Cell(4, 1)), Priority::ElementsNotAdjacentToSameColor) << "above the collectable";

  // The same board with a yellow candy in place of the lower rocket, which now has to win every
  // round.
  Build({"A G B G B G", "G B G B G B", "B G B G c G", "G B G B H B", "B G B G Y G"});
  for (int round = 0; round < 30; ++round)
    EXPECT_EQ(Airplane::FindTarget(*board, Plane(0, 0)), Cell(4, 4)) << "a plain piece wins over a special one";
}

TEST_F(AirplaneTest, PlainCandiesNextToTheirOwnColourAreTheLastChoice) {
  Build({"A G G", "B R Y"});
  EXPECT_EQ(PriorityOf(Cell(1, 0)), Priority::ElementsAdjacentToSameColor);
  EXPECT_EQ(PriorityOf(Cell(1, 1)), Priority::ElementsNotAdjacentToSameColor);
  // The two greens in the top row touch each other, so the only better candidates are the three
  // candies of the second row, any of which may be drawn.
  for (int round = 0; round < 20; ++round) {
    const int target = Airplane::FindTarget(*board, Plane(0, 0));
    EXPECT_TRUE(target == Cell(0, 1) || target == Cell(1, 1) || target == Cell(2, 1)) << target;
  }
}

TEST_F(AirplaneTest, TheTakeOffClaimsItsNeighboursWhileItChooses) {
  Build({"X X X X X", "G R A R B", "B G B G G"});
  auto& red = AddGoal<CollectCandyGoal>();
  red.candyType = CandyColor::Red;
  red.amount = 2;
  const auto plane = board->GetTile(2, 1);
  // The goal's only two reds sit on either side of the airplane. Both are claimed while it
  // chooses, so its own claim has to land on some other cell.
  board->ExplodeTile(plane, true, true, false, 0, 1, 1);
  EXPECT_EQ(Claims(), 1) << "the neighbours' claims end with the take-off";
  EXPECT_EQ(board->numberOfAirplanesTargetedAtIndex[Cell(1, 1)], 0);
  EXPECT_EQ(board->numberOfAirplanesTargetedAtIndex[Cell(3, 1)], 0);

  // The second explosion is tried by both routes, through the board and on the tile itself, since
  // either could start another take-off.
  board->ExplodeTile(plane, true, true, false, 0, 1, 1);
  GameBoard::As<Tile>(plane.Get())->Explode(true, true, false, true, false, 0, 1, 1);
  EXPECT_EQ(Claims(), 1) << "an airplane in flight does not take off again";
  Run(5);
  EXPECT_EQ(Claims(), 0);
  EXPECT_FALSE(plane->IsActiveInHierarchy()) << "landed and back in its pool";
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.empty());
}

TEST_F(AirplaneTest, AChainedAirplaneReachedByABlastOnlyLosesItsChain) {
  Build({"X X X X", "H An1 B G", "G B G B"});
  // The rocket at 0,1 fires along its row and reaches the chained airplane beside it.
  board->ExplodeTile(board->GetTile(0, 1), true, true, false, 0, 1, 1);
  Run(0.15f);
  EXPECT_EQ(Claims(), 0);
  EXPECT_EQ(board->ObstacleAt(1, 1), nullptr);
  EXPECT_NE(GameBoard::As<Airplane>(board->GetTile(1, 1).Get()), nullptr) << "still in its cell";
}

TEST_F(AirplaneTest, WithNowhereToFlyItGoesOffInPlaceAndLetsGoOfItsCombo) {
  // Every other cell is a hole, which leaves no possible target.
  Build({"# # #", "# A #", "# # #"});
  Engine::Object& comboObject = board->comboPool->airplaneWithUniversalBombCombo->GetObject();
  auto* combo = comboObject.GetComponent<AirplaneCombo>();
  // No merge has taken place here, so the combo and the airplane are tied together by hand.
  combo->comboObject = &comboObject;
  Airplane& plane = Plane(1, 1);
  plane.airplaneCombo = combo;
  board->ExplodeTile(board->GetTile(1, 1), true, true, false, 0, 1, 1);
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(testing::HasSubstr("No target found.")));
  EXPECT_EQ(Claims(), 0);
  EXPECT_FALSE(comboObject.IsActiveSelf()) << "the combo went back to its pool";
  Run(1);
  EXPECT_FALSE(plane.GetObject().IsActiveInHierarchy());
  // The vacated cell reads as \".\", an empty block, and not as \"_\", which would mean no piece
  // at all.
  EXPECT_THAT(Rows(), testing::ElementsAreArray({"# # #", "# . #", "# # #"}));
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.empty());
}

TEST_F(AirplaneTest, TheCircleLiesTowardsTheMiddleOfANarrowBoard) {
  struct Case {
    int width, x, y, tx, ty;
    bool clockwise;
  };
  const Case cases[] = {
      {9, 0, 4, 6, 4, true},  // pushed by the edge: the target is far across
      {9, 0, 4, 1, 4, false}, // near and level: towards the target
      {9, 1, 0, 1, 4, true},  // straight below: pushed
      {9, 7, 2, 0, 2, false}, // pushed from the right edge
      {9, 7, 2, 6, 2, true},  // near: towards the target
      {7, 0, 2, 6, 2, false}, // no edge rule on a board 7 wide
      {8, 0, 0, 3, 3, true},  // more than r rows away
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << each.width << " wide, from " << each.x << "," << each.y << " to " << each.tx
                                    << "," << each.ty);
    std::string row = "A";
    for (int column = 1; column < each.width; ++column)
      row += " k";
    // Five equal rows, each an airplane followed by cookies, so that only the width differs
    // between boards.
    Build(std::vector<std::string>(5, row));
    Airplane& plane = Plane(0, 0);
    // Only the airplane's own coordinates change; the board still holds it at 0,0. The target is
    // passed as a cell index: 6,4 on a board 9 wide is 6 + 4 * 9 = 42.
    plane.x = each.x;
    plane.y = each.y;
    EXPECT_EQ(plane.ShouldRotateClockwise(*board, each.tx + each.ty * each.width), each.clockwise);
  }
}

} // namespace
