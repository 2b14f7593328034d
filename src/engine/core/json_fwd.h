#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Engine {

using Json = nlohmann::ordered_json;

} // namespace Engine
