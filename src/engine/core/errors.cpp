/*
 * Looks inside exception pointers through `ErrorAs`, with fixed texts for a null pointer or
 * anything not derived from `std::exception`.
 */
#include "engine/core/errors.h"

#include "engine/core/type_name.h"

namespace Engine {

std::string ErrorMessage(const std::exception_ptr& error) {
  const auto* exception = ErrorAs<std::exception>(error);
  return exception ? exception->what() : "Unknown error.";
}

std::string ErrorTypeName(const std::exception_ptr& error) {
  const auto* exception = ErrorAs<std::exception>(error);
  return exception ? FullTypeName(typeid(*exception)) : "Error";
}

std::exception_ptr InnerError(const std::exception_ptr& error) {
  const auto* ours = ErrorAs<Error>(error);
  return ours ? ours->Inner() : nullptr;
}

std::string DescribeError(const std::exception_ptr& error) {
  std::string text = ErrorTypeName(error) + ": " + ErrorMessage(error);
  // Recurses until an error has no cause, giving "A: x ---> B: y"; only errors derived from
  // `Error` can carry one.
  if (const auto inner = InnerError(error)) text += " ---> " + DescribeError(inner);
  return text;
}

} // namespace Engine
