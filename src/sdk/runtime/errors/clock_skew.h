#pragma once

#include "engine/core/clock.h"

#include <chrono>
#include <optional>
#include <string>

namespace Orvel::Runtime {

/// The corrections of the local clock that error answers taught, per endpoint, and the one set by hand.
/// An endpoint is the same whether or not its URL ends in "/". Safe on any thread.
namespace CorrectClockSkew {

std::optional<std::chrono::milliseconds> GlobalClockCorrection();
void SetGlobalClockCorrection(std::optional<std::chrono::milliseconds> value);

std::chrono::milliseconds GetClockCorrectionForEndpoint(const std::string& endpoint);
/// The time source of `OrvelConfigs` plus the manual correction, else the endpoint's.
Engine::Clock::TimePoint GetCorrectedUtcNowForEndpoint(const std::string& endpoint);
/// Also stored as `OrvelConfigs::ClockOffset`.
void SetClockCorrectionForEndpoint(const std::string& endpoint, std::chrono::milliseconds correction);

/// Forgets every correction.
void Reset();

} // namespace CorrectClockSkew

} // namespace Orvel::Runtime
