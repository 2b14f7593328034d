/*
 * Accepts crash reports posted without a session and stores them twice. A request passes the key
 * check, then the shape check, then becomes a table row and last a line in a file beside the
 * events file. A refused report leaves neither, and a failing database statement throws before the
 * file is opened.
 */
#include "routes.h"

#include <fstream>
#include <mutex>

namespace Backend {

namespace {

// Any 32 hexadecimal digits pass, in either case. The cast is needed because `isxdigit` is
// undefined for a negative `char`.
bool IsProjectKey(const std::string& key) {
  return key.size() == 32 &&
         std::ranges::all_of(key, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

/// A report of the crash-report service: kept as a row and as one line of "crash_reports.jsonl", for a developer to
/// read. The project's key is the only check: reports come before any login.
Engine::Json ReceiveReport(Context& context, Call& call) {
  const auto key = Text(call, "apiKey", true);
  if (!IsProjectKey(*key)) throw ServiceError(401, "UnauthorizedException", "The API key names no project.");
  const auto report = call.body.find("report");
  if (report == call.body.end() || !report->is_object()) {
    throw ServiceError(400, "BadRequestException", "\"report\" is to be an object.");
  }
  std::string errorClass, message;
  // Only the first error fills the two columns. A report without errors is still stored, with both
  // texts empty.
  if (const auto errors = report->find("errors"); errors != report->end() && errors->is_array() && !errors->empty()) {
    const auto& first = errors->front();
    if (first.is_object()) {
      errorClass = first.value("errorClass", std::string());
      message = first.value("message", std::string());
    }
  }
  const auto received = UtcText();
  const auto body = Engine::WriteJson(*report);
  context.database.Execute("CREATE TABLE IF NOT EXISTS crash_reports (id INTEGER PRIMARY KEY, received TEXT, "
                           "api_key TEXT, error_class TEXT, message TEXT, body TEXT)");
  context.database.Execute(
      "INSERT INTO crash_reports (received, api_key, error_class, message, body) VALUES (?, ?, ?, ?, ?)",
      {received, *key, errorClass, message, body});
  // Shared by all calls, so that lines written at the same time do not mix.
  static std::mutex fileMutex;
  const std::lock_guard lock(fileMutex);
  std::ofstream file(context.events.parent_path() / "crash_reports.jsonl", std::ios::app);
  file << Engine::WriteJson({{"received", received}, {"report", *report}}) << "\n";
  return Engine::Json::object();
}

} // namespace

std::vector<Route> CrashRoutes() {
  return {{"POST", "/crash/reports", false, ReceiveReport}};
}

} // namespace Backend
