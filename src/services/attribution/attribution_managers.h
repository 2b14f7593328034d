#pragma once

#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "services/attribution/conversion_value.h"

#include <functional>
#include <memory>

enum class ATTStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

/// Asks the player for permission to track, where the platform wants that. This platform does not: tracking is
/// always allowed and the callback is never called.
class ATTManager : public Engine::Component {
public:
  static void Describe(Engine::Type<ATTManager>&) {}

  static constexpr int EffectiveMajorIOSVersion = 14;
  static constexpr int EffectiveMinorIOSVersion = 5;

  void Initialize(std::function<void(ATTStatus)> onAuthorizationStatusChange) { (void)onAuthorizationStatusChange; }
  void RequestAuthorization() {}
  bool CanTrack() const { return true; }
  ATTStatus GetAuthorizationStatus() const { return ATTStatus::Authorized; }

  // What the platforms with tracking authorization keep; nothing reads them here.
  std::function<void(ATTStatus)> _onAuthorizationStatusChange;
  bool _wasAuthorizationStatusRegistered = false;
  bool _isInitialized = false;
};

/// Hands conversion values to the system's attribution, where the platform has it; this platform does not.
class SKAdNetworkManager : public Engine::Component {
public:
  static void Describe(Engine::Type<SKAdNetworkManager>&) {}

  static constexpr int MaxConversionValue = 63;
  static constexpr int ResendSlidingWindowHours = 24;
  static constexpr int ResendSlidingWindowSeconds = ResendSlidingWindowHours * 3600;
  static constexpr const char* LastConversionValueSentTimeKey = "SKAdNetworkLastConversionValueSentTime";

  void Initialize(std::shared_ptr<Quillbrook::Util::AdsIOS::SkAdNetwork::IConversionValueProvider> provider) {
    ConversionValueProvider = std::move(provider);
  }

  std::shared_ptr<Quillbrook::Util::AdsIOS::SkAdNetwork::IConversionValueProvider> ConversionValueProvider;

  // What the platforms with network attribution keep; nothing reads them here.
  bool _isInitialized = false;
  double _secondsUntilResendWindowCloses = 0;
};

/// The system's attribution calls; none exist on this platform.
struct QBSKAdNetworkBinding {
  static void RegisterAppForNetworkAttribution() {}
  static void UpdateConversionValue(int conversionValue) { (void)conversionValue; }
};
