#pragma once

namespace Tessellary::Game::PuzzleCharacter {

/// The moments of a level that companions can react to. Some are raised by the board, the level scene, the level
/// tutorial or the selection popup; the others are names a companion may list but that nothing raises yet.
enum class EventNames {
  Win = 0,
  Lose = 1,
  SmallCombo = 2,
  BigCombo = 3,
  LowOnMoves = 4,
  MediumCombo = 5,
  CantMove = 6,
  NoMoreMoves = 7,
  Booster = 8,
  Shuffle = 9,
  Idle = 10,
  Start = 11,
  TutorialFinished = 12,
  Selected = 13,
  /// Never raised itself: the companions that are not selected hear it in place of `Selected`.
  Deselected = 14,
  PlayPressed = 15,
  Setup = 16,
  Rewards = 17
};

} // namespace Tessellary::Game::PuzzleCharacter
