/*
 * Keeps a label's text in step with its key and the active locale. Creation settles the label and
 * the key, and enabling, a new key or a locale change then rewrites the text.
 */
#include "framework/localization/localize.h"

#include "framework/localization/localization_manager.h"

namespace Quillbrook::Localization::Components {

void Localize::SetLocalizationKey(std::string key) {
  _localizationKey = std::move(key);
  RefreshLocalization();
}

void Localize::OnEnable() {
  // Catches up with locale changes that happened while the component was disabled and not
  // subscribed.
  RefreshLocalization();
  if (LocalizationManager* manager = LocalizationManager::InternalReference())
    manager->OnLocaleChanged.Add(this, &Localize::LocaleChanged);
}

void Localize::OnDisable() {
  if (LocalizationManager* manager = LocalizationManager::InternalReference())
    manager->OnLocaleChanged.Remove(this, &Localize::LocaleChanged);
}

void Localize_Text::OnCreate() {
  if (_text) return;
  if (_localizationKey.empty()) {
    Initialize();
  } else {
    _text = GetObject().GetComponent<::Engine::Label>();
  }
}

void Localize_Text::Initialize() {
  _text = GetObject().GetComponent<::Engine::Label>();
  // The key must be read before the first refresh, which overwrites the label's text with the
  // translation.
  if (_text) _localizationKey = _text->text;
}

void Localize_Text::RefreshLocalization() {
  if (!_text) return;
  LocalizationManager* manager = LocalizationManager::InternalReference();
  _text->text = manager ? manager->GetLocalizedString(_localizationKey) : std::string();
}

} // namespace Quillbrook::Localization::Components
