/*
 * Keeps the frame clock in one shared state. BeginFrame advances it, and the getters return the
 * same values until the next call.
 */
#include "engine/scene/time.h"

#include <algorithm>

namespace Engine::Time {

namespace {

struct State {
  float delta = 0;
  float unscaledDelta = 0;
  double scaled = 0;
  double real = 0;
  uint64_t frame = 0;
  float scale = 1;
};

State state;

} // namespace

float DeltaTime() {
  return state.delta;
}

float UnscaledDeltaTime() {
  return state.unscaledDelta;
}

double ScaledTime() {
  return state.scaled;
}

double RealTime() {
  return state.real;
}

uint64_t FrameCount() {
  return state.frame;
}

float Scale() {
  return state.scale;
}

void SetScale(float scale) {
  state.scale = std::max(scale, 0.0f);
}

void BeginFrame(float unscaledSeconds) {
  state.unscaledDelta = std::max(unscaledSeconds, 0.0f);
  // With a step of 0.02 seconds and a scale of 0.5, real time grows by 0.02 and scaled time by
  // 0.01.
  state.delta = state.unscaledDelta * state.scale;
  state.real += state.unscaledDelta;
  state.scaled += state.delta;
  ++state.frame;
}

void Reset() {
  state = {};
}

} // namespace Engine::Time
