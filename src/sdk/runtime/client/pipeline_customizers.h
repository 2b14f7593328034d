#pragma once

#include "sdk/runtime/client/pipeline.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace Orvel::Runtime {

/// Changes the handler chain of every client that is made after it is registered.
class IRuntimePipelineCustomizer {
public:
  virtual ~IRuntimePipelineCustomizer() = default;
  virtual std::string UniqueName() const = 0;
  virtual void Customize(const std::type_info& clientType, RuntimePipeline& pipeline) = 0;
};

/// The process-wide customizers, applied in the order of their registration. Nothing in the game registers one.
class RuntimePipelineCustomizerRegistry {
public:
  static RuntimePipelineCustomizerRegistry& Instance();

  void Register(std::shared_ptr<IRuntimePipelineCustomizer> customizer);
  void Deregister(const std::shared_ptr<IRuntimePipelineCustomizer>& customizer);
  void Deregister(const std::type_info& customizerType);
  void ApplyCustomizations(const std::type_info& clientType, RuntimePipeline& pipeline);

private:
  std::shared_mutex mutex;
  std::vector<std::shared_ptr<IRuntimePipelineCustomizer>> customizers;
  std::shared_ptr<Logger> log = Logger::For<RuntimePipelineCustomizerRegistry>();
};

} // namespace Orvel::Runtime
