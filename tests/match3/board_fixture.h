#pragma once

#include "app/options.h"
#include "engine/render/camera.h"
#include "match3/board/game_board.h"
#include "match3/board/match.h"
#include "match3/pieces/tile.h"
#include "match3_fixture.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

/// A board of the shipped pieces, set up from a level drawn as text, one row a string, cells apart by spaces:
///   B G O P R Y  candies        H V  rockets      U universal bomb   A airplane   C colour bomb
///   M K X        marshmallow, chocolate, unbreakable          k2 a cookie of 2 layers   a cherry apple
///   c w          cherry, watermelon     .  empty cell   #  hole   _  a cell with no piece
/// followed by an obstacle and its count: j jelly, i ice, h honey, s syrup, n chain ("Rn2": a red candy in two chains).
class BoardTest : public Match3Test {
protected:
  BoardTest();

  /// Sets the level up from its rows; colours that the rows do not name are not available.
  void Build(const std::vector<std::string>& rows, int limit = 20);

  /// What the cells hold now, in the notation above (without counts of cookies and obstacles).
  std::vector<std::string> Rows() const;
  /// "Horizontal 0,0 1,0 2,0".
  static std::string Describe(const Tessellary::Game::Common::Match& match);
  std::vector<std::string> Matches() const;
  /// Once nothing runs: input is free, nothing counts as exploding or merging, no airplane claims a cell, and every
  /// piece is active, knows its cell and is drawn at its centre.
  void ExpectSettled() const;

  Tessellary::Game::Common::GameBoard* board = nullptr;

private:
  bool poolsFilled = false;
};

/// A board under a main camera, touched as a finger would: each step is one frame of the board's input step.
class TouchBoardTest : public BoardTest {
protected:
  TouchBoardTest();

  Engine::Vec2 ScreenOf(Engine::Vec2 world) const;
  Engine::Vec2 CellCentre(int x, int y) const;

  /// One frame, then `input` (the board's input step unless another is given), as the level scene runs it.
  void Step();
  void Drag(Engine::Vec2 from, Engine::Vec2 to);
  void Drag(int x1, int y1, int x2, int y2) { Drag(CellCentre(x1, y1), CellCentre(x2, y2)); }
  void Tap(int x, int y) { Drag(x, y, x, y); }
  void Tap(Engine::Vec2 world) { Drag(world, world); }

  std::function<void()> input;
  Engine::Camera* camera = nullptr;
};

} // namespace Testing
