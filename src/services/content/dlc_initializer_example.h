#pragma once

#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "services/content/dlc_config.h"

#include <memory>
#include <string>

namespace Quillbrook::DLC {
class IDLCManager;
}

namespace Quillbrook::DLC::Example {

/// A sample that sets up downloadable content by itself, for a scene that wants to try a configuration. The game
/// does not use it.
class DLCInitializerExample : public Engine::Component {
public:
  enum class ConfigurationType { Local = 0, RemoteHost = 1, CloudContentDelivery = 2, Embedded = 3 };

  static void Describe(Engine::Type<DLCInitializerExample>& type) {
    type.Field("_configType", &DLCInitializerExample::_configType)
        .Field("_initializeOnStart", &DLCInitializerExample::_initializeOnStart)
        .Field("_customURL", &DLCInitializerExample::_customURL)
        .Field("_cloudContentDeliveryInfo", &DLCInitializerExample::_cloudContentDeliveryInfo)
        .Operation("InitializeDLC", &DLCInitializerExample::InitializeDLC);
  }

  void InitializeDLC();

  ConfigurationType _configType = ConfigurationType::Local;
  bool _initializeOnStart = false;
  std::string _customURL;
  Config::CloudContentDLCConfigInfo _cloudContentDeliveryInfo;

private:
  void OnStart() override {
    if (_initializeOnStart) InitializeDLC();
  }

  std::shared_ptr<IDLCManager> _manager;
};

} // namespace Quillbrook::DLC::Example
