/*
 * Translates localization keys through one delegate shared by the whole program, which has to be
 * set before keys are looked up.
 */
#include "framework/parameters/parameter_localization_handler.h"

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace Quillbrook::Core::Parameters {

ParameterLocalizationHandler::TranslateStringDelegate ParameterLocalizationHandler::GlobalTranslateStringDelegate;

std::optional<std::string>
ParameterLocalizationHandler::GetTranslation(const std::optional<std::string>& localizationKey) {
  if (!localizationKey || Engine::Text::Trim(*localizationKey).empty()) return localizationKey;
  if (GlobalTranslateStringDelegate) {
    return GlobalTranslateStringDelegate(std::string(Engine::Text::Trim(*localizationKey)));
  }
  Engine::Log::Error("GlobalTranslateStringDelegate not set prior to calling GetTranslation");
  // The fallback is the key as it came, still with the white space that a delegate would not have
  // seen.
  return localizationKey;
}

} // namespace Quillbrook::Core::Parameters
