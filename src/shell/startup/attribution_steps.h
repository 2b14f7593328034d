/*
 * Declares the two attribution steps and the settings that the second one reads from the scene.
 * The settings structs are plain data with their defaults in the member initialisers.
 * SKAdNetworkSetupStep copies them into the provider's own config type when it runs, so later
 * changes to them have no effect on the provider.
 */
#pragma once

#include "services/attribution/conversion_value.h"
#include "shell/startup/immediate_startup_step.h"

#include <memory>

/// Creates the tracking-authorization component under the service locator's object.
class ATTSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<ATTSetupStep>& type) { type.Extends<ImmediateStartupStep>(); }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;
};

/// The conversion-value settings, as the scene gives them.
struct RevenueBucketSettings {
  // The registered names are strings of their own: renaming a member does not rename its field.
  static void Describe(Engine::Fields<RevenueBucketSettings>& fields) {
    fields.Field("Min", &RevenueBucketSettings::Min)
        .Field("MinIgnored", &RevenueBucketSettings::MinIgnored)
        .Field("MinInclusive", &RevenueBucketSettings::MinInclusive)
        .Field("Max", &RevenueBucketSettings::Max)
        .Field("MaxIgnored", &RevenueBucketSettings::MaxIgnored)
        .Field("MaxInclusive", &RevenueBucketSettings::MaxInclusive);
  }
  // By default the lower bound is 0, in use and inclusive, while the upper bound is flagged as
  // ignored, so its 0 is not meant as a limit.
  int Min = 0;
  bool MinIgnored = false;
  bool MinInclusive = true;
  int Max = 0;
  bool MaxIgnored = true;
  bool MaxInclusive = false;
};

// A field added here also needs an entry in Describe and a line in
// SKAdNetworkSetupStep::StartupExecution, which copies field by field.
struct ConversionValueSettings {
  static void Describe(Engine::Fields<ConversionValueSettings>& fields) {
    fields.Field("TotalHoursToTrack", &ConversionValueSettings::TotalHoursToTrack)
        .Field("RetentionWindowHours", &ConversionValueSettings::RetentionWindowHours)
        .Field("RevenueWindowHours", &ConversionValueSettings::RevenueWindowHours)
        .Field("RevenueBuckets", &ConversionValueSettings::RevenueBuckets);
  }
  float TotalHoursToTrack = 48;
  float RetentionWindowHours = 2;
  float RevenueWindowHours = 12;
  // Starts with one default bucket, not with none. A list that the scene leaves empty is copied as
  // empty.
  std::vector<RevenueBucketSettings> RevenueBuckets = {RevenueBucketSettings{}};
};

/// Sets up the conversion-value provider over the attribution preferences, and the component that would hand its
/// values on.
class SKAdNetworkSetupStep : public ImmediateStartupStep {
public:
  static void Describe(Engine::Type<SKAdNetworkSetupStep>& type) {
    type.Extends<ImmediateStartupStep>().Field("SKAdNetworkConfig", &SKAdNetworkSetupStep::SKAdNetworkConfig);
  }

  void StartupExecution(Quillbrook::Util::ExecutionStepQueue& executionStepQueue,
                        const Quillbrook::Util::Metadata& metadata) override;

  /// May be missing: the defaults are used then.
  std::optional<ConversionValueSettings> SKAdNetworkConfig;
};
