#include "sdk/runtime/util/is_property_set.h"

#include "engine/core/errors.h"
#include "sdk/runtime/util/lru_cache.h"

namespace Orvel::Util::OrvelSDKUtils {

bool IsPropertySet(const Runtime::ModelType& type, const void* model, std::string_view propertyName) {
  const std::string_view space = type.Namespace();
  if (!space.starts_with("Orvel.") || !space.ends_with(".Model")) {
    throw Engine::ArgumentError("IsPropertySet can be used only on Orvel Model classes");
  }
  if (space == "Orvel.Storage.Model") throw Engine::ArgumentError("IsPropertySet doesn't support Storage");

  using Cache =
      Runtime::LruCache<IsSetMethodsCacheKey, const Runtime::ModelType::Property*, IsSetMethodsCacheKey::Hash>;
  static Cache IsSetMethodsCache(MaxIsSetMethodsCacheSize);
  const IsSetMethodsCacheKey key{&type, std::string(propertyName)};
  const auto* property = IsSetMethodsCache.GetOrAdd(
      key, [](const IsSetMethodsCacheKey& key) { return key.Type->FindProperty(key.PropertyName); });
  if (!property) throw Engine::ArgumentError("Could not find an IsSet method for property " + key.ToString());
  return property->IsSet(model);
}

} // namespace Orvel::Util::OrvelSDKUtils
