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
  SetPreemptExpiryTime(std::chrono::minutes(5));
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState> ProcessOrvelCredentials::GenerateNewCredentials() {
  try {
    const auto result = Util::OrvelSDKUtils::RunProcess(command);
    logger->InfoFormat("Process ends with exitcode - {0}", result.ExitCode);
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
    if (!json.is_object() || version == json.end() || version->is_null() ||
        (version->is_string() && version->get<std::string>().empty())) {
      throw ProcessOrvelCredentialException("Missing required parameter - Version in JSON Payload");
    }
    try {
      const int number = version->is_string() ? std::stoi(version->get<std::string>()) : version->get<int>();
      if (number != 1) {
        throw ProcessOrvelCredentialException("Unsupported credential version: " + std::to_string(number));
      }
      const auto text = [&](const char* name) -> std::optional<std::string> {
        const auto found = json.find(name);
        if (found == json.end() || found->is_null()) return std::nullopt;
        return found->get<std::string>();
      };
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
      throw;
    } catch (...) {
      throw ProcessOrvelCredentialException(
          "The response back from the process credential provider returned back a malformed JSON document.",
          std::current_exception());
    }
  } catch (const ProcessOrvelCredentialException&) {
    throw;
  } catch (...) {
    const auto error = std::current_exception();
    logger->Debug(error, "Process recorded exception - {0}", Engine::ErrorMessage(error));
    throw ProcessOrvelCredentialException("Orvel credential process terminated with " + Engine::ErrorTypeName(error),
                                          error);
  }
}

} // namespace Orvel::Runtime
