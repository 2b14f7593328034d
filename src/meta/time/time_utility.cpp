/*
 * Reduces clock times to whole seconds and turns a number of seconds into countdown text, each
 * part padded on its own.
 */
#include "meta/time/time_utility.h"

#include <algorithm>
#include <cmath>

namespace TimeUtility {

int64_t TotalSecondsSinceEpoch(Engine::Clock::TimePoint dateTime) {
  return std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch()).count();
}

std::string FormatTimeInSecondsString(double time) {
  // A span's parts truncate towards zero, so a negative span has negative parts, which read as 0.
  const auto whole = static_cast<int64_t>(std::trunc(time));
  // 3725.9 becomes 3725: hours 1, minutes 62 % 60 = 2, seconds 5, so "01:02:05". 90000 has 25
  // hours, and 25 % 24 leaves "01:00:00".
  const int hours = std::max(static_cast<int>((whole / 3600) % 24), 0);
  const int minutes = std::max(static_cast<int>((whole / 60) % 60), 0);
  const int seconds = std::max(static_cast<int>(whole % 60), 0);
  const std::string rest = PaddedTimeString(minutes) + ":" + PaddedTimeString(seconds);
  return hours > 0 ? PaddedTimeString(hours) + ":" + rest : rest;
}

std::string PaddedTimeString(int timeValue) {
  std::string text = std::to_string(timeValue);
  // The size test also keeps the unsigned 2 - size() from wrapping for longer text.
  return text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
}

} // namespace TimeUtility
