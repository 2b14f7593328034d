/*
 * Builds small boards from rows of letters and follows a hint from the grading of one probed swap,
 * through the pick among equal moves, to the wiggling pieces and the outline. Pieces are turned
 * into "x,y" strings and outline sprites back into cell and side, so that expectations read like
 * the boards. Other tests let game time run to check the pause before a hint, its restart after a
 * turn and the replacement of a stuck board. The last one renders a frame and looks for the
 * outline's colour at chosen points.
 */
#include "board_fixture.h"
#include "engine/core/random.h"
#include "engine/render/gl_context.h"
#include "engine/render/rendering.h"
#include "engine/render/sprite_renderer.h"
#include "match3/board/match_suggestion_border.h"

#include <algorithm>
#include <map>

// The suggested move: what each candidate swap would make, which one is shown and how, and the reshuffle of a board
// that has no move at all.

namespace {

using namespace Tessellary::Game::Common;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;
using Type = GameBoard::SuggestedMatchType;

class HintTest : public Testing::BoardTest {
protected:
  HintTest() {
    board->scene.openPopup = [this](const std::string& name) { popups.push_back(name); };
    board->scene.closeCurrentPopup = [this] { popups.push_back("closed"); };
  }

  // Reads the coordinates stored in the tile, not its index in the board's list. Row 0 is the top
  // row, so y grows downwards; a reference to anything but a Tile gives "none".
  static std::string CellOf(const GameBoard::PieceRef& piece) {
    const Tile* tile = GameBoard::As<Tile>(piece.Get());
    return tile ? std::to_string(tile->x) + "," + std::to_string(tile->y) : "none";
  }
  static std::vector<std::string> CellsOf(const std::vector<GameBoard::PieceRef>& pieces) {
    std::vector<std::string> cells;
    for (const auto& piece : pieces)
      cells.push_back(CellOf(piece));
    return cells;
  }
  /// The cells of the pieces that wiggle.
  std::vector<std::string> Wiggling() const { return CellsOf(board->suggestedMatch); }
  /// The outline's segments as "x,y side": the cell that each borders, found from its sprite and place.
  std::vector<std::string> Outline() const {
    const MatchSuggestionBorder& outline = *board->matchSuggestionBorder;
    struct Side {
      const char* name;
      float ox, oy;
    };
    // Offsets are in world space, where y grows upwards, so the top side has +1 although row
    // numbers grow downwards.
    const Side sides[] = {{"left", -1, 0}, {"right", 1, 0}, {"top", 0, 1}, {"bottom", 0, -1}};
    std::vector<std::string> found;
    for (const auto& segment : outline.borderSprites) {
      const auto sprite = segment->GetComponent<Engine::SpriteRenderer>()->GetSprite();
      for (const Side& side : sides) {
        if (sprite != outline.spriteAtlas->GetSprite(std::string("match_border_") + side.name)) continue;
        // A segment lies on the edge of its cell, so stepping back by half a tile gives the
        // centre: a left segment (ox = -1) is moved right by tileW / 2.
        const Engine::Vec3 centre =
            segment->Position() - Engine::Vec3(side.ox * board->tileW / 2, side.oy * board->tileH / 2, 0);
        for (int index = 0; index < static_cast<int>(board->tilePositions.size()); ++index) {
          // The tolerance absorbs float rounding. A segment near no cell centre adds no entry, so
          // a misplaced outline shows up as a missing string.
          if (glm::distance(board->tilePositions[static_cast<size_t>(index)], centre) < 0.01f)
            found.push_back(std::to_string(index % board->Width()) + "," + std::to_string(index / board->Width()) +
                            " " + side.name);
        }
      }
    }
    return found;
  }

  std::vector<std::string> popups;
};

TEST_F(HintTest, AProbedMoveIsGradedByWhatItWouldMakeAroundTheCellItMovesTo) {
  enum { up = 0, left = 1, down = 2, right = 3 };
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int x, y, direction; // the moving candy
    Type type;
    std::vector<std::string> tiles; // in the order given
  };
  // The moving candy is not in its own list: the long T is six with five cells listed. In the
  // line, T and L cases the cells run outward from the target, first down the column, then right,
  // then left, and the match below depends on that order.
  const Case cases[] = {
      {"five in a row", {"X X R X X", "R R G R R"}, 2, 0, down, Type::SingleLine5, {"3,1", "4,1", "1,1", "0,1"}},
      {"a T with a long arm: six",
       {"X R X X", "R G R R", "X R X X", "X R X X"},
       1,
       0,
       down,
       Type::LT6,
       {"1,2", "1,3", "2,1", "3,1", "0,1"}},
      {"an L", {"X R X X", "X G R R", "X R X X", "X R X X"}, 1, 0, down, Type::LShape, {"1,2", "1,3", "2,1", "3,1"}},
      {"a T", {"X R X", "R G R", "X R X", "X R X"}, 1, 0, down, Type::TShape, {"1,2", "1,3", "2,1", "0,1"}},
      {"a square, with the cells that make it",
       {"R G R X", "X R R X"},
       0,
       0,
       right,
       Type::FourSquare,
       {"2,0", "1,1", "2,1"}},
      {"a square and one more", {"R G R R", "X R R X"}, 0, 0, right, Type::FourSquare, {"2,0", "1,1", "2,1", "3,0"}},
      {"four in a row", {"X R X X", "R G R R"}, 1, 0, down, Type::SingleLine4, {"2,1", "3,1", "0,1"}},
      {"three ahead", {"R X", "G X", "R X", "R X"}, 0, 0, down, Type::SingleLine3NotGoalColor, {"0,2", "0,3"}},
      {"three across", {"X R X", "R G R"}, 1, 0, down, Type::SingleLine3NotGoalColor, {"2,1", "0,1"}},
      {"the cell it leaves does not count", {"R R G X"}, 1, 0, right, Type::NoMatch, {}},
      {"jelly keeps a candy out of the run", {"X R X", "Rj1 G R"}, 1, 0, down, Type::NoMatch, {}},
      {"a blocker ends the run", {"X R X X", "R G X R"}, 1, 0, down, Type::NoMatch, {}},
      {"a special piece is no candy of the colour", {"X R X", "H G R"}, 1, 0, down, Type::NoMatch, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build(each.rows);
    const Candy* candy = GameBoard::As<Candy>(board->GetTile(each.x, each.y).Get());
    // The empty last argument means that no goal colour is open, so lines of three get the plain
    // grade. In "a blocker ends the run" the red at 0,1 joins the candy at 1,1, but the X at 2,1
    // cuts off the red at 3,1, which leaves two and no match.
    const GameBoard::SuggestedMatch found = board->GetMatchAndTilesIfMovingCandyInDirection(candy, each.direction, {});
    EXPECT_EQ(found.type, each.type);
    EXPECT_THAT(CellsOf(found.tiles), ElementsAreArray(each.tiles));
  }
  EXPECT_EQ(board->GetMatchAndTilesIfMovingCandyInDirection(nullptr, 0, {}).type, Type::NoMatch);
}

// The board of "three across" again, now with red as an open goal colour. Grades are compared
// through GradeOf because different types can share one.
TEST_F(HintTest, ALineOfThreeOfAnOpenGoalColourIsGradedAboveOthers) {
  Build({"X R X", "R G R"});
  const Candy* candy = GameBoard::As<Candy>(board->GetTile(1, 0).Get());
  EXPECT_EQ(board->GetMatchAndTilesIfMovingCandyInDirection(candy, 2, {CandyColor::Red}).type,
            Type::SingleLine3GoalColor);
  EXPECT_GT(GameBoard::GradeOf(Type::SingleLine3GoalColor), GameBoard::GradeOf(Type::SingleLine3NotGoalColor));
  EXPECT_EQ(GameBoard::GradeOf(Type::FourSquare), GameBoard::GradeOf(Type::FourSquareAndOne));
  EXPECT_EQ(GameBoard::GradeOf(Type::LShape), GameBoard::GradeOf(Type::TShape));
}

// A hint has two parts: the pieces that wiggle where they are now, and an outline around the cells
// the match would fill. In the first case the blue at 2,1 wiggles, while the outline takes in its
// target 2,0. Inner sides are left out, so 5 tops, 5 bottoms and 2 ends make 12 segments.
TEST_F(HintTest, TheShownHintIsTheBestMoveWithItsOutline) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<std::string> wiggling;
    std::vector<std::string> outline;
  };
  const Case cases[] = {
      {"a line of five wins over the lines of three, and is outlined with the cell the candy moves to",
       {"B B G B B", "G R B R G", "X X G X X"},
       {"1,0", "0,0", "3,0", "4,0", "2,1"},
       {"0,0 left", "0,0 bottom", "0,0 top", "1,0 bottom", "1,0 top", "2,0 bottom", "2,0 top", "3,0 bottom", "3,0 top",
        "4,0 bottom", "4,0 top", "4,0 right"}},
      {"two special pieces side by side: both outlined, the second wiggles",
       {"H V X", "X X X"},
       {"1,0"},
       {"0,0 left", "0,0 bottom", "0,0 top", "1,0 bottom", "1,0 top", "1,0 right"}},
      {"a lone rocket wiggles without an outline", {"H X", "X X"}, {"0,0"}, {}},
      {"a line of three wiggles without an outline", {"X R X", "R G R"}, {"2,1", "0,1", "1,0"}, {}},
      {"a piece in the first column is not paired with the end of the row above", {"X X H", "V X X"}, {}, {}},
  };
  // In the last case H has index 2 and V index 3 on a board 3 wide: neighbours in the list but not
  // on the board, so they must not be taken as a pair.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Build(each.rows);
    board->HighlightRandomMatch();
    if (each.wiggling.empty()) {
      // Two lone rockets: either may be shown, neither outlined.
      EXPECT_EQ(board->suggestedMatch.size(), 1u);
    } else {
      EXPECT_THAT(Wiggling(), UnorderedElementsAreArray(each.wiggling));
    }
    EXPECT_THAT(Outline(), UnorderedElementsAreArray(each.outline));
    board->ClearSuggestedMatch();
    EXPECT_TRUE(board->suggestedMatch.empty());
    EXPECT_TRUE(board->matchSuggestionBorder->borderSprites.empty());
  }
}

// The last wiggling piece is the candy that moves, so it names the move: 1,0 for red, 4,0 for blue
// and 7,0 for green.
TEST_F(HintTest, MovesOfOneGradeAreShownEquallyOftenAndAnOpenGoalColourIsPreferred) {
  // Two T shapes (red, blue) and an L (green) are the best moves.
  Build({"X R X X B X X G X X", "R Y R B Y B X Y G G", "X R X X B X X G X X", "X R X X B X X G X X"});
  std::map<std::string, int> shown;
  for (int draw = 0; draw < 600; ++draw) {
    board->HighlightRandomMatch();
    ++shown[Wiggling().back()];
  }
  EXPECT_THAT(shown, testing::SizeIs(3));
  // A fair draw gives 600 / 3 = 200 with a standard deviation of about 11.5, so the margin of 50
  // is more than four deviations wide.
  for (const auto& [cell, count] : shown)
    EXPECT_NEAR(count, 200, 50) << cell;

  Build({"X R X X B X", "R G R B G B"});
  auto goal = std::make_shared<CollectCandyGoal>();
  goal->candyType = CandyColor::Blue;
  goal->amount = 3;
  board->level.goals.push_back(goal);
  shown.clear();
  for (int draw = 0; draw < 200; ++draw) {
    board->HighlightRandomMatch();
    ++shown[Wiggling().back()];
  }
  EXPECT_THAT(shown, ElementsAreArray({std::pair<const std::string, int>{"4,0", 200}})) << "the open blue goal";
  // Collected equals the amount, 3 of 3, so blue stops counting as a goal colour and the two moves
  // share a grade.
  board->gameState.collectedCandies[CandyColor::Blue] = 3;
  shown.clear();
  for (int draw = 0; draw < 200; ++draw) {
    board->HighlightRandomMatch();
    ++shown[Wiggling().back()];
  }
  EXPECT_THAT(shown, testing::SizeIs(2)) << "once the goal is met, both lines are equal";
}

TEST_F(HintTest, AHintShowsAfterThePauseOnceNoLevelTutorialRuns) {
  bool tutorial = true;
  board->scene.isLevelTutorialActive = [&] { return tutorial; };
  Build({"X R X", "R G R"});
  board->StartHintRoutine();
  Run(5);
  EXPECT_TRUE(board->suggestedMatch.empty());
  tutorial = false;
  // The pause counts from the end of the tutorial, not from the start of the routine: after 5
  // seconds of tutorial, 3.1 more show nothing and 3.3 show the hint.
  Run(3.1f);
  EXPECT_TRUE(board->suggestedMatch.empty());
  Run(0.2f);
  EXPECT_FALSE(board->suggestedMatch.empty());

  board->StopHintRoutine();
  EXPECT_TRUE(board->suggestedMatch.empty()) << "a move clears it";
  board->StartHintRoutine();
  board->StartHintRoutine();
  Run(3.3f);
  EXPECT_EQ(board->suggestedMatch.size(), 3u) << "a second start replaces the first";
}

TEST_F(HintTest, ASettledTurnStartsTheHintAgain) {
  Build({"X R X", "R G R"});
  // Locked by hand, as if a move were being played. The board is full, so nothing has to fall, and
  // the gravity routine must still unlock input and start the hint.
  board->inputLocked = true;
  board->StartRoutine(board->ApplyGravityAsync());
  Run(0.1f);
  EXPECT_FALSE(board->inputLocked);
  EXPECT_TRUE(board->suggestedMatchRoutine.IsRunning());
  Run(3.3f);
  EXPECT_FALSE(board->suggestedMatch.empty());
}

TEST_F(HintTest, ABoardWithoutMovesIsReshuffledBehindAPopup) {
  Engine::Random::Seed(7);
  // Two candies of each of three colours: no swap can bring three of one colour together. Cells 0
  // to 5 hold the candies and 6 to 8 the blockers; the obstacle sits at 2,1.
  Build({"R G B", "G B Rn1", "X X X"});
  std::vector<GameBoard::PieceRef> before = board->tiles;
  board->StartHintRoutine();
  Run(3.3f);
  EXPECT_THAT(popups, ElementsAreArray({"Popups/RegenLevelPopup"}));
  EXPECT_TRUE(board->isRegeneratingLevel);
  EXPECT_EQ(board->tiles, before) << "nothing changes before the popup has been up for a second";
  Run(1.0f);
  EXPECT_THAT(popups, ElementsAreArray({"Popups/RegenLevelPopup", "closed"}));
  EXPECT_FALSE(board->isRegeneratingLevel);
  for (int index = 0; index < 6; ++index) {
    const auto& piece = board->tiles[static_cast<size_t>(index)];
    // Identity is compared and not colour, since the new candy may have the old one's colour.
    EXPECT_NE(piece, before[static_cast<size_t>(index)]) << "cell " << index << " has a new candy";
    EXPECT_TRUE(GameBoard::IsNormalCandy(piece.Get()));
    EXPECT_TRUE(piece->IsActiveInHierarchy());
    EXPECT_EQ(piece->Position(), board->tilePositions[static_cast<size_t>(index)]);
  }
  EXPECT_EQ(board->tiles[6], before[6]) << "blockers stay";
  ASSERT_NE(board->ObstacleAt(2, 1), nullptr) << "and so do obstacles";
  EXPECT_TRUE(board->suggestedMatchRoutine.IsRunning()) << "the next hint is on its way";
  // The list of swaps has to be rebuilt with the board; an old one would name pieces that are
  // gone.
  EXPECT_EQ(board->possibleSwaps, GameBoardMatchLogic::DetectPossibleSwaps(*board));
}

} // namespace

namespace {

using namespace Tessellary::Game::Common;

class HintPictureTest : public Testing::TouchBoardTest {};

/// The outline as a player sees it: drawn in its warm rails over the pieces, around the cells of the move.
TEST_F(HintPictureTest, TheOutlineIsDrawnOverThePiecesAroundTheMove) {
  // LP_NUM_THREADS is read by Mesa's llvmpipe software renderer, where 0 means no worker threads.
  // It is set before the context is created, and the final 0 keeps a value that the environment
  // already has.
  setenv("LP_NUM_THREADS", "0", 0);
  static Engine::GlContext& context = *Engine::GlContext::Offscreen(540, 960).release();
  (void)context;
  Build({"B B G B B", "G R B R G", "Y O G Y O", "O Y R O Y"});
  board->HighlightRandomMatch();
  Run(0.5f);
  Engine::Rendering::Use(Engine::CreateGlRenderer());
  const std::vector<uint8_t> frame = Engine::Rendering::Capture();
  if (const char* shot = std::getenv("HINT_SHOT")) Engine::Rendering::WritePng(shot, 540, 960, frame);
  Engine::Rendering::Use(nullptr);
  // The rail's orange edge, a few pixels on either side of the point.
  const auto orange = [&](Engine::Vec2 world) {
    const Engine::Vec2 at = ScreenOf(world);
    for (int dy = -8; dy <= 8; ++dy) {
      for (int dx = -8; dx <= 8; ++dx) {
        // Screen y counts from the bottom and image rows from the top: a point at y = 100 is in
        // row 859. The 17 x 17 window has no range check, so the point must lie at least 8 pixels
        // inside the frame.
        const int x = static_cast<int>(at.x) + dx, y = 960 - 1 - static_cast<int>(at.y) + dy;
        const uint8_t* rgba = frame.data() + (static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4;
        if (rgba[0] > 230 && rgba[1] > 120 && rgba[1] < 170 && rgba[2] < 90) return true;
      }
    }
    return false;
  };
  const float half = board->tileH / 2;
  EXPECT_TRUE(orange(CellCentre(2, 0) + Engine::Vec2(0, -half))) << "under the row of the five";
  EXPECT_TRUE(orange(CellCentre(0, 0) + Engine::Vec2(-board->tileW / 2, 0))) << "at its left end";
  EXPECT_FALSE(orange(CellCentre(2, 1) + Engine::Vec2(0, -half))) << "not round the other cells";
}

} // namespace
