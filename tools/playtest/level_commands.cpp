#include "commands.h"

#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "match3/board/game_board.h"
#include "match3/level/board_text.h"
#include "match3/level/game_scene.h"
#include "match3/level/popups.h"
#include "match3/pieces/tile.h"

#include <iostream>

// Playing a level: swapping two cells as a finger would, printing the board, and a bot that plays to the end.

namespace Playtest {

namespace {

using Tessellary::Game::Common::GameBoard;
using Tessellary::Game::Common::Tile;
using Tessellary::Game::Scenes::GameScene;

constexpr float autoplayPatience = 900;

GameBoard& Board() {
  auto* board = Engine::FindComponent<GameBoard>();
  if (!board || board->tilePositions.empty()) throw Failure("No level is being played.");
  return *board;
}

int Cell(const std::string& word) {
  const auto number = Engine::Text::ParseNumber<int>(word);
  if (!number) throw Failure("\"" + word + "\" is not a cell number.");
  return *number;
}

Engine::Vec2 ScreenOfCell(const GameBoard& board, int x, int y) {
  if (!board.IsValidTileCoordinates(x, y))
    throw Failure(Engine::Format("({0}, {1}) is not a cell of the {2} x {3} board.", x, y, board.Width(), board.Height()));
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) throw Failure("The level has no camera.");
  const Engine::Vec3 screen =
      camera->WorldToScreenPoint(board.tilePositions[static_cast<size_t>(board.GetTileIndex(x, y))]);
  return {screen.x, screen.y};
}

/// Whether the player may move now.
bool Ready(const GameScene& scene, const GameBoard& board) {
  return scene.gameStarted && !scene.gameFinished && !scene.HasOpenPopup() && !board.inputLocked &&
         board.tilesProcessingExplosionRoutine.empty() && board.tilesProcessingMerge.empty();
}

} // namespace

void Session::AddLevelCommands() {
  const auto add = [this](std::string name, size_t arguments, Command command) {
    commands.emplace(std::move(name), std::pair{arguments, std::move(command)});
  };
  add("swap", 4, [this](const auto& words) {
    const GameBoard& board = Board();
    Touch(ScreenOfCell(board, Cell(words[1]), Cell(words[2])), ScreenOfCell(board, Cell(words[3]), Cell(words[4])), 8);
  });
  add("board", 0, [](const auto&) {
    for (const std::string& row : Tessellary::Game::Common::BoardRows(Board()))
      std::cout << row << '\n';
    std::cout.flush();
  });
  add("autoplay", 0, [this](const auto&) { Autoplay(); });
}

void Session::Autoplay() {
  int moves = 0;
  for (float waited = 0;; waited += 1.0f / 60) {
    if (waited >= autoplayPatience) throw Failure(Engine::Format("The level did not end within {0} s.", autoplayPatience));
    auto* scene = Engine::FindComponent<GameScene>();
    if (!scene) throw Failure("No level is being played.");
    if (Engine::FindComponent<Tessellary::Game::Popups::RewardPopup>()) {
      std::cout << Engine::Format("Won level {0} in {1} moves.", scene->GetLoadedLevel(), moves) << std::endl;
      return;
    }
    if (Engine::FindComponent<Tessellary::Game::Popups::NoMovesOrTimePopup>()) {
      std::cout << Engine::Format("Lost level {0} after {1} moves.", scene->GetLoadedLevel(), moves) << std::endl;
      return;
    }
    GameBoard& board = Board();
    if (!Ready(*scene, board) || board.possibleSwaps.empty()) {
      Frame();
      continue;
    }
    const auto& swap = board.possibleSwaps[static_cast<size_t>(
        Engine::Random::Range(0, static_cast<int>(board.possibleSwaps.size())))];
    const Tile* a = GameBoard::As<Tile>(swap.tileA.Get());
    const Tile* b = GameBoard::As<Tile>(swap.tileB.Get());
    if (!a || !b) {
      Frame();
      continue;
    }
    Touch(ScreenOfCell(board, a->x, a->y), ScreenOfCell(board, b->x, b->y), 8);
    ++moves;
    waited += 11.0f / 60;
  }
}

} // namespace Playtest
