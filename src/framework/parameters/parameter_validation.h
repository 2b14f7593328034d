#pragma once

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/type_name.h"
#include "framework/parameters/parameter_manager.h"

#include <nlohmann/ordered_map.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Quillbrook::Core::Parameters::Validation {

/// Problems found in the parameter store: lines by record type, in the order in which the types were first reported.
using ErrorMap = nlohmann::ordered_map<std::type_index, std::vector<std::string>>;

/// Checks the records of the parameter store. Validation only reports; it never changes the store.
class IParameterValidator {
public:
  virtual ~IParameterValidator() = default;

  /// True when there is no problem; otherwise the problems, if the validator can name them.
  virtual bool AreValidParameters(const IParameterManager& parameterManager, std::optional<ErrorMap>& errors) = 0;
};

/// Runs every validator of the program, in order, and gathers their problems.
class ParameterManagerValidator {
public:
  explicit ParameterManagerValidator(std::vector<std::unique_ptr<IParameterValidator>> parameterValidators)
      : _parameterValidators(std::move(parameterValidators)) {}

  /// Lines of several validators about one record type join one list, in validator order.
  bool IsValidParameterManager(const IParameterManager& parameterManager, ErrorMap& errors) const;

  /// One of each validator of the program: the currency parameters', then the currencies'.
  static std::vector<std::unique_ptr<IParameterValidator>> SearchProjectAndConstructAllParameterValidators();

private:
  std::vector<std::unique_ptr<IParameterValidator>> _parameterValidators;
};

} // namespace Quillbrook::Core::Parameters::Validation

struct ValidationResults {
  Quillbrook::Core::Parameters::Validation::ErrorMap Errors;

  bool HasErrors() const { return !Errors.empty(); }
};

/// The assertions of the game's validators. Each failed assertion adds one line, in the engine's rich text, naming
/// the record type, the record and the property; none stops the test.
class Validator {
public:
  /// Tests every identified record of T, in load order. An error thrown by the test becomes a line, and the walk goes
  /// on; one thrown by `nameFunc` or by the store ends the validation.
  template <class T>
  static ValidationResults ValidateInfos(const Quillbrook::Core::Parameters::IParameterManager& parameterManager,
                                         const std::function<std::optional<std::string>(T)>& nameFunc,
                                         const std::function<void(Validator&, T)>& testAction) {
    Validator validator(parameterManager, typeid(T));
    for (T record : parameterManager.GetParameters<T>()) {
      validator._currentParameterName = nameFunc(record);
      try {
        testAction(validator, record);
      } catch (...) {
        validator.AddError(Engine::Format("Issue with validation code with exception: {0}", std::current_exception()));
      }
    }
    return {std::move(validator._errors)};
  }

  /// Tests the key-value record of T, if there is one.
  template <class T>
  static ValidationResults ValidateKeyValue(const Quillbrook::Core::Parameters::IParameterManager& parameterManager,
                                            const std::function<void(Validator&, T)>& testAction) {
    Validator validator(parameterManager, typeid(T));
    const std::optional<T> record = parameterManager.GetKeyValueParameter<T>();
    if (!record) return {};
    try {
      testAction(validator, *record);
    } catch (...) {
      validator.AddError(Engine::Format("Issue with validation with exception {0}", std::current_exception()));
    }
    return {std::move(validator._errors)};
  }

  void AddError(std::string_view error);
  void AddPropertyError(std::string_view propertyName, std::string_view error);

  void AssertIsNotNullOrEmpty(std::string_view propertyName, const std::optional<std::string>& value);

  template <class T>
  void AssertParameterExists(std::string_view propertyName, const std::optional<std::string>& identifier) {
    if (_parameterManager.GetParameter<T>(identifier)) return;
    AddPropertyError(propertyName, Engine::Format("references non existing <b>({0})[{1}]</b>.",
                                                  Engine::FullTypeName(typeid(T)), identifier.value_or("")));
  }

  void AssertGreaterOrEqualTo(std::string_view propertyName, int32_t value, int32_t greaterThan);
  void AssertGreaterOrEqualTo(std::string_view propertyName, float value, float greaterThan);

private:
  Validator(const Quillbrook::Core::Parameters::IParameterManager& parameterManager, const std::type_info& type)
      : _parameterManager(parameterManager), _currentParameterType(&type) {}

  const Quillbrook::Core::Parameters::IParameterManager& _parameterManager;
  Quillbrook::Core::Parameters::Validation::ErrorMap _errors;
  const std::type_info* _currentParameterType;
  std::optional<std::string> _currentParameterName;
};
