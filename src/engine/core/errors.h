#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Engine {

/// The base of our own errors: a message, and the error that caused it, if any.
class Error : public std::runtime_error {
public:
  explicit Error(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), inner(std::move(inner)) {}

  const std::exception_ptr& Inner() const { return inner; }

private:
  std::exception_ptr inner;
};

/// An empty `Ref` was used.
struct NullReference : Error {
  using Error::Error;
};

/// The call is not allowed in the present state.
struct InvalidOperation : Error {
  using Error::Error;
};

/// The caller passed something unusable.
struct ArgumentError : Error {
  using Error::Error;
};

/// Text or bytes do not have the expected form.
struct FormatError : Error {
  using Error::Error;
};

/// A file or stream could not be read or written.
struct IoError : Error {
  using Error::Error;
};

/// A wait ran out of time.
struct TimeoutError : Error {
  using Error::Error;
};

/// Something was used after it had been disposed of.
struct Disposed : Error {
  using Error::Error;
};

/// The work was called off. Unlike other errors, this one is not logged when it ends a task that nobody awaits.
struct Cancelled : Error {
  explicit Cancelled(const std::string& message = "The operation was cancelled.", std::exception_ptr inner = nullptr)
      : Error(message, std::move(inner)) {}
};

/// The error as an `E`, or null if it is something else. The pointer is good for as long as `error` is.
template <class E>
const E* ErrorAs(const std::exception_ptr& error) {
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const E& match) {
    return &match;
  } catch (...) {
    return nullptr;
  }
}

std::string ErrorMessage(const std::exception_ptr& error);

/// The error's full, dotted type name.
std::string ErrorTypeName(const std::exception_ptr& error);

/// The error that caused this one, or null.
std::exception_ptr InnerError(const std::exception_ptr& error);

/// "Type: message", followed by the same for each cause.
std::string DescribeError(const std::exception_ptr& error);

} // namespace Engine
