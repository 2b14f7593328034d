/*
 * Checks match finding on small boards drawn as text, where each string is a row and each word a
 * cell. Build makes the board from the rows, and Matches and Describe turn results back into text:
 * the match type, then its tiles as x,y, counted from zero with y following the order of the rows.
 * On top of that the tests cover joining and removing matches that overlap, the questions asked
 * about a single cell, and which swaps are valid.
 */
#include "board_fixture.h"
#include "match3/board/game_board_match_logic.h"

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

class MatchTest : public Testing::BoardTest {};

// The comparison is ordered, both for the matches and for the tiles within one, so a change in the
// search order fails here even if the same cells are found. In the five crossed by a four, the
// column 2,0 to 2,3 joins the row's match: its three other tiles go to the end and the shared 2,2
// is listed once.
TEST_F(MatchTest, ShapesAndTheirPriority) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<std::string> matches;
  };
  const Case cases[] = {
      {"a row of five is one match of five", {"R R R R R", "G B G B G"}, {"Horizontal 0,0 1,0 2,0 3,0 4,0"}},
      {"a row of six is one match of six", {"B B B B B B"}, {"Horizontal 0,0 1,0 2,0 3,0 4,0 5,0"}},
      {"a plus is two lines of three that share their middle",
       {"G R G", "R R R", "G R G"},
       {"Horizontal 0,1 1,1 2,1", "Vertical 1,0 1,1 1,2"}},
      {"an L of three by three is one L, corner first", {"R G G", "R G B", "R R R"}, {"LShaped 0,2 1,2 2,2 0,1 0,0"}},
      {"a T is a bar of three and a stem of two", {"R R R", "G R G", "B R B"}, {"TShaped 1,0 0,0 2,0 1,1 1,2"}},
      {"a square absorbs a line of three through it", {"R R R", "R R G"}, {"FourSquare 0,0 0,1 1,0 1,1 2,0"}},
      {"squares of neighbouring row pairs each absorb both columns",
       {"R R", "R R", "R R"},
       {"FourSquare 0,0 0,1 1,0 1,1 0,2 1,2", "FourSquare 0,1 0,2 1,1 1,2 0,0 1,0"}},
      {"a four in a row crossing a five is kept beside it",
       {"G G R G G", "G B R B G", "R R R R R", "B G R G B"},
       {"Horizontal 0,2 1,2 2,2 3,2 4,2 2,0 2,1 2,3"}},
      {"a line of four beats a line of three that it does not touch",
       {"B B B B", "G R G R", "R R R G"},
       {"Horizontal 0,0 1,0 2,0 3,0", "Horizontal 0,2 1,2 2,2"}},
      {"a candy under jelly is never in a line", {"R Rj R R", "G B G B"}, {}},
      {"but it can be the corner of a square", {"Rj R", "R R"}, {"FourSquare 0,0 0,1 1,0 1,1"}},
      {"special pieces, blocks and empty cells break lines", {"R R H R R", "R M R . R"}, {}},
  };
  for (const Case& each : cases) {
    Build(each.rows);
    EXPECT_THAT(Matches(), ElementsAreArray(each.matches)) << each.what;
  }
}

TEST_F(MatchTest, UnionAndRemovalFollowOverlaps) {
  Build({"R R R", "R G G", "R G G"});
  // The matches hold the board's own pieces, so two of them overlap when they contain the same
  // piece. Here the row and the column share 0,0, and the square shares nothing with either.
  const auto piece = [&](int x, int y) { return board->GetTile(x, y); };
  Match row{.type = MatchType::Horizontal, .tiles = {piece(0, 0), piece(1, 0), piece(2, 0)}};
  Match column{.type = MatchType::Vertical, .tiles = {piece(0, 0), piece(0, 1), piece(0, 2)}};
  Match square{.type = MatchType::FourSquare, .tiles = {piece(1, 1), piece(1, 2), piece(2, 1), piece(2, 2)}};

  std::vector<Match> a{column, square}, b{row};
  // The column leaves the first list and joins the row in the second, adding 0,1 and 0,2 but not
  // the shared corner again. The square overlaps nothing and stays where it was.
  MatchPriority::UnionMatchesThatOverlap(a, b);
  EXPECT_EQ(Describe(b[0]), "Horizontal 0,0 1,0 2,0 0,1 0,2");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].type, MatchType::FourSquare);

  std::vector<Match> lines{row, square, column};
  MatchPriority::RemoveMatchesThatOverlap(lines, {column});
  ASSERT_EQ(lines.size(), 1u) << "the row shares its corner, the column is itself";
  EXPECT_EQ(lines[0].type, MatchType::FourSquare);

  std::vector<Match> same{row, column, square};
  // With a single list the matches are compared among themselves: the row takes in the column,
  // keeps its own type and place, and three matches become two.
  MatchPriority::UnionMatchesThatOverlap(same);
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(Describe(same[0]), "Horizontal 0,0 1,0 2,0 0,1 0,2");
}

TEST_F(MatchTest, LocalTestsOfACell) {
  Build({"G G R B", "G G Y B", "Y R Y B", "R Rj R R"});
  EXPECT_TRUE(GameBoardMatchLogic::HasVerticalMatch(*board, 3, 1));
  EXPECT_FALSE(GameBoardMatchLogic::HasHorizontalMatch(*board, 3, 1));
  EXPECT_FALSE(GameBoardMatchLogic::HasHorizontalMatch(*board, 1, 1));
  // The result names the other three tiles of the square and leaves out the cell asked about. Its
  // type reads Horizontal, so the type does not tell that a square was found.
  EXPECT_EQ(Describe(GameBoardMatchLogic::GetFourSquareMatch(*board, 1, 1)), "Horizontal 0,1 1,0 0,0")
      << "the first square has the cell as its bottom-right corner";
  EXPECT_TRUE(GameBoardMatchLogic::HasMatch(*board, 1, 1));
  EXPECT_FALSE(GameBoardMatchLogic::HasMatch(*board, 1, 3)) << "a jellied candy makes no line";
  EXPECT_FALSE(GameBoardMatchLogic::HasMatch(*board, 2, 3)) << "nor does a line through it";
}

TEST_F(MatchTest, ValidSwapsMakeAMatchOrMoveAPieceThatNeedsNone) {
  Build({"R G R R", "B B G B", "B Ri B H"});
  struct Case {
    int x, y, otherX, otherY;
    bool valid;
    const char* why;
  };
  const Case cases[] = {
      {0, 0, 1, 0, true, "makes R R R"},
      {2, 0, 2, 1, false, "makes nothing"},
      {0, 2, 1, 2, false, "the red is under ice"},
      {2, 2, 3, 2, true, "a rocket needs no match"},
      {0, 1, 0, 2, false, "two blues exchanged make nothing new"},
  };
  for (const Case& each : cases) {
    // Each piece is passed along with its cell, so the coordinates and the pieces must be given in
    // the same order.
    const auto swap =
        GameBoardMatchLogic::GetSwapIfValid(*board, each.x, each.y, board->GetTile(each.x, each.y), each.otherX,
                                            each.otherY, board->GetTile(each.otherX, each.otherY));
    EXPECT_EQ(swap.has_value(), each.valid) << each.why;
    const GameBoard::Swap found{board->GetTile(each.x, each.y), board->GetTile(each.otherX, each.otherY)};
    // This test never starts the search itself, so possibleSwaps has to be filled by the time
    // Build returns, and it must agree with the direct question for every pair.
    EXPECT_EQ(std::ranges::find(board->possibleSwaps, found) != board->possibleSwaps.end(), each.valid) << each.why;
  }
  EXPECT_THAT(Rows(), ElementsAre("R G R R", "B B G B", "B Ri B H")) << "the search puts every piece back";
  // Row 1 is B B G B, so bringing a blue to 2,1 from 3,1 or from 2,2 completes it. The rocket at
  // 3,2 can move left to 2,2 or up to 3,1. With the red swap that makes five.
  EXPECT_EQ(board->possibleSwaps.size(), 5u) << "the red swap, two blue ones through (2,1), and the rocket's two";
}

} // namespace
