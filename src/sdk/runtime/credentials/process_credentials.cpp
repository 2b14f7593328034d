/*
 * Obtains credentials by running a configured command and reading the JSON it prints. The
 * synchronous and the asynchronous path differ only in how they wait for the process; both hand
 * its result to Read, which checks exit code, document, version and fields in that order. Failures
 * to run the process go through Terminated, so both paths report them alike. Caching and the
 * decision to refresh are left to the base class.
 */
#include "sdk/runtime/credentials/process_credentials.h"

#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

namespace Orvel::Runtime {

ProcessOrvelCredentials::ProcessOrvelCredentials(const std::string& processCredentialInfo) {
  logger = Logger::For<ProcessOrvelCredentials>();
  // The whole command is one argument of the shell, which parses it as the user wrote it.
  command = std::string(Engine::Text::Trim(processCredentialInfo));
  // The base class subtracts this from each new expiry: credentials valid until 12:00 are replaced
  // by the first request after 11:55.
  SetPreemptExpiryTime(std::chrono::minutes(5));
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState> ProcessOrvelCredentials::GenerateNewCredentials() {
  Util::OrvelSDKUtils::ProcessExecutionResult result;
  try {
    // Only the run is inside the try block. Read throws the provider's own exception type, which
    // would otherwise be wrapped a second time.
    result = Util::OrvelSDKUtils::RunProcess(command);
  } catch (...) {
    throw Terminated(std::current_exception());
  }
  return Read(result);
}

Engine::Task<std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>>
ProcessOrvelCredentials::GenerateNewCredentialsAsync() {
  // `shared_from_this` requires that a shared_ptr owns the object.
  return GenerateAsync(std::static_pointer_cast<ProcessOrvelCredentials>(shared_from_this()));
}

// A static coroutine that takes `self` by value, so its frame keeps the object alive while the
// process runs, even if the caller lets go of it.
Engine::Task<std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>>
ProcessOrvelCredentials::GenerateAsync(std::shared_ptr<ProcessOrvelCredentials> self) {
  std::exception_ptr failure;
  Util::OrvelSDKUtils::ProcessExecutionResult result;
  try {
    result = co_await Util::OrvelSDKUtils::RunProcessAsync(self->command).Anywhere();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw self->Terminated(failure);
  co_return self->Read(result);
}

// Returns the exception instead of throwing it, so the `throw` stays visible at the call. The
// original error is kept as the cause.
ProcessOrvelCredentialException ProcessOrvelCredentials::Terminated(std::exception_ptr error) const {
  logger->Debug(error, "Process recorded exception - {0}", Engine::ErrorMessage(error));
  return ProcessOrvelCredentialException("Orvel credential process terminated with " + Engine::ErrorTypeName(error),
                                         error);
}

RefreshingOrvelCredentials::CredentialsRefreshState
ProcessOrvelCredentials::Read(const Util::OrvelSDKUtils::ProcessExecutionResult& result) const {
  try {
    logger->InfoFormat("Process ends with exitcode - {0}", result.ExitCode);
    // Output is not parsed after a failed exit; the command's error text goes into the message
    // instead.
    if (result.ExitCode != 0) {
      const auto message = "Command returned non-zero exit value " + std::to_string(result.ExitCode) +
                           " with the error - " + result.StandardError;
      logger->DebugFormat("Process {0} recorded exception - {1}", "sh", message);
      throw ProcessOrvelCredentialException(message);
    }
    Engine::Json json;
    try {
      json = Engine::ParseJson(result.StandardOutput);
    } catch (...) {
      throw ProcessOrvelCredentialException(
          "The response back from the process credential provider returned back a malformed JSON document.",
          std::current_exception());
    }
    const auto version = json.is_object() ? json.find("Version") : json.end();
    // The order matters: `version` may be dereferenced only once it is known not to be the end
    // iterator. Null and empty text count as missing.
    if (!json.is_object() || version == json.end() || version->is_null() ||
        (version->is_string() && version->get<std::string>().empty())) {
      throw ProcessOrvelCredentialException("Missing required parameter - Version in JSON Payload");
    }
    try {
      // The version may be a number or text, so 1 and "1" both pass, while 2 is reported as
      // unsupported. Text that is no number makes `stoi` throw and is reported as a malformed
      // document.
      const int number = version->is_string() ? std::stoi(version->get<std::string>()) : version->get<int>();
      if (number != 1) {
        throw ProcessOrvelCredentialException("Unsupported credential version: " + std::to_string(number));
      }
      // An absent or null field gives nothing; a field of another type throws and is reported as
      // malformed.
      const auto text = [&](const char* name) -> std::optional<std::string> {
        const auto found = json.find(name);
        if (found == json.end() || found->is_null()) return std::nullopt;
        return found->get<std::string>();
      };
      // Without "Expiration" the latest possible time stands, so these credentials are not
      // refreshed for age.
      auto expiration = Engine::Clock::TimePoint::max();
      if (const auto given = text("Expiration")) {
        const auto parsed = ParseIsoDateTime(*given);
        if (!parsed) throw Engine::FormatError("The expiry '" + *given + "' is not a date.");
        expiration = *parsed;
      }
      return CredentialsRefreshState{ImmutableCredentials(text("AccessKeyId").value_or(""),
                                                          text("SecretAccessKey").value_or(""), text("SessionToken")),
                                     expiration};
    } catch (const ProcessOrvelCredentialException&) {
      // Keeps the specific version message from being replaced by the general one below.
      throw;
    } catch (...) {
      throw ProcessOrvelCredentialException(
          "The response back from the process credential provider returned back a malformed JSON document.",
          std::current_exception());
    }
  } catch (const ProcessOrvelCredentialException&) {
    throw;
  } catch (...) {
    throw Terminated(std::current_exception());
  }
}

} // namespace Orvel::Runtime
