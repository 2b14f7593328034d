#pragma once

#include <memory>
#include <optional>
#include <string>

/// What the device tells about itself beyond the engine's own facts: its identifiers for advertising and analytics.
namespace Platform::Device {

/// What the system's advertising service says of this device.
struct AdvertisingInfo {
  std::string id;
  bool limitAdTracking = false;
};

/// The identifiers that the operating system hands out. Either may be absent; a failure of the system's service
/// throws an `Engine::Error` whose message is the service's own.
class Identifiers {
public:
  virtual ~Identifiers() = default;
  virtual std::optional<AdvertisingInfo> Advertising() = 0;
  /// The id that the operating system gives this app on this device.
  virtual std::optional<std::string> SystemId() = 0;
};

/// The identifiers in use. On the desktop there is no advertising service and no system id, and asking is no error.
std::shared_ptr<Identifiers> CurrentIdentifiers();

/// Puts other identifiers in place, for tests; null brings back the device's own.
void UseIdentifiers(std::shared_ptr<Identifiers> identifiers);

/// A random value made at the first use after an install and kept in the data folder, so that it lasts until the
/// game's data is removed.
std::string UniqueIdentifier();

} // namespace Platform::Device
