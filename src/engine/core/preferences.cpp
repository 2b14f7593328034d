#include "engine/core/preferences.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <mutex>
#include <utility>

namespace Engine::Preferences {

namespace {

// Recursive, because a handler of the log may read a preference while a failure is being logged.
std::recursive_mutex preferencesMutex;
std::optional<Json> loadedValues;
bool unsaved = false;
// The last write failed: closing tries once more, so that a change is not lost for want of a later one.
bool writeFailed = false;

std::filesystem::path FilePath() {
  return Application::DataPath() / "preferences.json";
}

Json& Values() {
  if (loadedValues) return *loadedValues;
  loadedValues = Json::object();
  try {
    Json stored = ParseJson(Files::Read(FilePath()).value_or("{}"));
    if (!stored.is_object()) throw FormatError("It does not hold an object.");
    loadedValues = std::move(stored);
  } catch (const Error& error) {
    Log::Error("Starting with empty preferences, because {0} cannot be used. {1}", FilePath(), error.what());
    Log::Guarded([] { Files::MoveAside(FilePath()); });
  }
  return *loadedValues;
}

Json Get(const std::string& key) {
  const std::lock_guard lock(preferencesMutex);
  return Values().value(key, Json());
}

void Set(const std::string& key, Json value) {
  const std::lock_guard lock(preferencesMutex);
  Json& stored = Values()[key];
  unsaved |= stored != value;
  stored = std::move(value);
}

} // namespace

bool HasKey(const std::string& key) {
  return !Get(key).is_null();
}

int GetInt(const std::string& key, int fallback) {
  const Json value = Get(key);
  return value.is_number_integer() ? value.get<int>() : fallback;
}

std::string GetString(const std::string& key, const std::string& fallback) {
  const Json value = Get(key);
  return value.is_string() ? value.get<std::string>() : fallback;
}

void SetInt(const std::string& key, int value) {
  Set(key, value);
}

void SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}

void DeleteKey(const std::string& key) {
  const std::lock_guard lock(preferencesMutex);
  unsaved |= Values().erase(key) > 0;
}

void DeleteAll() {
  const std::lock_guard lock(preferencesMutex);
  Values().clear();
  unsaved = true;
}

void Save() {
  const std::lock_guard lock(preferencesMutex);
  // After a failure the next change, or the close, tries again; trying every frame would flood the log.
  if (!std::exchange(unsaved, false)) return;
  try {
    Files::Replace(FilePath(), WriteJson(Values(), 2));
    writeFailed = false;
  } catch (const Error& error) {
    // Reported when the failure begins: each error line also becomes a crash report.
    if (!std::exchange(writeFailed, true)) Log::Error("The preferences could not be saved: {0}", error.what());
  }
}

void Close() {
  const std::lock_guard lock(preferencesMutex);
  unsaved |= writeFailed;
  Save();
  loadedValues.reset();
}

} // namespace Engine::Preferences
