/*
 * Fixes the texts that analytics events carry as compile-time constants, and declares the
 * functions that build the variable texts around them. A caller picks a constant for what happened
 * and passes ids, indexes or an event type to a builder for the matching context or step name. The
 * constants are views of string literals, so they last for the whole run, while the builders
 * return strings that the caller owns.
 */
#pragma once

#include <string>
#include <string_view>

/// The words of the currency-change and funnel-step events: categories, spend types, funnel event types, and the
/// builders of contexts and funnel-step names. A missing part is left empty.
namespace LoggingUtil {

inline constexpr std::string_view SPEND = "spend";
inline constexpr std::string_view REWARD = "reward";
inline constexpr std::string_view STARS_TO_COMPLETE_TASK = "starsToCompleteTask";
inline constexpr std::string_view COINS_FOR_PLUS_5_MOVES = "coinsForPlus5Moves";
inline constexpr std::string_view REWARD_FOR_PUZZLE_WIN = "rewardForPuzzleWin";
inline constexpr std::string_view REWARD_FOR_TASK_COMPLETE = "rewardForTaskComplete";
// The constant says goal but its text says task set, so a search for one does not find the other.
inline constexpr std::string_view REWARD_FOR_GOAL_COMPLETE = "rewardForTaskSetComplete";
inline constexpr std::string_view FREE_LIVES_REFILL = "freeLivesRefill";
inline constexpr std::string_view FREE_LIVES_REFILL_PUZZLE = "freeLivesRefillPuzzle";
inline constexpr std::string_view COINS_FOR_PUZZLE_WIN = "coinsForPuzzleWin";
inline constexpr std::string_view COINS_FOR_REFILL_LIVES = "coinsForRefillLives";
inline constexpr std::string_view LIFE_FOR_PUZZLE_LOSS = "lifeForPuzzleLoss";
inline constexpr std::string_view STARS_FOR_PUZZLE = "starsConsumedForPuzzle";
inline constexpr std::string_view PURCHASED_LIVES = "purchasedLives";
inline constexpr std::string_view START_EVENT_TYPE = "start";
inline constexpr std::string_view COMPLETE_EVENT_TYPE = "complete";
inline constexpr std::string_view REWARD_OFFER_EVENT_TYPE = "reward_offered";
inline constexpr std::string_view REWARD_CLAIM_EVENT_TYPE = "reward_claimed";

/// "puzzle_level_12" for ("puzzle_level", 12).
std::string CreateContextForPuzzles(std::string_view puzzleLevel, int puzzleNumber);
// The set comes first. Both arguments are plain text views, so swapping them still compiles.
std::string CreateContextForTaskComplete(std::string_view currentSet, std::string_view task);
std::string CreateContextForTaskSetComplete(std::string_view taskSetID);
std::string CreateContextForFreeLivesRefill();
std::string CreateContextForCoinLivesRefill();
// The funnel-step builders take the id first and the event type last; the `*_EVENT_TYPE` constants
// above fit that last argument.
std::string CreateFunnelStepEventForTaskSet(std::string_view taskSetID, std::string_view eventType);
std::string CreateFunnelStepEventForTask(std::string_view taskId, std::string_view eventType);
std::string CreateFunnelStepEventForTaskAction(std::string_view taskId, std::string_view actionType, int actionIndex,
                                               std::string_view eventType);
std::string CreateFunnelStepEventForStory(std::string_view storyID, std::string_view eventType);

} // namespace LoggingUtil
