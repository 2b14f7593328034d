/*
 * Turns a board into lines of text by asking each cell for its piece, its hole flag and its
 * obstacle, and changes nothing on the board.
 */
#include "match3/level/board_text.h"

#include "match3/board/game_board.h"
#include "match3/pieces/tile.h"

namespace Tessellary::Game::Common {

namespace {

std::string CellText(const GameBoard& board, int x, int y) {
  const Engine::Object* piece = board.GetTile(x, y).Get();
  std::string text;
  if (!piece) {
    text = board.IsHole(board.GetTileIndex(x, y)) ? "#" : "_";
  } else if (const auto* candy = piece->GetComponent<Candy>()) {
    // The enum's value is the index into the letters, so their order must follow the enum's: value
    // 0 gives B, value 5 gives Y. A new colour needs a letter here.
    text = std::string(1, "BGOPRY"[static_cast<int>(candy->color)]);
  } else if (const auto* rocket = piece->GetComponent<UniversalRocket>()) {
    text = rocket->direction == UniversalRocketDirection::Horizontal ? "H" : "V";
  } else if (piece->GetComponent<UniversalBomb>()) {
    text = "U";
  } else if (piece->GetComponent<Airplane>()) {
    text = "A";
  } else if (piece->GetComponent<ColorBomb>()) {
    text = "C";
  } else if (const auto* block = piece->GetComponent<SpecialBlock>()) {
    text = std::string(1, "MKX"[static_cast<int>(block->type)]);
  } else if (piece->GetComponent<Cookie>()) {
    text = "k";
  } else if (piece->GetComponent<CherryApple>()) {
    text = "a";
  } else if (const auto* collectable = piece->GetComponent<Collectable>()) {
    text = collectable->type == CollectableType::Cherry ? "c" : "w";
  } else if (piece->GetComponent<EmptyBlock>()) {
    text = ".";
  } else {
    // A piece with none of the components tested above.
    text = "?";
  }
  // Added to the piece's letter, not put in its place: a B candy under obstacle value 2 reads
  // "Bi".
  if (const Obstacle* obstacle = board.ObstacleAt(x, y)) text += "-hisnj"[static_cast<int>(obstacle->obstacleType)];
  return text;
}

} // namespace

std::vector<std::string> BoardRows(const GameBoard& board) {
  std::vector<std::string> rows;
  for (int y = 0; y < board.Height(); ++y) {
    std::string row;
    // A cell can take one or two characters, so a row is split at its spaces and not by column: "B
    // Gi _" is three cells.
    for (int x = 0; x < board.Width(); ++x)
      row += (x ? " " : "") + CellText(board, x, y);
    rows.push_back(row);
  }
  return rows;
}

} // namespace Tessellary::Game::Common
