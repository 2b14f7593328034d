#include "sdk/runtime/transform/model_type.h"

#include "engine/core/type_name.h"

#include <cctype>

namespace Orvel::Runtime {

ModelType::ModelType(std::type_index id, std::string fullName, std::vector<Property> properties)
    : id(id), fullName(std::move(fullName)), properties(std::move(properties)) {
  const size_t dot = this->fullName.rfind('.', this->fullName.find('<'));
  name = dot == std::string::npos ? this->fullName : this->fullName.substr(dot + 1);
  space = dot == std::string::npos ? std::string() : this->fullName.substr(0, dot);
}

const ModelType::Property* ModelType::FindProperty(std::string_view property) const {
  for (const auto& candidate : properties) {
    if (candidate.Name == property) return &candidate;
  }
  return nullptr;
}

std::string ModelType::PropertyName(std::string_view key, std::string_view given) {
  if (!given.empty()) return std::string(given);
  std::string name;
  bool capital = true;
  for (const char c : key) {
    if (c == '-') {
      capital = true;
    } else {
      name += capital ? char(std::toupper(static_cast<unsigned char>(c))) : c;
      capital = false;
    }
  }
  return name;
}

namespace Detail {

std::string TypeFullName(const std::type_info& type) {
  return Engine::FullTypeName(type);
}

} // namespace Detail

} // namespace Orvel::Runtime
