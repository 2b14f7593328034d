/*
 * Connects the game's localization facade to the localization package. `Locale` presents a package
 * locale as an `ILocale`, and the manager supplies the steps that `LocalizationManager` leaves
 * open. A locale chosen through `SetActiveLocale` arrives in `ActiveLocaleUpdated`, while
 * `EngineSelectedLocaledChanged` accepts one in the package's own type.
 */
#pragma once

#include "framework/localization/localization_manager.h"

#include <map>

namespace Platform::Localization {
// Names are enough here, because the header uses these types only through references and shared
// pointers.
class LocalizationSettings;
struct EngineLocale;
} // namespace Platform::Localization

namespace Quillbrook::Localization::Engine {

/// A locale of the localization package.
class Locale : public ILocale {
public:
  explicit Locale(std::shared_ptr<const Platform::Localization::EngineLocale> locale);

  const std::string& LocaleName() const override { return _localeName; }
  const std::string& Code() const override { return _code; }
  const std::string& CultureInfo() const { return _cultureInfo; }
  const std::shared_ptr<const Platform::Localization::EngineLocale>& LocaleAsset() const { return _localeAsset; }

private:
  std::string _localeName;
  std::string _cultureInfo;
  std::string _code;
  std::shared_ptr<const Platform::Localization::EngineLocale> _localeAsset;
};

/// The manager bound to the localization package: its locales, its selected locale both ways, its strings.
class EngineLocalizationManager : public LocalizationManager {
public:
  explicit EngineLocalizationManager(Platform::Localization::LocalizationSettings& settings);
  ~EngineLocalizationManager() override;

  void Initialize() override;
  std::string GetLocalizedString(const std::string& key) override;

protected:
  // Runs inside `SetActiveLocale`, after `_activeLocale` has changed and before `OnLocaleChanged`
  // is raised. The locale may be null.
  void ActiveLocaleUpdated(const std::shared_ptr<ILocale>& locale) override;

private:
  void OnInitializationCompleted();
  void EngineSelectedLocaledChanged(const std::shared_ptr<const Platform::Localization::EngineLocale>& locale);

  // Held by reference and not owned, so the settings must outlive the manager.
  Platform::Localization::LocalizationSettings& _localizationSettingsEngine;
  std::map<std::string, std::shared_ptr<ILocale>> _localeLookupTable;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  ::Engine::HandlerId selectionHandler{};
};

} // namespace Quillbrook::Localization::Engine
