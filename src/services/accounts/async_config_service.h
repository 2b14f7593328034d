#pragma once

#include <optional>
#include <string>

namespace Quillbrook::Core::AsyncConfig {

/// Puts the device name and a configuration label into the backend identity, from which every request takes its
/// "X-Device" and "X-Config-Label" headers.
class AsyncConfigService {
public:
  /// Sends the engine's device name and the given label, or none.
  explicit AsyncConfigService(std::optional<std::string> configLabel = std::nullopt);

  void SetDeviceName(std::optional<std::string> value);
  void SetConfigLabel(std::optional<std::string> value);
};

} // namespace Quillbrook::Core::AsyncConfig
