#pragma once

#include "engine/scene/component.h"
#include "engine/scene/type.h"
#include "engine/ui/label.h"

#include <memory>
#include <string>

namespace Quillbrook::Localization {

class ILocale;

namespace Components {

/// A text that shows the translation of its key in the active locale, and follows every change of locale while it is
/// enabled.
class Localize : public ::Engine::Component {
public:
  static void Describe(::Engine::Type<Localize>& type) {
    type.Field("_localizationKey", &Localize::_localizationKey).Operation("Reset", &Localize::Reset);
  }

  /// Shows the translation of `key` from now on.
  void SetLocalizationKey(std::string key);
  /// Takes the label of its own object, and its text as the key.
  void Reset() { Initialize(); }

protected:
  virtual void Initialize() = 0;
  virtual void RefreshLocalization() = 0;

  void OnEnable() override;
  void OnDisable() override;

  std::string _localizationKey;

private:
  void LocaleChanged(const std::shared_ptr<ILocale>&) { RefreshLocalization(); }
};

/// Translates the key into the label of its object. Without a label set, it takes the label of its own object, and
/// that label's text as the key when it has none.
class Localize_Text : public Localize {
public:
  static void Describe(::Engine::Type<Localize_Text>& type) {
    type.Extends<Localize>().Field("_text", &Localize_Text::_text);
  }

protected:
  void OnCreate() override;
  void Initialize() override;
  void RefreshLocalization() override;

  ::Engine::Ref<::Engine::Label> _text;
};

/// The same for the labels of the typeface's text: the engine draws every text with one kind of label.
class Localize_Text_Text : public Localize_Text {
public:
  static void Describe(::Engine::Type<Localize_Text_Text>& type) { type.Extends<Localize_Text>(); }
};

} // namespace Components
} // namespace Quillbrook::Localization
