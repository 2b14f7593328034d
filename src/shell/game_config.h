#pragma once

#include "engine/scene/type.h"

#include <memory>
#include <string>
#include <string_view>

/// The configuration asset: development or production, with the backend's identity and the store's settings.
/// Content: "Config/<Name>", an object of the fields below.
class GameConfig {
public:
  static void Describe(Engine::Fields<GameConfig>& fields) {
    fields.Field("_isProduction", &GameConfig::_isProduction)
        .Field("_useCrossDeviceIdentifiers", &GameConfig::_useCrossDeviceIdentifiers)
        .Field("_testMenusEnabled", &GameConfig::_testMenusEnabled)
        .Field("SupportEmail", &GameConfig::SupportEmail)
        .Field("OrvelAppId", &GameConfig::OrvelAppId)
        .Field("OrvelServerVersion", &GameConfig::OrvelServerVersion)
        .Field("QWModuleVersion", &GameConfig::QWModuleVersion)
        .Field("QWDebugPort", &GameConfig::QWDebugPort)
        .Field("QWWaitDebugger", &GameConfig::QWWaitDebugger)
        .Field("_testingDisabled", &GameConfig::_testingDisabled);
  }

  /// The configuration of a content key, or null if there is none. Throws `FormatError` naming the place.
  static std::shared_ptr<const GameConfig> Load(std::string_view key);

  bool IsProduction() const { return _isProduction; }
  bool UseCrossDeviceIdentifiers() const { return _useCrossDeviceIdentifiers; }
  bool AreTestMenusEnabled() const { return _testMenusEnabled && !_testingDisabled; }
  void ToggleEnableTestMenu() const { _testingDisabled = !_testingDisabled; }

  bool _isProduction = false;
  bool _useCrossDeviceIdentifiers = false;
  bool _testMenusEnabled = false;
  std::string SupportEmail;
  std::string OrvelAppId;
  std::string OrvelServerVersion;
  std::string QWModuleVersion;
  int QWDebugPort = -1;
  bool QWWaitDebugger = false;
  mutable bool _testingDisabled = false;
};
