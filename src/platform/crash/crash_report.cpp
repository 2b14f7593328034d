/*
 * Turns a report into JSON and back. The two directions share key names and the two name tables,
 * so a key renamed in one must be renamed in the other. Writing is direct, while reading goes
 * through small helpers that put an empty text, an empty map or a fallback value in place of what
 * is missing or of the wrong kind, since a stored text may be incomplete.
 */
#include "platform/crash/crash_report.h"

#include <array>

namespace Platform::Crash {

namespace {

// Indexed by the enum's value, so the order must follow BreadcrumbType: Navigation is 3 and gives
// "navigation". A new enumerator needs its name at the same position, or ToJson would read a wrong
// entry or past the end.
constexpr std::array breadcrumbTypeNames = {"error",   "log",     "manual", "navigation",
                                            "process", "request", "state",  "user"};
constexpr std::array severityNames = {"error", "warning", "info"};

std::string TextOf(const Engine::Json& json, const char* key) {
  const auto found = json.find(key);
  return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The position of the matching name becomes the enum value: "warning" is at 1 in severityNames,
// which is Severity::Warning. An unknown, missing or non-text value gives the fallback.
template <class Enum, size_t N>
Enum ParseName(const Engine::Json& json, const char* key, const std::array<const char*, N>& names, Enum fallback) {
  const std::string text = TextOf(json, key);
  for (size_t i = 0; i < N; ++i) {
    if (text == names[i]) return static_cast<Enum>(i);
  }
  return fallback;
}

std::map<std::string, std::string> TextMap(const Engine::Json& json) {
  std::map<std::string, std::string> values;
  if (!json.is_object()) return values;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) values[key] = value.get<std::string>();
  }
  return values;
}

} // namespace

void Report::AddMetadata(const std::string& section, const std::map<std::string, std::string>& values) {
  // Indexing creates a missing section as null, and the next line turns that, or any value that is
  // not an object, into an empty object before keys are set. A key that is already there takes the
  // new value.
  auto& target = metadata[section];
  if (!target.is_object()) target = Engine::Json::object();
  for (const auto& [key, value] : values)
    target[key] = value;
}

Engine::Json Report::ToJson() const {
  Engine::Json json = Engine::Json::object();
  Engine::Json errorList = Engine::Json::array();
  for (const ErrorEvent& error : errors) {
    errorList.push_back(
        {{"errorClass", error.errorClass}, {"message", error.message}, {"stacktrace", error.stacktrace}});
  }
  json["errors"] = std::move(errorList);
  json["context"] = context;
  json["severity"] = severityNames[static_cast<size_t>(severity)];
  json["unhandled"] = unhandled;
  json["user"] = {{"id", userId}};
  json["app"] = {{"version", appVersion}, {"releaseStage", releaseStage}};
  json["device"] = {{"name", deviceName}, {"osVersion", osVersion}};
  json["runtime"] = runtime;
  json["session"] = {{"id", sessionId}};
  json["time"] = time;
  json["metadata"] = metadata;
  Engine::Json crumbs = Engine::Json::array();
  for (const Breadcrumb& crumb : breadcrumbs) {
    crumbs.push_back({{"message", crumb.message},
                      {"type", breadcrumbTypeNames[static_cast<size_t>(crumb.type)]},
                      {"metadata", crumb.metadata},
                      {"timestamp", crumb.timestamp}});
  }
  json["breadcrumbs"] = std::move(crumbs);
  return json;
}

// Reads leniently: entries of the wrong kind are skipped one by one, so a bad frame costs that
// frame and not its error.
Report Report::FromJson(const Engine::Json& json) {
  Report report;
  if (!json.is_object()) return report;
  for (const Engine::Json& error : json.value("errors", Engine::Json::array())) {
    if (!error.is_object()) continue;
    ErrorEvent event{TextOf(error, "errorClass"), TextOf(error, "message"), {}};
    for (const Engine::Json& frame : error.value("stacktrace", Engine::Json::array())) {
      if (frame.is_string()) event.stacktrace.push_back(frame.get<std::string>());
    }
    report.errors.push_back(std::move(event));
  }
  report.context = TextOf(json, "context");
  report.severity = ParseName(json, "severity", severityNames, Severity::Error);
  const auto unhandled = json.find("unhandled");
  report.unhandled = unhandled != json.end() && unhandled->is_boolean() && unhandled->get<bool>();
  // A named object, because the references below may bind to it and need it to live as long as
  // they do. The contains checks come first since indexing a const object does not create a
  // missing key.
  const Engine::Json none = Engine::Json::object();
  const auto& user = json.contains("user") ? json["user"] : none;
  const auto& app = json.contains("app") ? json["app"] : none;
  const auto& device = json.contains("device") ? json["device"] : none;
  const auto& session = json.contains("session") ? json["session"] : none;
  report.userId = TextOf(user, "id");
  report.appVersion = TextOf(app, "version");
  report.releaseStage = TextOf(app, "releaseStage");
  report.deviceName = TextOf(device, "name");
  report.osVersion = TextOf(device, "osVersion");
  report.sessionId = TextOf(session, "id");
  report.runtime = TextMap(json.value("runtime", Engine::Json::object()));
  report.time = TextOf(json, "time");
  // Anything but an object is refused, so that AddMetadata can still index the result by section
  // name.
  if (const auto metadata = json.find("metadata"); metadata != json.end() && metadata->is_object()) {
    report.metadata = *metadata;
  }
  for (const Engine::Json& crumb : json.value("breadcrumbs", Engine::Json::array())) {
    if (!crumb.is_object()) continue;
    report.breadcrumbs.push_back(
        {TextOf(crumb, "message"), ParseName(crumb, "type", breadcrumbTypeNames, BreadcrumbType::Manual),
         TextMap(crumb.value("metadata", Engine::Json::object())), TextOf(crumb, "timestamp")});
  }
  return report;
}

} // namespace Platform::Crash
