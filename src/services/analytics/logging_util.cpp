/*
 * Builds the context and funnel-step texts for analytics events by joining the given parts with
 * underscores, unchanged and unchecked. Funnel steps begin with a fixed word for their kind, while
 * contexts have no such prefix.
 */
#include "services/analytics/logging_util.h"

#include "engine/core/format.h"

namespace LoggingUtil {

// Level "forest" and number 12 give "forest_12".
std::string CreateContextForPuzzles(std::string_view puzzleLevel, int puzzleNumber) {
  return Engine::Format("{0}_{1}", puzzleLevel, puzzleNumber);
}

std::string CreateContextForTaskComplete(std::string_view currentSet, std::string_view task) {
  return Engine::Format("{0}_{1}", currentSet, task);
}

// A set's context is its bare id, without the task that the context of a single task appends.
std::string CreateContextForTaskSetComplete(std::string_view taskSetID) {
  return std::string(taskSetID);
}

std::string CreateContextForFreeLivesRefill() {
  return "freeLivesRefill";
}

std::string CreateContextForCoinLivesRefill() {
  return "coinLivesRefill";
}

std::string CreateFunnelStepEventForTaskSet(std::string_view taskSetID, std::string_view eventType) {
  return Engine::Format("taskSet_{0}_{1}", taskSetID, eventType);
}

std::string CreateFunnelStepEventForTask(std::string_view taskId, std::string_view eventType) {
  return Engine::Format("task_{0}_{1}", taskId, eventType);
}

// Task "t1", action "move", index 0 and event "start" give "task_t1_move_0_start".
std::string CreateFunnelStepEventForTaskAction(std::string_view taskId, std::string_view actionType, int actionIndex,
                                               std::string_view eventType) {
  return Engine::Format("task_{0}_{1}_{2}_{3}", taskId, actionType, actionIndex, eventType);
}

// The prefix is "dialogue", not "story"; whatever looks these steps up by name has to use that
// word.
std::string CreateFunnelStepEventForStory(std::string_view storyID, std::string_view eventType) {
  return Engine::Format("dialogue_{0}_{1}", storyID, eventType);
}

} // namespace LoggingUtil
