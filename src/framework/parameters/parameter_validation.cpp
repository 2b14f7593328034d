/*
 * Collects the problems that validators find in the parameter store and builds the rich-text lines
 * that describe them. The manager validator asks its validators in turn and merges their lines by
 * record type. `Validator` serves the single tests: its assertions pass through `AddPropertyError`
 * to `AddError`, which files the line under the record type and the record name set by the walk
 * over the records.
 */
#include "framework/parameters/parameter_validation.h"

#include "engine/core/text.h"
#include "framework/parameters/currency_validators.h"

namespace Quillbrook::Core::Parameters::Validation {

bool ParameterManagerValidator::IsValidParameterManager(const IParameterManager& parameterManager,
                                                        ErrorMap& errors) const {
  // Lines from an earlier call are dropped, so the map describes this call alone.
  errors = {};
  bool valid = true;
  for (const auto& validator : _parameterValidators) {
    std::optional<ErrorMap> found;
    if (validator->AreValidParameters(parameterManager, found)) continue;
    valid = false;
    // A validator may fail without filling the map; a line under the validator's own type then
    // stands in for the missing explanation.
    if (!found) {
      const IParameterValidator& failed = *validator;
      found.emplace();
      (*found)[typeid(failed)].push_back(Engine::Format("Failed validation with no error message in validator {0}",
                                                        Engine::FullTypeName(typeid(failed))));
    }
    for (auto& [type, lines] : *found) {
      auto& list = errors[type];
      list.insert(list.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    }
  }
  return valid;
}

std::vector<std::unique_ptr<IParameterValidator>>
ParameterManagerValidator::SearchProjectAndConstructAllParameterValidators() {
  std::vector<std::unique_ptr<IParameterValidator>> validators;
  validators.push_back(std::make_unique<CurrencyParametersValidator>());
  validators.push_back(std::make_unique<::Parameters::GameSpecificValidation::CurrencyInfoValidator>());
  return validators;
}

} // namespace Quillbrook::Core::Parameters::Validation

void Validator::AddError(std::string_view error) {
  // A key-value test sets no record name, so its lines show empty brackets there.
  _errors[*_currentParameterType].push_back(
      Engine::Format("<color=orange>({0})</color><color=yellow><b>[{1}]</b></color> has error: <color=red>{2}</color>",
                     Engine::ShortTypeName(*_currentParameterType), _currentParameterName.value_or(""), error));
}

void Validator::AddPropertyError(std::string_view propertyName, std::string_view error) {
  AddError(Engine::Format("property <b>[{0}]</b> {1}", propertyName, error));
}

void Validator::AssertIsNotNullOrEmpty(std::string_view propertyName, const std::optional<std::string>& value) {
  // Trimmed first, so that a text of blanks fails like an empty one.
  if (!value || Engine::Text::Trim(*value).empty()) AddPropertyError(propertyName, "is null or empty.");
}

void Validator::AssertGreaterOrEqualTo(std::string_view propertyName, int32_t value, int32_t greaterThan) {
  // Equal values pass: 5 against 5 adds nothing, 4 against 5 adds a line.
  if (value < greaterThan) {
    AddPropertyError(propertyName, Engine::Format("with value [{0}] must be greater [{1}].", value, greaterThan));
  }
}

void Validator::AssertGreaterOrEqualTo(std::string_view propertyName, float value, float greaterThan) {
  if (value < greaterThan) {
    AddPropertyError(propertyName, Engine::Format("with value [{0}] must be greater [{1}].", value, greaterThan));
  }
}
