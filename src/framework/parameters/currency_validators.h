#pragma once

#include "framework/parameters/parameter_validation.h"

namespace Parameters::GameSpecificValidation {

/// Every currency has an icon and starts with no debt.
class CurrencyInfoValidator : public Quillbrook::Core::Parameters::Validation::IParameterValidator {
public:
  bool AreValidParameters(const Quillbrook::Core::Parameters::IParameterManager& parameterManager,
                          std::optional<Quillbrook::Core::Parameters::Validation::ErrorMap>& errors) override;
};

} // namespace Parameters::GameSpecificValidation

/// The premium currency is a currency, and expediting costs nothing or more.
class CurrencyParametersValidator : public Quillbrook::Core::Parameters::Validation::IParameterValidator {
public:
  bool AreValidParameters(const Quillbrook::Core::Parameters::IParameterManager& parameterManager,
                          std::optional<Quillbrook::Core::Parameters::Validation::ErrorMap>& errors) override;
};
