/*
 * Sorts each event into a telemetry table by its number, fills a row with the fields of that
 * table, and passes both to the host's callback. The static entry point finds the level scene that
 * supplies the values.
 */
#include "match3/session/event_logger.h"

#include "engine/core/enum_names.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "match3/level/game_scene.h"

namespace Tessellary::Game::Common {

namespace {

// Starts from an explicit object, so that an empty map still gives an object.
Engine::Json ToObject(const std::map<std::string, int>& values) {
  Engine::Json object = Engine::Json::object();
  for (const auto& [key, value] : values)
    object[key] = value;
  return object;
}

} // namespace

EventLogger& EventLogger::instance() {
  static EventLogger logger;
  return logger;
}

// Works on the enum's numbers, so renumbering events moves them between tables. 0 is a start, 1
// and 2 are actions, 3 to 34 are interface events and 37 is level information; 35 and 36 fall
// through to `invalid`.
EventLogger::LoggingTable EventLogger::TableOf(Match3LoggingEvent loggingEvent) {
  const int value = static_cast<int>(loggingEvent);
  if (value <= 0) return LoggingTable::puzzlestarts;
  if (value <= 2) return LoggingTable::puzzleactions;
  if (value <= 34) return LoggingTable::puzzleuievents;
  if (value == 37) return LoggingTable::puzzlelevelinfo;
  return LoggingTable::invalid;
}

void EventLogger::LogCustomEvent(Match3LoggingEvent loggingEvent, const Scenes::GameScene& gameScene) const {
  if (!loggingCallback) return;
  const std::string name = Engine::EnumName(loggingEvent);
  const LoggingTable table = TableOf(loggingEvent);
  Engine::Json row = Engine::Json::object();
  row["level"] = gameScene.GetLoadedLevel();
  switch (table) {
  case LoggingTable::puzzlestarts: break;
  case LoggingTable::puzzleactions:
    row["action"] = name;
    row["moves_remaining_before_action"] = gameScene.GetMovesRemaining();
    // The goals go in as JSON text inside one string field, not as a nested object.
    row["goals_remaining_at_time_of_action"] = ToObject(gameScene.GetGoalsRemaining()).dump();
    break;
  case LoggingTable::puzzleuievents: row["event"] = name; break;
  case LoggingTable::puzzlelevelinfo:
    row["moves"] = gameScene.level.limit;
    row["goals"] = ToObject(gameScene.GetGoalsForLoadedLevel()).dump();
    break;
  case LoggingTable::invalid:
    Engine::Log::Info("The event " + name + " has not yet been explicitly handled. Please handle it");
    // Returns before the callback, so the host receives no row for such an event.
    return;
  }
  loggingCallback(Engine::EnumName(table), row);
}

void EventLogger::Log(Match3LoggingEvent loggingEvent) {
  if (const auto* scene = Engine::FindComponent<Scenes::GameScene>()) instance().LogCustomEvent(loggingEvent, *scene);
}

} // namespace Tessellary::Game::Common
