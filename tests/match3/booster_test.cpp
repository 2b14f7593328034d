/*
 * Plays the boosters and the end-of-level bonus on a board whose level scene is replaced by the
 * fixture. Its callbacks record popups, booster mode and the skip text, and its input step sends
 * the finger to the handler for the current mode. A booster test stocks a tool with Select, taps
 * or drags, runs time until the board settles, then checks cells, stock and moves left. The bonus
 * tests start AwardSpecialCandies and follow it through limitChanged and the popups.
 */
#include "board_fixture.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "match3/board/game_board_match_logic.h"
#include "match3/level/booster_bar.h"

#include <map>
#include <set>
#include <string_view>

// Boosters on boards drawn as text, and the end-of-level bonus. The boards are capped with unbreakable blocks where
// the outcome must not depend on the refill.

namespace {

using namespace Tessellary::Game::Common;
using Tessellary::Game::UI::BuyBoosterButton;
using testing::ElementsAreArray;

class BoosterTest : public Testing::TouchBoardTest {
protected:
  BoosterTest() {
    Engine::Ref<Engine::Object> object = Engine::CreateObject("Booster");
    button = &object->AddComponent<BuyBoosterButton>();
    button->amountGroup = Engine::CreateObject("Amount", object.Get());
    button->moreGroup = Engine::CreateObject("More", object.Get());
    // The board ends booster mode through this callback; the input step below reads the flag on
    // its next frame and goes back to normal input.
    board->scene.disableBoosterMode = [this] { boosterMode = false; };
    board->scene.openPopup = [this](const std::string& name) { popups.push_back(name); };
    board->scene.openWinPopup = [this] { popups.push_back("win"); };
    board->scene.openWinPopupAfterDelay = [this] { popups.push_back("win later"); };
    // The board both sets this text and asks whether it is shown, and a press skips the bonus
    // while it is, so one flag has to serve both callbacks.
    board->scene.setTapToSkipTextActive = [this](bool active) { skipText = active; };
    board->scene.tapToSkipTextActive = [this] { return skipText; };
    input = [this] {
      if (!boosterMode) {
        board->HandleInput();
      } else if (button->toolType == ToolType::Switch) {
        board->HandleSwitchBoosterInput(*button);
      } else {
        board->HandleBoosterInput(*button);
      }
    };
  }

  /// Enters booster mode with one booster of the tool in stock.
  void Select(ToolType tool, int stock = 1) {
    // The tool comes first because the stock is stored under its key. OnBoosterModeEnabled comes
    // last and stops the running hint.
    button->toolType = tool;
    Engine::Preferences::SetInt(BuyBoosterButton::CountKey(tool), stock);
    boosterMode = true;
    board->OnBoosterModeEnabled();
  }
  int Stock(ToolType tool) const { return Engine::Preferences::GetInt(BuyBoosterButton::CountKey(tool)); }

  BuyBoosterButton* button = nullptr;
  bool boosterMode = false;
  bool skipText = false;
  std::vector<std::string> popups;
};

TEST_F(BoosterTest, ATapBoosterWorksOnTheTappedPieceForOneBoosterAndNoMove) {
  struct Case {
    const char* what;
    ToolType tool;
    std::vector<std::string> rows;
    int x, y;
    std::vector<std::string> after;
    bool used;
  };
  // The bomb case shows the reach: from (2, 2) it clears columns 1 to 3 of rows 1 to 3 and leaves
  // row 4. A chain takes a lollipop's hit for its candy, while the colour bomb booster replaces
  // the candy and removes the chain.
  const Case cases[] = {
      {"a lollipop clears the candy",
       ToolType::Lollipop,
       {"X X X", "R G B", "G B R"},
       1,
       1,
       {"X X X", "R . B", "G B R"},
       true},
      {"a lollipop on a chained candy breaks the chain",
       ToolType::Lollipop,
       {"X X X", "R Gn1 B", "G B R"},
       1,
       1,
       {"X X X", "R G B", "G B R"},
       true},
      {"a bomb clears the nine cells around it",
       ToolType::Bomb,
       {"X X X X X", "X G B R X", "X B R G X", "X R G B X", "X G B R X"},
       2,
       2,
       {"X X X X X", "X . . . X", "X . . . X", "X . . . X", "X G B R X"},
       true},
      {"a colour bomb booster leaves a colour bomb",
       ToolType::ColorBomb,
       {"X X X", "R G B", "G B R"},
       1,
       1,
       {"X X X", "R C B", "G B R"},
       true},
      {"a colour bomb booster on a chained candy takes the candy away too",
       ToolType::ColorBomb,
       {"X X X", "R Gn1 B", "G B R"},
       1,
       1,
       {"X X X", "R C B", "G B R"},
       true},
      {"a colour bomb booster on a cookie of two layers",
       ToolType::ColorBomb,
       {"X X X", "R k2 B", "G B R"},
       1,
       1,
       {"X X X", "R C B", "G B R"},
       true},
      {"nothing happens to an unbreakable block",
       ToolType::Lollipop,
       {"R X B", "G B R"},
       1,
       0,
       {"R X B", "G B R"},
       false},
      {"nor to a collectable", ToolType::Bomb, {"X X X", "R c B", "G B R"}, 1, 1, {"X X X", "R c B", "G B R"}, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    board->StopAllRoutines(); // the last case's hint and reshuffle
    Build(each.rows);
    // Kept from before the tap, as the cell may hold another piece afterwards. For a colour bomb
    // the old piece has to be gone, even a cookie that had two layers.
    const GameBoard::PieceRef tapped = board->GetTile(each.x, each.y);
    Select(each.tool);
    Tap(each.x, each.y);
    Run(4);
    EXPECT_THAT(Rows(), ElementsAreArray(each.after));
    EXPECT_EQ(Stock(each.tool), each.used ? 0 : 1);
    EXPECT_EQ(boosterMode, !each.used) << "booster mode stays on only for a piece it cannot touch";
    EXPECT_EQ(board->currentLimit, 20);
    ExpectSettled();
    if (each.tool == ToolType::ColorBomb) EXPECT_FALSE(tapped->IsActiveInHierarchy()) << "no ghost stays";
    if (each.used) {
      EXPECT_FALSE(button->amountGroup->IsActiveSelf());
      EXPECT_TRUE(button->moreGroup->IsActiveSelf());
    }
  }
}

TEST_F(BoosterTest, ATapOffThePiecesCancelsBoosterModeAndTheHintComesBack) {
  Build({"X R X", "R G R"});
  Select(ToolType::Bomb);
  EXPECT_FALSE(board->suggestedMatchRoutine) << "entering booster mode stops the hint";
  // Three cells below the bottom row, so the tap meets no piece. Swapping the R and G of the
  // middle column makes three reds, which gives the hint something to show.
  Tap(CellCentre(0, 1) + Engine::Vec2(0, -3 * board->tileH));
  EXPECT_FALSE(boosterMode);
  EXPECT_EQ(Stock(ToolType::Bomb), 1);
  Run(3.3f);
  EXPECT_FALSE(board->suggestedMatch.empty()) << "the hint routine was started again";
}

TEST_F(BoosterTest, TheSwitchExchangesAnyTwoNeighboursAndResolvesWhatTheyMake) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int x1, y1, x2, y2;
    std::vector<std::string> after;
  };
  // A chain belongs to its cell: G moves out of it and B ends up chained. In the case that makes
  // three, R R G R becomes R R R G and the three reds clear.
  const Case cases[] = {
      {"two candies that make nothing", {"X X X", "R G B", "G B R"}, 0, 1, 1, 1, {"X X X", "G R B", "G B R"}},
      {"a chained candy moves, its chain stays",
       {"X X X", "R Gn1 B", "G B R"},
       1,
       1,
       2,
       1,
       {"X X X", "R Bn G", "G B R"}},
      {"a special piece and a blocker", {"X X X", "H M B", "G B R"}, 0, 1, 1, 1, {"X X X", "M H B", "G B R"}},
      {"an exchange that makes three clears them",
       {"X X X X", "R R G R", "B G B Y"},
       2,
       1,
       3,
       1,
       {"X X X X", ". . . G", "B G B Y"}},
      // The empty cell's block goes back to its pool as the candy falls and comes out again for the cell above: it
      // must be drawn there, not where its exchange was taking it.
      {"a candy into the empty cell above it falls back",
       {"X X X", "B . G", "G R B"},
       1,
       2,
       1,
       1,
       {"X X X", "B . G", "G R B"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    board->StopAllRoutines(); // the last case's hint and reshuffle
    Build(each.rows);
    Select(ToolType::Switch);
    const GameBoard::PieceRef dragged = board->GetTile(each.x1, each.y1);
    Drag(each.x1, each.y1, each.x2, each.y2);
    // Checked before any more time runs, so the lock has to be set by the drag itself. The
    // selection then follows the dragged piece to its new cell.
    EXPECT_TRUE(board->inputLocked) << "the exchange's turn holds the board until it settles";
    EXPECT_EQ(board->lastSelectedTile, dragged);
    EXPECT_EQ(board->lastSelectedTileX, each.x2);
    Run(4);
    EXPECT_THAT(Rows(), ElementsAreArray(each.after));
    EXPECT_FALSE(boosterMode);
    // The booster is spent even where the exchange makes no match.
    EXPECT_EQ(Stock(ToolType::Switch), 0);
    EXPECT_EQ(board->currentLimit, 20);
    ExpectSettled();
  }
}

TEST_F(BoosterTest, ABoostersTurnTakesNoSwapUntilItSettlesAndTheSwapsAreListedAnew) {
  // The bomb empties the middle and the three candies over it fall in. The bottom row's first two make a line when
  // swapped, and stay where they are through the booster's turn.
  Build({"X X X X X", "X Y P Y X", "X G B R X", "X B R G X", "X R G B X", "R G R R B"});
  std::vector<std::string> settled;
  bool listed = false;
  board->boardSettled.Add([&] {
    // Keeps the first settling, which ends the booster's turn. The swap taken later settles too
    // and must not overwrite it.
    if (!settled.empty()) return;
    settled = Rows();
    listed = board->possibleSwaps == GameBoardMatchLogic::DetectPossibleSwaps(*board);
  });
  Select(ToolType::Bomb);
  Tap(2, 3);
  // A finger tries that swap every frame; the board takes it only once the booster's turn has settled.
  for (int frame = 0; frame < 240 && board->currentLimit == 20; ++frame) {
    Drag(0, 5, 1, 5);
    if (board->currentLimit != 20) EXPECT_FALSE(settled.empty()) << "the swap was taken during the booster's turn";
  }
  EXPECT_EQ(board->currentLimit, 19);
  EXPECT_THAT(settled,
              ElementsAreArray({"X X X X X", "X . . . X", "X . . . X", "X . . . X", "X Y P Y X", "R G R R B"}));
  EXPECT_TRUE(listed) << "the board was freed with its swaps listed for what it holds";
  Run(4);
  ExpectSettled();
}

TEST_F(BoosterTest, TheStockCountsDownPastZeroAndTheButtonShowsIt) {
  Build({"X X X", "R G B"});
  button->toolType = ToolType::Bomb;
  // The key is written out rather than built with CountKey, so a change to the stored name shows
  // up here.
  Engine::Preferences::SetInt("num_boosters_1", 2);
  board->ConsumeBooster(*button);
  EXPECT_EQ(Engine::Preferences::GetInt("num_boosters_1"), 1);
  EXPECT_TRUE(button->amountGroup->IsActiveSelf());
  EXPECT_FALSE(button->moreGroup->IsActiveSelf());
  board->ConsumeBooster(*button);
  board->ConsumeBooster(*button);
  EXPECT_EQ(Engine::Preferences::GetInt("num_boosters_1"), -1) << "the bar decides whether that may happen";
  EXPECT_FALSE(button->amountGroup->IsActiveSelf());
}

TEST_F(BoosterTest, TheBonusTurnsTheMovesLeftIntoSpecialPiecesOnPlainCandiesAndSetsThemOff) {
  // Four plain candies without an obstacle for seven moves: four pieces, and the rest is dropped.
  Build({"X X X X X X", "R Gi1 B Yj1 O P", "X X X X X X"}, 7);
  std::vector<int> limits;
  board->limitChanged.Add([&](int limit) { limits.push_back(limit); });
  board->AwardSpecialCandies();
  EXPECT_TRUE(board->CurrentlyAwarding());
  // 2.4 s and 2.6 s stand on either side of the moment the skip text appears.
  Run(2.4f);
  EXPECT_THAT(popups, ElementsAreArray({"Popups/SpecialCandiesAwardPopup"}));
  EXPECT_FALSE(skipText);
  Run(0.2f);
  EXPECT_TRUE(skipText);
  Run(20);
  // R, B, O and P can turn; the iced G and the jellied Y cannot. The limit falls by one per piece
  // from 7, and with the fourth and last candidate the remaining 3 are dropped, so the report
  // reads 0 and not 3.
  EXPECT_THAT(limits, ElementsAreArray({6, 5, 4, 0}));
  // "win later" is the delayed popup of a bonus that ran to its end; a skipped one opens "win".
  EXPECT_THAT(popups, ElementsAreArray({"Popups/SpecialCandiesAwardPopup", "win later"}));
  EXPECT_FALSE(skipText);
  for (const auto& piece : board->tiles)
    EXPECT_FALSE(GameBoard::IsSpecialCandy(piece.Get())) << "every special piece went off";
  ExpectSettled();
  EXPECT_TRUE(board->CurrentlyAwarding()) << "until the next level is set up";
}

TEST_F(BoosterTest, EachAwardedPieceIsOfAKindDrawnForItself) {
  Build({"X X X X X X X X X X X X", "R G B Y O P R G B Y O P", "X X X X X X X X X X X X"}, 12);
  std::string awarded;
  board->limitChanged.Add([&](int limit) {
    // At 0 the twelve pieces are in place and have not gone off yet, so this is the moment to read
    // the row.
    if (limit == 0) awarded = Rows()[1];
  });
  board->AwardSpecialCandies();
  Run(20);
  std::set<char> kinds;
  for (const char cell : awarded) {
    if (std::string_view("HVUA").find(cell) != std::string_view::npos) kinds.insert(cell);
  }
  // With separate draws, twelve equal pieces come up about 7 times in a million.
  EXPECT_GE(kinds.size(), 2u) << "twelve pieces, one kind drawn for all of them: " << awarded;
}

TEST_F(BoosterTest, SpecialPiecesOnTheBoardGoOffBeforeAnyIsAwarded) {
  Build({"X X X", "H R G", "X X X", "R G B"}, 3);
  std::vector<std::string> rowOfTheRocket;
  // The first change of the limit comes with the first award, so the first entry shows the row as
  // awarding began.
  board->limitChanged.Add([&](int) { rowOfTheRocket.push_back(Rows()[1]); });
  board->AwardSpecialCandies();
  Run(20);
  ASSERT_FALSE(rowOfTheRocket.empty());
  EXPECT_EQ(rowOfTheRocket.front(), ". . .") << "the rocket had cleared its row";
  EXPECT_THAT(popups, ElementsAreArray({"Popups/SpecialCandiesAwardPopup", "win later"}));
}

TEST_F(BoosterTest, APressSkipsTheBonusWhileTheHintShowsAndNothingElseDoes) {
  Build({"X X X X", "R G B Y", "X X X X"}, 5);
  board->AwardSpecialCandies();
  Run(0.5f);
  Tap(1, 1);
  EXPECT_THAT(popups, ElementsAreArray<std::string>({})) << "before the hint shows a press does nothing";
  while (!skipText)
    Step();
  for (int frame = 0; frame < 5; ++frame)
    Step();
  EXPECT_THAT(popups, ElementsAreArray({"Popups/SpecialCandiesAwardPopup"})) << "the hint alone skips nothing";
  Tap(1, 1);
  EXPECT_THAT(popups, ElementsAreArray({"Popups/SpecialCandiesAwardPopup", "win"}));
  EXPECT_FALSE(skipText);
  const int limit = board->currentLimit;
  // Ten seconds give a bonus that was still running time to lower the limit further.
  Run(10);
  EXPECT_EQ(board->currentLimit, limit) << "the bonus stopped";
}

TEST_F(BoosterTest, SettingOffEverySpecialPieceWaitsForOneThatCannotGoOffYet) {
  Build({"X X X", "H R G", "X X X"});
  const GameBoard::PieceRef rocket = board->GetTile(0, 1);
  // Marks the rocket as already exploding though nothing runs, which keeps it from going off. The
  // routine has to wait for it and not end with the rocket still on the board.
  board->tilesProcessingExplosionRoutine.insert(rocket);
  const Engine::RoutineHandle routine = board->StartRoutine(board->ExplodeAllSpecialCandiesOnBoard());
  Run(1);
  EXPECT_TRUE(routine.IsRunning());
  board->tilesProcessingExplosionRoutine.erase(rocket);
  Run(4);
  EXPECT_FALSE(routine.IsRunning());
  EXPECT_THAT(Rows(), ElementsAreArray({"X X X", ". . .", "X X X"}));
}

TEST_F(BoosterTest, AwardedKindsFollowTheEndpointsAndNeverAColourBomb) {
  Build({"X X", "R G"});
  std::map<std::string, int> kinds;
  const int draws = 2000;
  for (int draw = 0; draw < draws; ++draw) {
    // A new creation function is asked for on each draw and used at once on (0, 1), where the
    // letter in the cell tells the kind. The piece then goes back to its pool, so the draws do not
    // pile up pieces.
    const GameBoard::PieceRef made = board->GetAwardedSpecialCandyCreationFunction({})(*board, 0, 1);
    ++kinds[Rows()[1].substr(0, 1)];
    GameBoard::ReturnTileToPool(made);
  }
  EXPECT_EQ(kinds.count("C"), 0u);
  // The shares are 35, 35, 20 and 10 per cent. Of 2000 draws H gets about 700 with a standard
  // deviation near 21, so the margin of 80 is close to four of them.
  EXPECT_NEAR(kinds["H"], draws * 0.35, draws * 0.04);
  EXPECT_NEAR(kinds["V"], draws * 0.35, draws * 0.04);
  EXPECT_NEAR(kinds["U"], draws * 0.20, draws * 0.04);
  EXPECT_NEAR(kinds["A"], draws * 0.10, draws * 0.03);
}

} // namespace
