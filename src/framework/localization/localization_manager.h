#pragma once

#include "engine/core/event.h"

#include <memory>
#include <string>
#include <vector>

namespace Quillbrook::Localization {

/// A locale's name and code.
class ILocale {
public:
  virtual ~ILocale() = default;
  virtual const std::string& LocaleName() const = 0;
  virtual const std::string& Code() const = 0;
  virtual std::string ToString() const { return LocaleName(); }
};

/// Translated strings and the one active locale.
class ILocalizationManager {
public:
  virtual ~ILocalizationManager() = default;
  virtual bool Initialized() const = 0;
  /// Throws `InvalidOperation` before the manager is initialized.
  virtual std::shared_ptr<ILocale> ActiveLocale() const = 0;
  virtual void SetActiveLocale(std::shared_ptr<ILocale> locale) = 0;
  virtual std::vector<std::shared_ptr<ILocale>> GetSupportedLocales() const = 0;
  virtual std::string GetLocalizedString(const std::string& key) = 0;
};

/// The facade that the game and its text components use. One implementation binds it to the localization package.
class LocalizationManager : public ILocalizationManager {
public:
  ~LocalizationManager() override;

  /// The live manager, or null.
  static LocalizationManager* InternalReference();
  static void SetInternalInstance(LocalizationManager* instance);

  bool Initialized() const override { return _initialized; }
  std::shared_ptr<ILocale> ActiveLocale() const override;
  void SetActiveLocale(std::shared_ptr<ILocale> value) override;
  std::vector<std::shared_ptr<ILocale>> GetSupportedLocales() const override;
  virtual void Initialize() = 0;

  ::Engine::Event<const std::shared_ptr<ILocale>&> OnLocaleChanged;

protected:
  virtual void ActiveLocaleUpdated(const std::shared_ptr<ILocale>&) {}

  bool _initialized = false;
  std::shared_ptr<ILocale> _activeLocale;
  std::optional<std::vector<std::shared_ptr<ILocale>>> _locales;
};

/// Translates a string with the live manager, or leaves it as it is when there is none.
namespace StringExtensions {

std::string GetLocalizedString(const std::string& text);

} // namespace StringExtensions

} // namespace Quillbrook::Localization
