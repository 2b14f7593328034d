// The crash reports waiting in the data folder: a fatal-signal file as the next run reads it back, and a queued
// report's JSON as the report type reads it.

#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "platform/crash/crash_report.h"
#include "platform/crash/fatal_signals.h"
#include "scratch.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto file = Fuzz::Scratch("crash_queue") / "report";
  Engine::Files::Replace(file, bytes);
  try {
    if (const auto report = Platform::Crash::FatalSignals::ReadFile(file)) (void)Engine::WriteJson(report->ToJson());
  } catch (const Engine::Error&) {
  }
  try {
    (void)Engine::WriteJson(Platform::Crash::Report::FromJson(Engine::ParseJson(bytes)).ToJson());
  } catch (const Engine::Error&) {
  }
  return 0;
}
