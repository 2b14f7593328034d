#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Orvel::Runtime {

/// Request parameters by name, in ordinal order of the names. A value is one text or a list of texts.
class ParameterCollection {
public:
  using Value = std::variant<std::optional<std::string>, std::vector<std::string>>;

  /// Adding a name twice fails as a map insertion does.
  void Add(const std::string& name, std::optional<std::string> value);
  void Add(const std::string& name, std::vector<std::string> values);

  bool empty() const { return values.empty(); }
  size_t size() const { return values.size(); }
  const std::map<std::string, Value>& Values() const { return values; }

  /// (name, value) pairs by name; a list gives one pair per item, sorted.
  std::vector<std::pair<std::string, std::optional<std::string>>> GetSortedParametersList() const;

private:
  std::map<std::string, Value> values;
};

} // namespace Orvel::Runtime
