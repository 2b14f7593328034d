#pragma once

#include "engine/async/task.h"
#include "engine/core/clock.h"

#include <stop_token>

namespace Engine {

/// Done after this much time on the `Clock`, whatever the time scale, or cancelled when a stop is requested. It holds
/// no thread and needs no frames.
Task<> Delay(Clock::Duration duration, std::stop_token stop = {});

/// Drops every delay that is still waiting, and with them the tasks that wait.
void DropDelays();

} // namespace Engine
