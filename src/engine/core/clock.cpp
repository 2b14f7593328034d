/*
 * Answers every question about the time from the system clocks or, once `UseManual` has run, from
 * two atomic counters that only `UseManual` and `Advance` change. Formatting and the local offset
 * work on the time passed in, so they behave alike in both modes.
 */
#include "engine/core/clock.h"

#include <atomic>
#include <ctime>

namespace Engine::Clock {

namespace {

constinit std::atomic<bool> manual = false;
constinit std::atomic<Duration::rep> manualWall = 0;
constinit std::atomic<Duration::rep> manualSteady = 0;

std::tm BreakDown(TimePoint time, std::tm* (*convert)(const std::time_t*, std::tm*)) {
  // Floor, not truncation, so that times before 1970 fall in the right second: -0.5 s becomes -1,
  // not 0.
  const std::time_t seconds = std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
  std::tm parts{};
  convert(&seconds, &parts);
  return parts;
}

std::string WriteTime(const std::tm& parts, const char* pattern) {
  char text[128];
  return {text, std::strftime(text, sizeof text, pattern, &parts)};
}

} // namespace

TimePoint Now() {
  return manual ? TimePoint(Duration(manualWall)) : std::chrono::system_clock::now();
}

SteadyPoint Steady() {
  return manual ? SteadyPoint(Duration(manualSteady)) : std::chrono::steady_clock::now();
}

void UseManual(TimePoint now) {
  // Read before the switch, so that steady time goes on from its present value instead of jumping
  // back.
  manualSteady = Steady().time_since_epoch().count();
  manualWall = now.time_since_epoch().count();
  manual = true;
}

bool IsManual() {
  return manual;
}

void Advance(Duration amount) {
  manualWall += amount.count();
  manualSteady += amount.count();
  Advanced()();
}

Event<>& Advanced() {
  static auto& event = *new Event<>;
  return event;
}

std::string FormatLocal(TimePoint time, const char* pattern) {
  return WriteTime(BreakDown(time, localtime_r), pattern);
}

std::string FormatUtc(TimePoint time, const char* pattern) {
  return WriteTime(BreakDown(time, gmtime_r), pattern);
}

std::chrono::seconds LocalOffset(TimePoint time) {
  return std::chrono::seconds(BreakDown(time, localtime_r).tm_gmtoff);
}

} // namespace Engine::Clock
