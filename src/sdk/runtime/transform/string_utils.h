#pragma once

#include "sdk/runtime/transform/constant_class.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <cstdint>
#include <optional>
#include <string>

/// The text forms of request values outside the JSON body, such as query parameters.
namespace Orvel::Runtime::StringUtils {

inline std::string FromString(const std::string& text) {
  return text;
}

/// "" for an absent constant, else its declared spelling.
template <class T>
std::string FromString(const std::optional<T>& constant)
  requires std::is_base_of_v<ConstantClass<T>, T>
{
  return constant && !constant->Value().empty() ? constant->Intern().Value() : std::string();
}

inline std::string FromStringWithSlashEncoding(const std::string& text) {
  return Util::OrvelSDKUtils::UrlEncodeSlash(text);
}

inline std::string FromInt(int32_t value) {
  return std::to_string(value);
}

inline std::string FromInt(const std::optional<int32_t>& value) {
  return std::to_string(value.value_or(0));
}

inline std::string FromLong(int64_t value) {
  return std::to_string(value);
}

inline std::string FromBool(bool value) {
  return value ? "true" : "false";
}

} // namespace Orvel::Runtime::StringUtils
