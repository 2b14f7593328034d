/*
 * Keeps a process-wide list of customizers and runs it, in order, over a client's chain as the
 * last step of `OrvelServiceClient::Initialize`. Changes to the list take the mutex exclusively
 * and applying takes it shared, so several clients can be built at once.
 */
#include "sdk/runtime/client/pipeline_customizers.h"

namespace Orvel::Runtime {

RuntimePipelineCustomizerRegistry& RuntimePipelineCustomizerRegistry::Instance() {
  // Allocated once and never deleted, so it can still be used while other statics are being
  // destroyed.
  static auto& registry = *new RuntimePipelineCustomizerRegistry;
  return registry;
}

void RuntimePipelineCustomizerRegistry::Register(std::shared_ptr<IRuntimePipelineCustomizer> customizer) {
  const std::unique_lock lock(mutex);
  const auto name = customizer->UniqueName();
  if (std::ranges::any_of(customizers, [&](const auto& known) { return known->UniqueName() == name; })) {
    log->InfoFormat("Skipping registration because runtime pipeline customizer {0} already registered", name);
    return;
  }
  log->InfoFormat("Registering runtime pipeline customizer {0}", name);
  customizers.push_back(std::move(customizer));
}

void RuntimePipelineCustomizerRegistry::Deregister(const std::shared_ptr<IRuntimePipelineCustomizer>& customizer) {
  const std::unique_lock lock(mutex);
  std::erase(customizers, customizer);
}

void RuntimePipelineCustomizerRegistry::Deregister(const std::type_info& customizerType) {
  const std::unique_lock lock(mutex);
  std::erase_if(customizers, [&](const auto& known) {
    // `typeid` on a reference to a polymorphic object gives its dynamic type, so an object of a
    // derived class does not match.
    const IRuntimePipelineCustomizer& customizer = *known;
    return typeid(customizer) == customizerType;
  });
}

void RuntimePipelineCustomizerRegistry::ApplyCustomizations(const std::type_info& clientType,
                                                            RuntimePipeline& pipeline) {
  const std::shared_lock lock(mutex);
  // `Customize` runs under the shared lock, so it must not call `Register` or `Deregister`, which
  // wait for the exclusive one.
  for (const auto& customizer : customizers) {
    log->InfoFormat("Applying runtime pipeline customization {0}", customizer->UniqueName());
    customizer->Customize(clientType, pipeline);
  }
}

} // namespace Orvel::Runtime
