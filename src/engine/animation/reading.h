#pragma once

#include "engine/core/json.h"

#include <initializer_list>
#include <string_view>

namespace Engine {

class LoadContext;

namespace Detail {

/// Fails the load unless `value` is an object whose members are all among `members`. `what` names it: "A clip".
void CheckMembers(const Json& value, std::initializer_list<std::string_view> members, std::string_view what,
                  LoadContext& context);

} // namespace Detail

} // namespace Engine
