// The file of pending notifications. What it decodes must survive being written again unchanged.

#include "platform/notifications/notifications_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Input that does not decode is passed over. There is no catch here, so an exception from decoding
// or encoding ends the run as a failure too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Platform::Notifications;
  const auto decoded = NotificationsFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!decoded) return 0;
  const auto again = NotificationsFile::Decode(NotificationsFile::Encode(*decoded));
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
  };
  // The sizes are compared first because the loop below indexes both lists by the first one's
  // size. A mismatch aborts, which the fuzzer reports as a crash.
  if (!again || again->size() != decoded->size()) fail("The notifications read differently once written again.");
  for (size_t i = 0; i < decoded->size(); ++i)
    if (!((*again)[i].Notification == (*decoded)[i].Notification)) fail("A notification changed once written again.");
  return 0;
}
