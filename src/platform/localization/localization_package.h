#pragma once

#include "engine/core/event.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The locales and string tables of the game, as a phone's localization package keeps them. Content:
/// "Localization/Settings.json" lists the locales, the default table and the fallback locale:
///
///     {"locales": [{"name": "English", "code": "en"}, {"name": "Français", "code": "fr"}],
///      "table": "Strings", "fallback": "en"}
///
/// and "Localization/<table>_<code>.json" holds one table's strings for one locale, key to text. At start the
/// selected locale is the one whose code begins the system's language ($LC_ALL, $LC_MESSAGES, $LANG), else the
/// first. Main thread only.
namespace Platform::Localization {

/// One locale as the package has it.
struct EngineLocale {
  std::string name;
  /// The identifier's code ("en") and its culture's name ("en-GB", or the code).
  std::string code;
  std::string culture;
};

class LocalizationSettings {
public:
  static LocalizationSettings& Instance();

  /// Starts reading the settings and tables; the callback runs in a later frame, once, whatever the outcome.
  /// Throws `FormatError` at once if the settings cannot be read.
  void Initialize(std::function<void()> completed);
  bool IsInitialized() const { return initialized; }

  const std::vector<std::shared_ptr<const EngineLocale>>& AvailableLocales() const { return locales; }

  /// Null when there is none.
  std::shared_ptr<const EngineLocale> SelectedLocale() const { return selected; }
  void SetSelectedLocale(std::shared_ptr<const EngineLocale> locale);
  Engine::Event<const std::shared_ptr<const EngineLocale>&> SelectedLocaleChanged;

  /// The string of the default table for the selected locale; missing there, the fallback locale's; missing there
  /// too, a text that says so.
  std::string GetLocalizedString(const std::string& key) const;

  /// Forgets everything, for a new run.
  void Reset();

private:
  bool initialized = false;
  std::vector<std::shared_ptr<const EngineLocale>> locales;
  std::shared_ptr<const EngineLocale> selected;
  std::string fallbackCode;
  std::string table;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> strings;
};

} // namespace Platform::Localization
