#pragma once

#include "engine/core/json_fwd.h"

#include <functional>
#include <string>

namespace Tessellary::Game::Scenes {
class GameScene;
} // namespace Tessellary::Game::Scenes

namespace Tessellary::Game::Common {

/// Turns the level's events into telemetry rows and hands them to the host's logging callback.
class EventLogger {
public:
  enum class LoggingTable { puzzlestarts = 0, puzzleactions = 1, puzzleuievents = 2, puzzlelevelinfo = 3, invalid = 4 };

  enum class Match3LoggingEvent {
    LevelLoadBegin = 0,
    Move = 1,
    ToolHammer = 2,
    LevelLoaded = 3,
    LevelUnloaded = 4,
    OutOfMoves = 5,
    OutOfMovesX = 6,
    OutOfMovesContinue = 7,
    OutOfHearts = 8,
    OutOfHeartsX = 9,
    OutOfHeartsBuy = 10,
    BuyUniversalBombTool = 11,
    BuyUniversalBombToolX = 12,
    BuyUniversalBombToolContinue = 13,
    BuyColorBombTool = 14,
    BuyColorBombToolX = 15,
    BuyColorBombToolContinue = 16,
    BuySwitchTool = 17,
    BuySwitchToolX = 18,
    BuySwitchToolContinue = 19,
    BuyLollipopTool = 20,
    BuyLollipopToolX = 21,
    BuyLollipopToolContinue = 22,
    Settings = 23,
    SettingsSoundOff = 24,
    SettingsSoundOn = 25,
    SettingsMusicOff = 26,
    SettingsMusicOn = 27,
    VictoryScreen = 28,
    TapToReturnButton = 29,
    NextPuzzleButton = 30,
    LevelPreviewPlay = 31,
    Quit = 32,
    ConfirmQuit = 33,
    ConfirmQuitReturn = 34,
    TutorialShown = 35,
    TutorialActed = 36,
    LevelInfo = 37
  };

  /// (table name, the row's fields).
  using LoggingCallback = std::function<void(const std::string&, const Engine::Json&)>;

  static EventLogger& instance();

  static LoggingTable TableOf(Match3LoggingEvent loggingEvent);

  /// Builds the event's row from the level scene and hands it on, when there is a callback.
  void LogCustomEvent(Match3LoggingEvent loggingEvent, const Scenes::GameScene& gameScene) const;
  /// The same for the level scene that is loaded, if any.
  static void Log(Match3LoggingEvent loggingEvent);

  LoggingCallback loggingCallback;
};

} // namespace Tessellary::Game::Common
