/*
 * Reads the game's locales and string tables from content and answers text lookups from memory.
 * `Initialize` parses the settings at once, then posts the reading of the tables to a later frame,
 * where the starting locale is also chosen and the callback runs. Lookups go through the selected
 * locale's table and then the fallback's, so they find no strings until that posted step has run.
 */
#include "platform/localization/localization_package.h"

#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <cstdlib>

namespace Platform::Localization {

namespace {

// Takes the first variable that names a real language: with LC_ALL=C and LANG=fr_FR.UTF-8 the
// result is "fr_FR.UTF-8". Empty when none does.
std::string SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") return value;
  }
  return {};
}

/// A text member of a settings object, or the fallback; throws `FormatError` when it holds something else.
std::string TextMember(const Engine::Json& json, const char* name, const std::string& fallback) {
  const auto found = json.find(name);
  if (found == json.end()) return fallback;
  if (!found->is_string()) {
    throw Engine::FormatError(Engine::Format("Localization/Settings.json: \"{0}\" is not a text.", name));
  }
  return found->get<std::string>();
}

// A table that does not exist counts as empty, so lookups move on to the fallback locale; one with
// the wrong form throws.
std::map<std::string, std::string, std::less<>> ReadTable(const std::string& key) {
  std::map<std::string, std::string, std::less<>> table;
  const auto text = Engine::Resources::LoadText(key);
  if (!text) return table;
  const Engine::Json json = Engine::ParseJson(*text, Engine::JsonComments::Allowed);
  if (!json.is_object()) throw Engine::FormatError(Engine::Format("{0}.json is not an object of strings.", key));
  for (const auto& [name, value] : json.items()) {
    if (!value.is_string()) throw Engine::FormatError(Engine::Format("{0}.json: \"{1}\" is not a text.", key, name));
    table.emplace(name, value.get<std::string>());
  }
  return table;
}

} // namespace

// Allocated once and never destroyed, so it outlives other static objects at exit.
LocalizationSettings& LocalizationSettings::Instance() {
  static auto& settings = *new LocalizationSettings;
  return settings;
}

// Whatever throws here does so before the post, and then `completed` is not called.
void LocalizationSettings::Initialize(std::function<void()> completed) {
  const auto text = Engine::Resources::LoadText("Localization/Settings");
  if (!text) throw Engine::FormatError("There are no localization settings.");
  const Engine::Json json = Engine::ParseJson(*text, Engine::JsonComments::Allowed);
  const auto listed = json.is_object() ? json.find("locales") : json.end();
  if (!json.is_object() || (listed != json.end() && !listed->is_array())) {
    throw Engine::FormatError("Localization/Settings.json needs an object with a list of \"locales\".");
  }
  table = TextMember(json, "table", "Strings");
  fallbackCode = TextMember(json, "fallback", "");
  locales.clear();
  strings.clear();
  for (const Engine::Json& locale : listed != json.end() ? *listed : Engine::Json::array()) {
    if (!locale.is_object()) throw Engine::FormatError("Localization/Settings.json: each locale is an object.");
    const std::string code = TextMember(locale, "code", "");
    // A locale with just the code "fr" also gets "fr" as its name and culture.
    locales.push_back(std::make_shared<const EngineLocale>(
        EngineLocale{TextMember(locale, "name", code), code, TextMember(locale, "culture", code)}));
  }
  // The tables are read in a later frame, as a package's would be loaded.
  Engine::MainThread::Post([this, completed = std::move(completed)] {
    for (const auto& locale : locales) {
      try {
        // Caught per locale, so one broken table leaves the others usable.
        strings[locale->code] = ReadTable(Engine::Format("Localization/{0}_{1}", table, locale->code));
      } catch (const std::exception& error) {
        Engine::Log::Error("The strings of {0} cannot be used: {1}", locale->name, std::string(error.what()));
      }
    }
    const std::string language = SystemLanguage();
    std::shared_ptr<const EngineLocale> chosen = locales.empty() ? nullptr : locales.front();
    for (const auto& locale : locales) {
      // Every text starts with an empty code, hence the first check. The first match in list order
      // wins: "en" matches "en_GB.UTF-8".
      if (!locale->code.empty() && language.starts_with(locale->code)) {
        chosen = locale;
        break;
      }
    }
    // Set without raising `SelectedLocaleChanged`; the callback tells the caller instead, and
    // finds `IsInitialized` already true.
    selected = chosen;
    initialized = true;
    completed();
  });
}

// Compares pointers, not codes. The new locale is stored before the event, so listeners that look
// up strings get the new language.
void LocalizationSettings::SetSelectedLocale(std::shared_ptr<const EngineLocale> locale) {
  if (locale == selected) return;
  selected = std::move(locale);
  SelectedLocaleChanged(selected);
}

std::string LocalizationSettings::GetLocalizedString(const std::string& key) const {
  for (const std::string& code : {selected ? selected->code : std::string(), fallbackCode}) {
    const auto tableOfLocale = strings.find(code);
    if (tableOfLocale == strings.end()) continue;
    // An empty text in the table counts as found and does not lead to the fallback.
    if (const auto found = tableOfLocale->second.find(key); found != tableOfLocale->second.end()) return found->second;
  }
  return Engine::Format("No translation found for '{0}' in {1}", key, table);
}

void LocalizationSettings::Reset() {
  initialized = false;
  locales.clear();
  selected = nullptr;
  fallbackCode.clear();
  table.clear();
  strings.clear();
  // Listeners are dropped too and are not told that the selection is gone.
  SelectedLocaleChanged.Clear();
}

} // namespace Platform::Localization
