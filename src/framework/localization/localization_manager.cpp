/*
 * Holds the pointer to the live manager and the rules for reading and changing the active locale.
 * A change runs through the subclass's hook first and the listeners second.
 */
#include "framework/localization/localization_manager.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace Quillbrook::Localization {

namespace {

LocalizationManager* internalReference = nullptr;

} // namespace

LocalizationManager::~LocalizationManager() {
  // A manager that has already been replaced must not clear the registration of its successor.
  if (internalReference == this) internalReference = nullptr;
}

LocalizationManager* LocalizationManager::InternalReference() {
  return internalReference;
}

void LocalizationManager::SetInternalInstance(LocalizationManager* instance) {
  internalReference = instance;
}

std::shared_ptr<ILocale> LocalizationManager::ActiveLocale() const {
  if (!_initialized) throw ::Engine::InvalidOperation("Called ActiveLocale before fully initialized.");
  return _activeLocale;
}

void LocalizationManager::SetActiveLocale(std::shared_ptr<ILocale> value) {
  // Compares pointers, not codes, so a second object for the same locale counts as a change.
  // Setting the current locale again from a listener ends here instead of recursing.
  if (value == _activeLocale) return;
  ::Engine::Log::Info("Setting ActiveLocale to " + (value ? value->LocaleName() : std::string()) + " from " +
                      (_activeLocale ? _activeLocale->LocaleName() : std::string()) + ".");
  // Stored before the hook and the event, so both already see the new locale through
  // `_activeLocale`.
  _activeLocale = value;
  ActiveLocaleUpdated(value);
  OnLocaleChanged(_activeLocale);
}

std::vector<std::shared_ptr<ILocale>> LocalizationManager::GetSupportedLocales() const {
  if (!_initialized) throw ::Engine::InvalidOperation("Called GetSupportedLocales() before fully initialized.");
  return _locales.value_or(std::vector<std::shared_ptr<ILocale>>{});
}

std::string StringExtensions::GetLocalizedString(const std::string& text) {
  LocalizationManager* manager = LocalizationManager::InternalReference();
  return manager ? manager->GetLocalizedString(text) : text;
}

} // namespace Quillbrook::Localization
