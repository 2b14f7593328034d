/*
 * Checks the currency records and the currency settings against the game's own rules. Each
 * validator gives its assertions to a shared `Validator` helper as a callback, then returns the
 * verdict and hands the collected errors to the caller.
 */
#include "framework/parameters/currency_validators.h"

#include "framework/parameters/parameter_accessors.h"

using Quillbrook::Core::Parameters::IParameterManager;
using Quillbrook::Core::Parameters::Validation::ErrorMap;
using ZunderParameters::CurrencyInfo_Public;
using ZunderParameters::CurrencyParameters_Public;

namespace Parameters::GameSpecificValidation {

bool CurrencyInfoValidator::AreValidParameters(const IParameterManager& parameterManager,
                                               std::optional<ErrorMap>& errors) {
  ValidationResults results = Validator::ValidateInfos<CurrencyInfo>(
      parameterManager, &CurrencyInfo_Public::Identifier, [](Validator& validator, CurrencyInfo record) {
        validator.AssertIsNotNullOrEmpty("Icon", CurrencyInfo_Public::Icon(record));
        validator.AssertGreaterOrEqualTo("InitialAmount", CurrencyInfo_Public::InitialAmount(record), 0);
      });
  // Taken before the errors are moved out, because the moved-from results can no longer be relied
  // on for the verdict.
  const bool valid = !results.HasErrors();
  // Assigned on success too, so whatever the caller had in `errors` is replaced.
  errors = std::move(results.Errors);
  return valid;
}

} // namespace Parameters::GameSpecificValidation

bool CurrencyParametersValidator::AreValidParameters(const IParameterManager& parameterManager,
                                                     std::optional<ErrorMap>& errors) {
  ValidationResults results = Validator::ValidateKeyValue<CurrencyParameters>(
      parameterManager, [](Validator& validator, CurrencyParameters record) {
        // The setting holds a currency's identifier, so it must match a `CurrencyInfo` record.
        validator.AssertParameterExists<CurrencyInfo>("PremiumCurrency",
                                                      CurrencyParameters_Public::PremiumCurrency(record));
        // Zero is allowed and makes expediting free.
        validator.AssertGreaterOrEqualTo("ExpediteCostPerHour", CurrencyParameters_Public::ExpediteCostPerHour(record),
                                         0);
      });
  const bool valid = !results.HasErrors();
  errors = std::move(results.Errors);
  return valid;
}
