/*
 * Translates between rows of text and a real game board, so that tests can write a level and
 * compare the outcome as strings. Build turns each token into a level cell and has the board set
 * itself up from them; Rows reads the pieces back into tokens. The two directions are not exact
 * mirrors, because counts are left out when reading back. TouchBoardTest adds a camera and pointer
 * gestures, converting world positions to screen points and running one frame and one input pass
 * per pointer event.
 */
#include "board_fixture.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/loop.h"
#include "match3/board/game_board_match_logic.h"

namespace Testing {

using namespace Tessellary::Game::Common;

namespace {

// Any run of blanks separates tokens, so rows may be padded for alignment, and no token is ever
// empty.
std::vector<std::string> Split(const std::string& row) {
  std::istringstream stream(row);
  std::vector<std::string> tokens;
  for (std::string token; stream >> token;)
    tokens.push_back(token);
  return tokens;
}

// An empty result also serves as the test for \"not a candy\", both in CellOf and when Build
// gathers the level's colours.
std::optional<CandyColor> ColourOf(char letter) {
  switch (letter) {
  case 'B': return CandyColor::Blue;
  case 'G': return CandyColor::Green;
  case 'O': return CandyColor::Orange;
  case 'P': return CandyColor::Purple;
  case 'R': return CandyColor::Red;
  case 'Y': return CandyColor::Yellow;
  default: return std::nullopt;
  }
}

// A token is a piece letter, for a cookie an optional digit, then an optional obstacle letter with
// an optional digit. \"k3i2\" is a cookie with an item count of 3 under ice with a count of 2.
// Counts are single digits, and an unknown letter throws.
std::shared_ptr<LevelTile> CellOf(const std::string& token) {
  std::shared_ptr<LevelTile> cell;
  size_t next = 1;
  const char piece = token.at(0);
  if (const auto colour = ColourOf(piece)) {
    auto candy = std::make_shared<CandyTile>();
    // The cast needs CandyColor and CandyType to give each colour the same number.
    candy->type = static_cast<CandyType>(*colour);
    cell = candy;
  } else if (piece == 'H' || piece == 'V' || piece == 'U' || piece == 'A' || piece == 'C') {
    auto special = std::make_shared<SpecialCandyTile>();
    special->type = piece == 'H'   ? SpecialCandyType::HorizontalUniversalRocket
                    : piece == 'V' ? SpecialCandyType::VerticalUniversalRocket
                    : piece == 'U' ? SpecialCandyType::UniversalBomb
                    : piece == 'A' ? SpecialCandyType::Airplane
                                   : SpecialCandyType::ColorBomb;
    cell = special;
  } else if (piece == 'M' || piece == 'K' || piece == 'X') {
    auto block = std::make_shared<SpecialBlockTile>();
    block->type = piece == 'M'   ? SpecialBlockType::Marshmallow
                  : piece == 'K' ? SpecialBlockType::Chocolate
                                 : SpecialBlockType::Unbreakable;
    cell = block;
  } else if (piece == 'c' || piece == 'w') {
    auto collectable = std::make_shared<CollectableTile>();
    collectable->type = piece == 'c' ? CollectableType::Cherry : CollectableType::Watermelon;
    cell = collectable;
  } else if (piece == 'k') {
    cell = std::make_shared<CookieTile>();
    // Stepping past the digit leaves next at the obstacle letter, if there is one. A bare \"k\"
    // keeps the cell's default count.
    if (next < token.size() && std::isdigit(token[next])) cell->itemCount = token[next++] - '0';
  } else if (piece == 'a') {
    cell = std::make_shared<CherryAppleTile>();
  } else if (piece == '.') {
    cell = std::make_shared<EmptyBlockTile>();
  } else if (piece == '#') {
    cell = std::make_shared<HoleTile>();
  } else if (piece == '_') {
    cell = std::make_shared<LevelTile>();
  } else {
    throw std::invalid_argument("Unknown cell " + token);
  }
  if (next < token.size()) {
    const char obstacle = token[next++];
    cell->obstacleType = obstacle == 'j'   ? ObstacleType::Jelly
                         : obstacle == 'i' ? ObstacleType::Ice
                         : obstacle == 'h' ? ObstacleType::Honey
                         : obstacle == 's' ? ObstacleType::Syrup
                         : obstacle == 'n' ? ObstacleType::Chain
                                           : throw std::invalid_argument("Unknown obstacle in " + token);
    // Without a digit the count is 1, so \"Gi\" and \"Gi1\" mean the same.
    cell->obstacleCount = next < token.size() ? token[next] - '0' : 1;
  }
  return cell;
}

// Describes what lies on the board now, not what the level asked for, by trying one component type
// after another.
std::string TokenOf(const GameBoard& board, int x, int y) {
  const Engine::Object* piece = board.GetTile(x, y).Get();
  std::string token;
  if (!piece) {
    // A cell without a piece is either a hole or merely empty; only the board can tell which.
    token = board.IsHole(board.GetTileIndex(x, y)) ? "#" : "_";
  } else if (const auto* candy = piece->GetComponent<Candy>()) {
    // The enumerator's number picks the letter, so the string must follow the order of CandyColor.
    // The block letters and the obstacle letters below depend on their enumerations in the same
    // way.
    token = std::string(1, "BGOPRY"[static_cast<int>(candy->color)]);
  } else if (const auto* rocket = piece->GetComponent<UniversalRocket>()) {
    token = rocket->direction == UniversalRocketDirection::Horizontal ? "H" : "V";
  } else if (piece->GetComponent<UniversalBomb>()) {
    token = "U";
  } else if (piece->GetComponent<Airplane>()) {
    token = "A";
  } else if (piece->GetComponent<ColorBomb>()) {
    token = "C";
  } else if (const auto* block = piece->GetComponent<SpecialBlock>()) {
    token = std::string(1, "MKX"[static_cast<int>(block->type)]);
  } else if (piece->GetComponent<Cookie>()) {
    token = "k";
  } else if (piece->GetComponent<CherryApple>()) {
    token = "a";
  } else if (const auto* collectable = piece->GetComponent<Collectable>()) {
    token = collectable->type == CollectableType::Cherry ? "c" : "w";
  } else if (piece->GetComponent<EmptyBlock>()) {
    token = ".";
  } else {
    // A kind of piece not listed above shows up as a mismatch in the compared rows instead of
    // stopping the test.
    token = "?";
  }
  // The count is not written: a cell built from \"Bj2\" reads back as \"Bj\" whether one hit or
  // two remain.
  if (const Obstacle* obstacle = board.ObstacleAt(x, y)) token += "-hisnj"[static_cast<int>(obstacle->obstacleType)];
  return token;
}

} // namespace

BoardTest::BoardTest() {
  // The content folders are mounted before the board's prefab is loaded.
  Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
  Engine::Ref<Engine::Object> object = Engine::Instantiate(Engine::Templates::Load("Prefabs/Board/Board"));
  board = object->GetComponent<GameBoard>();
}

// Cells are stored row by row, so x,y lands at x + y * width. The width is taken anew from each
// row and the last one stands, so all rows need the same number of tokens. Every colour that
// appears gets the weight 10 once, which makes them equally likely.
void BoardTest::Build(const std::vector<std::string>& rows, int limit) {
  Level level;
  level.id = 1;
  level.height = static_cast<int>(rows.size());
  level.limit = limit;
  for (const std::string& row : rows) {
    const std::vector<std::string> tokens = Split(row);
    level.width = static_cast<int>(tokens.size());
    for (const std::string& token : tokens) {
      level.tiles.push_back(CellOf(token));
      if (const auto colour = ColourOf(token[0]); colour && !level.availableColorWeights.Contains(*colour))
        level.availableColorWeights[*colour] = 10;
    }
  }
  // A board without candies, such as one of holes around an airplane, still gets one colour, so
  // the weights are never empty.
  if (level.availableColorWeights.Empty()) level.availableColorWeights[CandyColor::Blue] = 10;
  board->level = std::move(level);
  // The level scene fills its pools once; a later level on the same board sets up again as a retry does.
  if (!poolsFilled) board->InitializeObjectPools();
  poolsFilled = true;
  // Comes last because it works from the level and the pools prepared above.
  board->SetupLevel();
}

std::vector<std::string> BoardTest::Rows() const {
  std::vector<std::string> rows;
  for (int y = 0; y < board->Height(); ++y) {
    std::string row;
    for (int x = 0; x < board->Width(); ++x)
      row += (x ? " " : "") + TokenOf(*board, x, y);
    rows.push_back(row);
  }
  return rows;
}

// Gives the match type followed by the coordinates of its pieces, as in \" 1,2 2,2 3,2\"; a piece
// that is not a Tile is written as \"none\".
std::string BoardTest::Describe(const Match& match) {
  std::string text = Engine::EnumName(match.type);
  for (const auto& piece : match.tiles) {
    const Tile* tile = GameBoard::As<Tile>(piece.Get());
    text += tile ? " " + std::to_string(tile->x) + "," + std::to_string(tile->y) : " none";
  }
  return text;
}

// Keeps the order in which the matches are returned, so a test can compare the sequence as well as
// the content.
std::vector<std::string> BoardTest::Matches() const {
  std::vector<std::string> matches;
  for (const Match& match : MatchPriority::GetAllValidMatches(*board))
    matches.push_back(Describe(match));
  return matches;
}

// Checks that nothing is left over from moves, blasts or flights. The checks do not stop at the
// first failure, so one call reports every leftover.
void BoardTest::ExpectSettled() const {
  EXPECT_TRUE(board->tilesProcessingExplosionRoutine.empty());
  EXPECT_TRUE(board->tilesProcessingMerge.empty());
  EXPECT_FALSE(board->inputLocked) << "the board settled";
  EXPECT_EQ(board->lastSelectedTile, nullptr);
  // An entry may remain after its airplane has landed, so the counts are compared with 0 and the
  // maps are not required to be empty.
  for (const auto& [index, claims] : board->numberOfAirplanesTargetedAtIndex)
    EXPECT_EQ(claims, 0) << "claims on cell " << index;
  for (const auto& [type, count] : board->numberOfObstaclesToBeDestroyedByAirplanes)
    EXPECT_EQ(count, 0) << Engine::EnumName(type);
  for (const auto& [type, count] : board->numberofSpecialBlocksToBeDestroyedByAirplanes)
    EXPECT_EQ(count, 0) << Engine::EnumName(type);
  for (const auto& [color, count] : board->numberOfCandiesToBeDestroyedByAirplanes)
    EXPECT_EQ(count, 0) << Engine::EnumName(color);
  EXPECT_EQ(board->numberOfCookiesToBeDestroyedByAirplanes, 0);
  EXPECT_EQ(board->numberOfCherryApplesToBeCollectedByAirplanes, 0);
  for (int index = 0; index < static_cast<int>(board->tiles.size()); ++index) {
    const auto& piece = board->tiles[static_cast<size_t>(index)];
    // Holes and empty cells have no piece to check.
    if (!piece) continue;
    EXPECT_TRUE(piece->IsActiveInHierarchy()) << "cell " << index << " holds a pooled piece";
    EXPECT_EQ(piece->Position(), board->tilePositions[static_cast<size_t>(index)]) << "cell " << index;
    if (const Tile* tile = GameBoard::As<Tile>(piece.Get())) {
      // The index is turned back into coordinates: on a board 5 wide, cell 7 is 2,1. A piece that
      // moved without updating its own x and y fails here.
      EXPECT_EQ(tile->x, index % board->Width()) << "cell " << index;
      EXPECT_EQ(tile->y, index / board->Width()) << "cell " << index;
    }
  }
}

TouchBoardTest::TouchBoardTest() {
  // A fixed size keeps the screen points the same from run to run.
  Engine::Screen::SetSize(540, 960);
  Engine::Ref<Engine::Object> object = Engine::CreateObject("Main Camera");
  object->SetLocalPosition({0, 0, -10});
  camera = &object->AddComponent<Engine::Camera>();
  camera->SetOrthographicSize(5);
  // Kept as a callable that Step invokes, so a test can put another handler in its place. The
  // board is looked up at each call.
  input = [this] { board->HandleInput(); };
}

Engine::Vec2 TouchBoardTest::ScreenOf(Engine::Vec2 world) const {
  const Engine::Vec3 screen = camera->WorldToScreenPoint({world, 0});
  return {screen.x, screen.y};
}

// The result is in world units, ready for Drag, which does the conversion to the screen itself.
Engine::Vec2 TouchBoardTest::CellCentre(int x, int y) const {
  const Engine::Vec3 centre = board->tilePositions[static_cast<size_t>(board->GetTileIndex(x, y))];
  return {centre.x, centre.y};
}

// One frame of 0.02 seconds passes before the input is handled, so the handler sees the board
// after that frame's updates.
void TouchBoardTest::Step() {
  Engine::Loop::Frame(0.02f);
  input();
}

// Each pointer event has a step of its own, so the handler meets press, move and release in three
// separate frames, 0.06 seconds in all. Sent together, they could reach it as a single state.
void TouchBoardTest::Drag(Engine::Vec2 from, Engine::Vec2 to) {
  Engine::Input::PointerDown(ScreenOf(from));
  Step();
  Engine::Input::PointerMove(ScreenOf(to));
  Step();
  Engine::Input::PointerUp(ScreenOf(to));
  Step();
}

} // namespace Testing
