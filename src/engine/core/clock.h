#pragma once

#include "engine/core/event.h"

#include <chrono>
#include <string>

/// Wall time and steady time. Everything reads them here, so that a test can take them over. Safe on any thread.
namespace Engine::Clock {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::system_clock::time_point;
using SteadyPoint = std::chrono::steady_clock::time_point;

TimePoint Now();

/// Never jumps or runs backwards: for measuring and for time-outs.
SteadyPoint Steady();

/// From here on the wall time starts at `now`, and both times stand still except in `Advance`.
void UseManual(TimePoint now);
bool IsManual();
void Advance(Duration amount);

/// Raised by `Advance`, on its thread.
Event<>& Advanced();

/// Writes a time after a `strftime` pattern such as "%Y-%m-%d %H:%M:%S".
std::string FormatLocal(TimePoint time, const char* pattern);
std::string FormatUtc(TimePoint time, const char* pattern);

/// How far local time is ahead of UTC at that moment.
std::chrono::seconds LocalOffset(TimePoint time);

} // namespace Engine::Clock
