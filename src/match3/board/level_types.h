#pragma once

#include "engine/core/enum_names.h"
#include "engine/scene/type.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The enumerations of level files and the level engine, stored as their numbers and written by name in files.

namespace Tessellary::Game::Common {

enum class CandyColor { Blue = 0, Green = 1, Orange = 2, Purple = 3, Red = 4, Yellow = 5 };

/// Values 0 to 5 are the `CandyColor` of the same name.
enum class CandyType {
  BlueCandy = 0,
  GreenCandy = 1,
  OrangeCandy = 2,
  PurpleCandy = 3,
  RedCandy = 4,
  YellowCandy = 5,
  RandomCandy = 6
};

enum class SpecialCandyType {
  HorizontalUniversalRocket = 0,
  VerticalUniversalRocket = 1,
  UniversalBomb = 2,
  Airplane = 3,
  ColorBomb = 4
};

enum class SpecialBlockType { Marshmallow = 0, Chocolate = 1, Unbreakable = 2 };

enum class CollectableType { Cherry = 0, Watermelon = 1 };

enum class ObstacleType { None = 0, Honey = 1, Ice = 2, Syrup = 3, Chain = 4, Jelly = 5 };

enum class LimitType { Moves = 0, Time = 1 };

/// The four in-level boosters.
enum class ToolType { Lollipop = 0, Bomb = 1, Switch = 2, ColorBomb = 3 };

/// The line that a rocket clears.
enum class UniversalRocketDirection { Horizontal = 0, Vertical = 1 };

enum class TileScoreType { NormalCandy = 0, SpecialCandy = 1, SpecialBlock = 2, Collectable = 3 };

/// A map keyed by an enumeration that keeps the order in which its keys were added, as a file lists them.
template <class K, class V>
class EnumMap {
public:
  EnumMap() = default;
  EnumMap(std::initializer_list<std::pair<K, V>> values) : entries(values) {}

  bool Contains(K key) const { return Find(key) != nullptr; }
  const V* Find(K key) const {
    const auto found = std::ranges::find(entries, key, &std::pair<K, V>::first);
    return found == entries.end() ? nullptr : &found->second;
  }
  V* Find(K key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
  /// The value of `key`, or `fallback` without one.
  V Get(K key, V fallback = V{}) const {
    const V* value = Find(key);
    return value ? *value : fallback;
  }
  /// The value of `key`, added at the end if it is new.
  V& operator[](K key) {
    if (V* value = Find(key)) return *value;
    return entries.emplace_back(key, V{}).second;
  }
  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries)
      keys.push_back(entry.first);
    return keys;
  }
  void Clear() { entries.clear(); }
  size_t Size() const { return entries.size(); }
  bool Empty() const { return entries.empty(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  bool operator==(const EnumMap&) const = default;

private:
  std::vector<std::pair<K, V>> entries;
};

/// The colour of a candy type; none for `RandomCandy` or no type.
inline std::optional<CandyColor> CandyTypeToColor(std::optional<CandyType> type) {
  if (!type || *type == CandyType::RandomCandy) return std::nullopt;
  return static_cast<CandyColor>(*type);
}

} // namespace Tessellary::Game::Common

namespace Engine {

/// An enumeration-keyed map is an object whose member names are the enumeration's value names, in the file's order.
template <class K, class V>
struct Codec<Tessellary::Game::Common::EnumMap<K, V>> : PlainCodec<Tessellary::Game::Common::EnumMap<K, V>> {
  static void Read(const Json& value, Tessellary::Game::Common::EnumMap<K, V>& field, LoadContext& context) {
    if (value.is_null() && context.IsLenient()) {
      field.Clear();
      return;
    }
    if (!value.is_object()) Detail::FailLoad(context, "Expected an object, found " + Detail::JsonKind(value) + ".");
    field.Clear();
    for (const auto& [name, element] : value.items()) {
      const LoadContext::Step step(context, name);
      const std::optional<K> key = ParseEnum<K>(name);
      if (!key)
        Detail::FailLoad(context, "\"" + name + "\" is not one of the names of " + ShortTypeName(typeid(K)) + ".");
      if (field.Contains(*key)) Detail::FailLoad(context, "\"" + name + "\" is given twice.");
      Codec<V>::Read(element, field[*key], context);
    }
  }
};

} // namespace Engine
