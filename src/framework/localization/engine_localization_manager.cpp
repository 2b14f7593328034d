#include "framework/localization/engine_localization_manager.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "platform/localization/localization_package.h"

namespace Quillbrook::Localization::Engine {

using Platform::Localization::EngineLocale;

Locale::Locale(std::shared_ptr<const EngineLocale> locale) : _localeAsset(std::move(locale)) {
  if (_localeAsset) {
    _localeName = _localeAsset->name;
    _cultureInfo = _localeAsset->culture;
    _code = _localeAsset->code;
  }
}

EngineLocalizationManager::EngineLocalizationManager(Platform::Localization::LocalizationSettings& settings)
    : _localizationSettingsEngine(settings) {
  SetInternalInstance(this);
  _initialized = false;
}

EngineLocalizationManager::~EngineLocalizationManager() {
  *alive = false;
  _localizationSettingsEngine.SelectedLocaleChanged.Remove(selectionHandler);
}

void EngineLocalizationManager::Initialize() {
  if (_initialized) {
    throw ::Engine::InvalidOperation("Called Initialize() when the Localization Manager is already initialized.");
  }
  try {
    _localizationSettingsEngine.Initialize([this, alive = alive] {
      if (*alive) OnInitializationCompleted();
    });
  } catch (const std::exception& error) {
    ::Engine::Log::Error(
        "Exception occurred while initializing Engine's Localization system: " + std::string(error.what()) + ".");
  }
}

void EngineLocalizationManager::OnInitializationCompleted() {
  const auto& engineLocales = _localizationSettingsEngine.AvailableLocales();
  ::Engine::Log::Info("Discovered {0} Engine Locales.", engineLocales.size());
  if (engineLocales.empty()) {
    ::Engine::Log::Error("No Engine Locales were loaded! Ensure that Engine Locale objects have been generated and "
                         "that assets bundles have been properly cleaned and built.");
  }
  std::vector<std::shared_ptr<ILocale>> locales;
  for (const auto& engineLocale : engineLocales) {
    auto locale = std::make_shared<Locale>(engineLocale);
    locales.push_back(locale);
    if (_localeLookupTable.emplace(engineLocale->name, locale).second) {
      ::Engine::Log::Info("Added " + engineLocale->name + " to locale lookup table.");
    }
  }
  _locales = std::move(locales);
  selectionHandler = _localizationSettingsEngine.SelectedLocaleChanged.Add(
      [this, alive = alive](const std::shared_ptr<const EngineLocale>& locale) {
        if (*alive) EngineSelectedLocaledChanged(locale);
      });
  if (const auto selected = _localizationSettingsEngine.SelectedLocale()) {
    const auto entry = _localeLookupTable.find(selected->name);
    if (entry != _localeLookupTable.end()) SetActiveLocale(entry->second);
  }
  _initialized = true;
}

void EngineLocalizationManager::EngineSelectedLocaledChanged(const std::shared_ptr<const EngineLocale>& locale) {
  if (!locale) return;
  const auto entry = _localeLookupTable.find(locale->name);
  if (entry != _localeLookupTable.end()) SetActiveLocale(entry->second);
}

void EngineLocalizationManager::ActiveLocaleUpdated(const std::shared_ptr<ILocale>& locale) {
  if (const auto* ours = dynamic_cast<const Locale*>(locale.get())) {
    _localizationSettingsEngine.SetSelectedLocale(ours->LocaleAsset());
  }
}

std::string EngineLocalizationManager::GetLocalizedString(const std::string& key) {
  if (!_initialized || !_locales || _locales->empty()) {
    ::Engine::Log::Warning("Called GetLocalizedString(" + key +
                           ") before fully initialized. Failed to get translation!");
    return key;
  }
  const size_t first = key.find_first_not_of(" \n\r");
  const size_t last = key.find_last_not_of(" \n\r");
  const std::string trimmed = first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
  return _localizationSettingsEngine.GetLocalizedString(trimmed);
}

} // namespace Quillbrook::Localization::Engine
