/*
 * Makes type names readable by demangling them, dropping anonymous namespaces and writing dots for
 * "::".
 */
#include "engine/core/type_name.h"

#include "engine/core/text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string FullTypeName(const std::type_info& type) {
  // The demangled name is allocated with `malloc`, hence `std::free`; it is null on failure, and
  // the raw name serves.
  const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                        std::free);
  const std::string name = Text::Replace(readable ? readable.get() : type.name(), "(anonymous namespace)::", "");
  return Text::Replace(name, "::", ".");
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string name = FullTypeName(type);
  // Searches back from the first '<', so dots in template arguments do not count: "A.B<C.D>" gives
  // "B<C.D>".
  const size_t dot = name.rfind('.', name.find('<'));
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

} // namespace Engine
