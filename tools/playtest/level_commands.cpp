#include "commands.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/text.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/ui/anchored_rect.h"
#include "match3/board/game_board.h"
#include "match3/level/board_text.h"
#include "match3/level/booster_bar.h"
#include "match3/level/game_scene.h"
#include "match3/level/popups.h"
#include "match3/pieces/tile.h"
#include "match3/tutorial/tutorial_manager.h"
#include "swap_score.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>

// Playing a level: swapping two cells as a finger would, printing the board, and a bot that plays to the end.

namespace Playtest {

namespace {

using Tessellary::Game::Common::GameBoard;
using Tessellary::Game::Common::Tile;
using Tessellary::Game::Scenes::GameScene;

/// Game seconds without a move before the bot gives up.
constexpr float autoplayPatience = 60;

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
    throw Failure(
        Engine::Format("({0}, {1}) is not a cell of the {2} x {3} board.", x, y, board.Width(), board.Height()));
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) throw Failure("The level has no camera.");
  const Engine::Vec3 screen =
      camera->WorldToScreenPoint(board.tilePositions[static_cast<size_t>(board.GetTileIndex(x, y))]);
  return {screen.x, screen.y};
}

/// The screen centre of a UI element.
std::optional<Engine::Vec2> ScreenCentre(const Engine::Object* element) {
  const auto* rect = element ? element->GetComponent<Engine::AnchoredRect>() : nullptr;
  if (!rect || !element->IsActiveInHierarchy()) return std::nullopt;
  return rect->ScreenRect().Center();
}

/// What a player does for the level tutorial's current step: a tap for words, the swap or double tap it shows, the
/// booster it names (bought first if none is left) and the cells it opens for that booster. None while the
/// tutorial waits, or when it does not run.
std::optional<std::pair<Engine::Vec2, Engine::Vec2>> TutorialMove(const GameScene& scene, const GameBoard& board) {
  using Tessellary::Game::Tutorial::TutorialManager;
  using StepType = Tessellary::Game::Tutorial::TutorialStep::TutorialStepType;
  const TutorialManager* manager = TutorialManager::instance.Get();
  const auto* tutorial = manager ? manager->levelTutorial.Get() : nullptr;
  const auto* step = tutorial ? tutorial->CurrentStep() : nullptr;
  if (!step || !step->isActive || !scene.gameStarted || scene.gameFinished) return std::nullopt;
  const auto cell = [&board](const std::vector<int>& xy) -> std::optional<Engine::Vec2> {
    if (xy.size() != 2 || !board.IsValidTileCoordinates(xy[0], xy[1])) return std::nullopt;
    return ScreenOfCell(board, xy[0], xy[1]);
  };
  const auto same = [](Engine::Vec2 point) { return std::pair{point, point}; };
  if (const auto* shop = Engine::FindComponent<Tessellary::Game::Popups::BuyBoostersPopup>()) {
    const Engine::Object* buy = shop->GetObject().Find("Card/Buy");
    if (const auto centre = ScreenCentre(buy)) return same(*centre);
    return std::nullopt;
  }
  if (scene.HasOpenPopup()) return std::nullopt;
  switch (step->type) {
  case StepType::Speech: return same(Engine::Vec2(Engine::Screen::Width() / 2.0f, Engine::Screen::Height() / 2.0f));
  case StepType::SwapOrDoubleTap: {
    const auto from = cell(step->onlyValidMoveStart), to = cell(step->onlyValidMoveEnd);
    if (from && to) return std::pair{*from, *to};
    return std::nullopt;
  }
  case StepType::ToolSelect: {
    const auto* bar = Engine::FindComponent<Tessellary::Game::UI::BoosterBar>();
    if (!bar || scene.boosterMode) return std::nullopt;
    const Engine::Ref<Tessellary::Game::UI::BuyBoosterButton> buttons[] = {bar->button1, bar->button2, bar->button3,
                                                                           bar->button4};
    for (int tool = 0; tool < 4; ++tool) {
      if (!step->unmaskedTools.Get(static_cast<Tessellary::Game::Common::ToolType>(tool), false) || !buttons[tool])
        continue;
      if (const auto centre = ScreenCentre(&buttons[tool]->GetObject())) return same(*centre);
    }
    return std::nullopt;
  }
  case StepType::ToolUse: {
    if (step->unmaskedCoords.empty()) return std::nullopt;
    const auto from = cell(step->unmaskedCoords.front());
    if (!from) return std::nullopt;
    if (!scene.boosterMode) {
      // Booster mode was left: choose the booster again.
      const auto* bar = Engine::FindComponent<Tessellary::Game::UI::BoosterBar>();
      const Engine::Ref<Tessellary::Game::UI::BuyBoosterButton> buttons[] = {
          bar ? bar->button1 : nullptr, bar ? bar->button2 : nullptr, bar ? bar->button3 : nullptr,
          bar ? bar->button4 : nullptr};
      for (int tool = 0; tool < 4; ++tool) {
        if (!step->unmaskedTools.Get(static_cast<Tessellary::Game::Common::ToolType>(tool), false) || !buttons[tool])
          continue;
        if (const auto centre = ScreenCentre(&buttons[tool]->GetObject())) return same(*centre);
      }
      return std::nullopt;
    }
    const auto to = step->unmaskedCoords.size() > 1 ? cell(step->unmaskedCoords[1]) : from;
    return std::pair{*from, to ? *to : *from};
  }
  }
  return std::nullopt;
}

/// Whether the level tutorial holds the board.
bool TutorialManagerRuns() {
  const auto* manager = Tessellary::Game::Tutorial::TutorialManager::instance.Get();
  return manager && manager->IsLevelTutorialActive();
}

/// Whether a finger can make the swap: the pieces are neighbours, both can be dragged, and no obstacle holds them.
bool Draggable(const GameBoard& board, const GameBoard::Swap& swap) {
  for (const auto& piece : {swap.tileA, swap.tileB}) {
    const Tile* tile = GameBoard::As<Tile>(piece.Get());
    if (!tile || !GameBoard::IsSwappable(tile, board.ObstacleAt(tile->x, tile->y))) return false;
  }
  const Tile* a = GameBoard::As<Tile>(swap.tileA.Get());
  const Tile* b = GameBoard::As<Tile>(swap.tileB.Get());
  return std::abs(a->x - b->x) + std::abs(a->y - b->y) == 1;
}

/// The popup of this type among those that the scene has open and shown, or null: the level's popups open through
/// its scene, so that looking there spares a search of every object.
template <class T>
const T* ShownPopup(const GameScene& scene) {
  for (const Engine::Ref<Engine::Object>& popup : scene.currentPopups) {
    if (!popup || !popup->IsActiveInHierarchy()) continue;
    if (const T* found = popup->GetComponent<T>()) return found;
  }
  return nullptr;
}

/// The active component of this type that was found last, while it stays active; else the first there is now.
template <class T>
T* Found(Engine::Ref<T>& last) {
  if (!last || !last->GetObject().IsActiveInHierarchy()) last = Engine::FindComponent<T>();
  return last.Get();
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
  std::vector<GameBoard::Swap> refused;
  // Game time since the board last took a move, and in all.
  float idle = 0, total = 0;
  // The scene and its board stay from frame to frame; they are looked for again only once they have gone.
  Engine::Ref<GameScene> lastScene;
  Engine::Ref<GameBoard> lastBoard;
  for (;; Frame(), idle += 1.0f / 60, total += 1.0f / 60) {
    GameScene* scene = Found(lastScene);
    if (!scene) throw Failure("No level is being played.");
    if (ShownPopup<Tessellary::Game::Popups::RewardPopup>(*scene)) {
      std::cout << Engine::Format("Won level {0} in {1} moves.", scene->GetLoadedLevel(), moves) << std::endl;
      return;
    }
    if (ShownPopup<Tessellary::Game::Popups::NoMovesOrTimePopup>(*scene)) {
      std::cout << Engine::Format("Lost level {0} after {1} moves.", scene->GetLoadedLevel(), moves) << std::endl;
      return;
    }
    GameBoard* found = Found(lastBoard);
    if (!found || found->tilePositions.empty()) throw Failure("No level is being played.");
    GameBoard& board = *found;
    if (idle > autoplayPatience || total > 20 * autoplayPatience) {
      const char* why = !Ready(*scene, board)         ? "the board did not settle"
                        : board.possibleSwaps.empty() ? "the board has no move left"
                                                      : "no move was taken";
      throw Failure(Engine::Format("The level did not end: {0} ({1} moves made; input {2}, {3} exploding, {4} merging, "
                                   "{5} popups).",
                                   why, moves, board.inputLocked ? "locked" : "free",
                                   board.tilesProcessingExplosionRoutine.size(), board.tilesProcessingMerge.size(),
                                   scene->currentPopups.size()));
    }
    if (TutorialManagerRuns()) {
      // The tutorial first: what its step asks, once the board is still.
      const bool still =
          !board.inputLocked && board.tilesProcessingExplosionRoutine.empty() && board.tilesProcessingMerge.empty();
      if (const auto move = still ? TutorialMove(*scene, board) : std::nullopt) {
        Touch(move->first, move->second, move->first == move->second ? 0 : 8);
        idle = 0;
      }
      continue;
    }
    if (!Ready(*scene, board) || board.possibleSwaps.empty()) continue;
    // The best move that a finger can make, ties drawn at random. A blocker can be part of a possible swap, but the
    // player cannot drag it, nor a piece under an obstacle that holds it; and a move that the board refused is not
    // tried again until the board has changed.
    std::vector<size_t> best;
    float bestScore = -1;
    for (size_t index = 0; index < board.possibleSwaps.size(); ++index) {
      if (!Draggable(board, board.possibleSwaps[index]) ||
          std::ranges::find(refused, board.possibleSwaps[index]) != refused.end())
        continue;
      const float score = SwapScore(board, board.possibleSwaps[index]);
      if (score > bestScore + 1e-4f) {
        bestScore = score;
        best.clear();
      }
      if (score > bestScore - 1e-4f) best.push_back(index);
    }
    if (best.empty()) continue;
    const auto swap =
        board.possibleSwaps[best[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(best.size())))]];
    const Tile* a = GameBoard::As<Tile>(swap.tileA.Get());
    const Tile* b = GameBoard::As<Tile>(swap.tileB.Get());
    if (!a || !b) continue;
    const int limitBefore = board.currentLimit;
    Touch(ScreenOfCell(board, a->x, a->y), ScreenOfCell(board, b->x, b->y), 8);
    // A move spends one of a moves level's limit; on a timed level it locks the board until it settles. A refused
    // swap locks the board too, while its pieces slide back.
    const bool movesLevel = board.level.limitType == Tessellary::Game::Common::LimitType::Moves;
    if (movesLevel ? board.currentLimit != limitBefore : board.inputLocked) {
      ++moves;
      idle = 0;
      refused.clear();
    } else {
      refused.push_back(swap);
    }
  }
}

} // namespace Playtest
