#include "platform/localization/localization_package.h"

#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <cstdlib>

namespace Platform::Localization {

namespace {

std::string SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") return value;
  }
  return {};
}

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

LocalizationSettings& LocalizationSettings::Instance() {
  static auto& settings = *new LocalizationSettings;
  return settings;
}

void LocalizationSettings::Initialize(std::function<void()> completed) {
  const auto text = Engine::Resources::LoadText("Localization/Settings");
  if (!text) throw Engine::FormatError("There are no localization settings.");
  const Engine::Json json = Engine::ParseJson(*text, Engine::JsonComments::Allowed);
  table = json.value("table", "Strings");
  fallbackCode = json.value("fallback", "");
  locales.clear();
  strings.clear();
  for (const Engine::Json& locale : json.value("locales", Engine::Json::array())) {
    const std::string code = locale.value("code", "");
    locales.push_back(std::make_shared<const EngineLocale>(
        EngineLocale{locale.value("name", code), code, locale.value("culture", code)}));
  }
  // The tables are read in a later frame, as a package's would be loaded.
  Engine::MainThread::Post([this, completed = std::move(completed)] {
    for (const auto& locale : locales) {
      try {
        strings[locale->code] = ReadTable(Engine::Format("Localization/{0}_{1}", table, locale->code));
      } catch (const std::exception& error) {
        Engine::Log::Error("The strings of {0} cannot be used: {1}", locale->name, std::string(error.what()));
      }
    }
    const std::string language = SystemLanguage();
    std::shared_ptr<const EngineLocale> chosen = locales.empty() ? nullptr : locales.front();
    for (const auto& locale : locales) {
      if (!locale->code.empty() && language.starts_with(locale->code)) {
        chosen = locale;
        break;
      }
    }
    selected = chosen;
    initialized = true;
    completed();
  });
}

void LocalizationSettings::SetSelectedLocale(std::shared_ptr<const EngineLocale> locale) {
  if (locale == selected) return;
  selected = std::move(locale);
  SelectedLocaleChanged(selected);
}

std::string LocalizationSettings::GetLocalizedString(const std::string& key) const {
  for (const std::string& code : {selected ? selected->code : std::string(), fallbackCode}) {
    const auto tableOfLocale = strings.find(code);
    if (tableOfLocale == strings.end()) continue;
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
  SelectedLocaleChanged.Clear();
}

} // namespace Platform::Localization
