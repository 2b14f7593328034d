#include "engine/render/content_names.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <algorithm>

namespace Engine {

const std::vector<std::string>& ContentNames::Get() {
  // Asked for by every drawable in every frame: the folders are compared by their spelling, which a change of them
  // changes too, and not element by element.
  const auto same = [](const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.native() == b.native();
  };
  if (names && (replaced || holds > 0 || std::ranges::equal(readFrom, Resources::Folders(), same))) return *names;
  readFrom = Resources::Folders();
  std::vector<std::string> read;
  Log::Guarded([&] {
    const auto text = Resources::LoadText(key);
    if (!text) return;
    const Json list = ParseJson(*text, JsonComments::Allowed);
    if (!list.is_array() || list.size() > most ||
        !std::ranges::all_of(list, [](const Json& name) { return name.is_string(); })) {
      throw FormatError(Format("{0}: expected a list of at most {1} names.", key, most));
    }
    for (const Json& name : list)
      read.push_back(name.get<std::string>());
  });
  names = complete(std::move(read));
  ++generation;
  return *names;
}

void ContentNames::Set(std::vector<std::string> replacement) {
  if (replacement.size() > most) replacement.resize(most);
  names = complete(std::move(replacement));
  replaced = true;
  ++generation;
}

void ContentNames::Reload() {
  names.reset();
  replaced = false;
}

} // namespace Engine
