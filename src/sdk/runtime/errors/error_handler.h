#pragma once

#include "sdk/runtime/client/pipeline.h"

namespace Orvel::Runtime {

/// Turns an HTTP error answer into the service's typed exception; other failures pass unchanged.
class ErrorHandler : public PipelineHandler {
public:
  Engine::Task<> InvokeAsync(std::shared_ptr<ExecutionContext> context) override;

private:
  /// Whether the caught failure is to be rethrown; throws the service exception for an HTTP error answer.
  bool ProcessException(ExecutionContext& context, const std::exception_ptr& failure);
  bool HandleHttpErrorResponse(ExecutionContext& context, const HttpErrorResponseException& error,
                               const std::exception_ptr& failure);
};

} // namespace Orvel::Runtime
