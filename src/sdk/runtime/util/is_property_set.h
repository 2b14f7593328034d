#pragma once

#include "sdk/runtime/transform/model_type.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvel::Util::OrvelSDKUtils {

inline constexpr size_t MaxIsSetMethodsCacheSize = 50;

/// The key under which the set test of one property of one model type is kept.
struct IsSetMethodsCacheKey {
  const Runtime::ModelType* Type;
  std::string PropertyName;

  bool operator==(const IsSetMethodsCacheKey&) const = default;
  /// "Orvel.Quaywright.Model.Snapshot.Name"
  std::string ToString() const { return Type->FullName() + "." + PropertyName; }

  struct Hash {
    size_t operator()(const IsSetMethodsCacheKey& key) const {
      return std::hash<std::type_index>()(key.Type->Id()) ^ std::hash<std::string>()(key.PropertyName);
    }
  };
};

/// Whether a property of a generated model, named as the model's property, is set. Throws `Engine::ArgumentError`
/// for a type that is no model of a service, and for a property that the model does not have.
bool IsPropertySet(const Runtime::ModelType& type, const void* model, std::string_view propertyName);

template <class Model>
bool IsPropertySet(const Model& model, std::string_view propertyName) {
  return IsPropertySet(Runtime::ModelType::Of<Model>(), &model, propertyName);
}

} // namespace Orvel::Util::OrvelSDKUtils
