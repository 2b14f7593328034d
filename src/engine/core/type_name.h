#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

/// A type's name with its namespaces, joined by dots: "Tessellary.Core.ObjectPool".
std::string FullTypeName(const std::type_info& type);

/// A type's name alone: "ObjectPool".
std::string ShortTypeName(const std::type_info& type);

} // namespace Engine
