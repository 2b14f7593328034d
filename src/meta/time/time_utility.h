#pragma once

#include "engine/core/clock.h"

#include <cstdint>
#include <string>

/// Time helpers: seconds since the Unix epoch and the countdown text.
namespace TimeUtility {

int64_t TotalSecondsSinceEpoch(Engine::Clock::TimePoint dateTime);

/// "mm:ss", or "hh:mm:ss" from one hour up; days are dropped and negative parts read as 0.
std::string FormatTimeInSecondsString(double time);

/// At least two digits, padded with '0'.
std::string PaddedTimeString(int timeValue);

} // namespace TimeUtility
