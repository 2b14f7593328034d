// A row of the analytics queue's file, as the queue reads it back before batching and sending it.

#include "engine/core/errors.h"
#include "services/analytics/pending_event.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Quillbrook::Reporting::Logging::PendingEvent;
  try {
    const PendingEvent event = PendingEvent::Deserialize(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)event.NumEvents();
    (void)PendingEvent::Deserialize(event.Serialize());
  } catch (const Engine::Error&) {
  }
  return 0;
}
