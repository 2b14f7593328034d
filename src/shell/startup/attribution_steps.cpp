/*
 * Both steps hang a new object under the service locator's object, add a manager component to it,
 * initialise it and store its address in the locator. The second step first builds what its
 * manager needs: the persistence, then a config copied from the scene's settings, then the
 * provider over both. They use AppInterface::Instance(), so ConfigStep has to create the locator
 * first.
 */
#include "shell/startup/attribution_steps.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "services/attribution/attribution_managers.h"
#include "shell/app_interface.h"

using namespace Quillbrook::Util::AdsIOS::SkAdNetwork;

void ATTSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  auto& app = AppInterface::Instance();
  const auto object =
      Engine::CreateObject("Quillbrook.Util.AdsIOS.AppTrackingTransparency.ATTManager", &app.GetObject());
  auto& manager = object->AddComponent<ATTManager>();
  app.ATTManager = &manager;
  manager.Initialize([](ATTStatus status) { Engine::Log::Info("ATT authorization status changed to: {0}", status); });
}

void SKAdNetworkSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  auto& app = AppInterface::Instance();
  const auto object = Engine::CreateObject("Quillbrook.Util.AdsIOS.SkAdNetwork.SKAdNetworkManager", &app.GetObject());
  auto persistence = std::make_shared<SKAdNetworkPersistenceManager>();
  persistence->Initialize();
  // Stays null when the scene gives no settings; the provider is then built with a null config.
  std::shared_ptr<RetentionRevenueConversionValueConfig> config;
  if (SKAdNetworkConfig) {
    config = std::make_shared<RetentionRevenueConversionValueConfig>();
    config->TotalHoursToTrack = SKAdNetworkConfig->TotalHoursToTrack;
    config->RetentionWindowHours = SKAdNetworkConfig->RetentionWindowHours;
    config->RevenueWindowHours = SKAdNetworkConfig->RevenueWindowHours;
    // Clearing first leaves just the scene's buckets, in the scene's order.
    config->RevenueBuckets.clear();
    for (const auto& bucket : SKAdNetworkConfig->RevenueBuckets) {
      // Each bound is passed as value, ignored, inclusive: a default bucket becomes {0, false,
      // true} and {0, true, false}.
      config->RevenueBuckets.push_back(
          {{bucket.Min, bucket.MinIgnored, bucket.MinInclusive}, {bucket.Max, bucket.MaxIgnored, bucket.MaxInclusive}});
    }
  }
  auto provider = std::make_shared<RetentionRevenueConversionValueProvider>(persistence, config);
  auto& manager = object->AddComponent<SKAdNetworkManager>();
  manager.Initialize(provider);
  app.SKAdNetworkManager = &manager;
}
