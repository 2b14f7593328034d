#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Quillbrook::Core::Parameters {

/// Where parameter accessors get the translations of localization keys. The localization start-up sets the delegate
/// once its tables are loaded; until then a key is its own translation, and an error says so.
class ParameterLocalizationHandler {
public:
  using TranslateStringDelegate = std::function<std::string(const std::string& localizationKey)>;

  ParameterLocalizationHandler() = delete;

  /// Main thread only, like the accessors that call it.
  static TranslateStringDelegate GlobalTranslateStringDelegate;

  /// The translation of the key without the white space around it. A key that is absent or only white space is given
  /// back as it came, without asking the delegate.
  static std::optional<std::string> GetTranslation(const std::optional<std::string>& localizationKey);
};

} // namespace Quillbrook::Core::Parameters
