#include "services/accounts/async_config_service.h"

#include "engine/core/application.h"
#include "sdk/runtime/config/orvel_configs.h"

namespace Quillbrook::Core::AsyncConfig {

AsyncConfigService::AsyncConfigService(std::optional<std::string> configLabel) {
  SetDeviceName(Engine::Application::DeviceName());
  SetConfigLabel(std::move(configLabel));
}

void AsyncConfigService::SetDeviceName(std::optional<std::string> value) {
  Orvel::OrvelConfigs::SetDeviceName(std::move(value));
}

void AsyncConfigService::SetConfigLabel(std::optional<std::string> value) {
  Orvel::OrvelConfigs::SetConfigLabel(std::move(value));
}

} // namespace Quillbrook::Core::AsyncConfig
