#pragma once

#include <cstdint>

/// The game's time, as the loop advances it. Scaled time runs at `Scale` times the frame time; real time does not.
/// Main thread only.
namespace Engine::Time {

/// Seconds of the frame that is running, scaled and not.
float DeltaTime();
float UnscaledDeltaTime();

/// Seconds since the loop started, scaled and not.
double ScaledTime();
double RealTime();

/// The number of the frame that is running; the first is 1.
uint64_t FrameCount();

float Scale();
/// 0 stops scaled time: routines that wait in it, tweens and fixed steps stand still.
void SetScale(float scale);

inline constexpr float fixedDeltaTime = 0.02f;

/// Called by the loop at the start of each frame.
void BeginFrame(float unscaledSeconds);

/// Back to the start, for a new run in the same process.
void Reset();

} // namespace Engine::Time
