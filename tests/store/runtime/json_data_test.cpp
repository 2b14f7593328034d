/*
 * Checks JsonData, a read-only view of a JSON value: exact round trips, member lookup, errors for
 * the wrong shape, walking, and conversion to game types. Chest holds a pointer to the abstract
 * Reward, so it can be read only while a converter from Reward to Coins is registered. Converters
 * are kept for the whole process, not in a JsonData, so the tests that register them call
 * ClearSettings at both ends.
 */
#include "store/runtime/json_data.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using namespace Quillbrook::Core::Quaywright;
using testing::ElementsAre;
using testing::Pair;
using testing::ThrowsMessage;

// Has no from_json and cannot be instantiated, so reading a pointer to it depends on a registered
// concrete class.
struct Reward {
  virtual ~Reward() = default;
  virtual int Value() const = 0;
};

struct Coins : Reward {
  int amount = 0;
  int Value() const override { return amount; }
};

// The JSON library finds this by argument-dependent lookup, so it has to stay in the namespace of
// Coins. A missing or non-numeric amount throws, which ToValue reports as FormatError.
void from_json(const Engine::Json& json, Coins& coins) {
  json.at("amount").get_to(coins.amount);
}

void to_json(Engine::Json& json, const Coins& coins) {
  json = {{"amount", coins.amount}};
}

struct Chest {
  std::string name;
  std::shared_ptr<Reward> reward;
};

void from_json(const Engine::Json& json, Chest& chest) {
  json.at("name").get_to(chest.name);
  // The converter is needed at this step: without one for Reward, the whole Chest fails to
  // convert.
  json.at("reward").get_to(chest.reward);
}

std::string Json(const std::optional<JsonData>& data) {
  return data ? data->ToJson() : "<none>";
}

TEST(JsonData, KeepsAbsentNullAndEmptyTextApartAndNumbersAndOrderExact) {
  // The value of big is 2^53 + 1, which a double would round to 9007199254740992, and small is the
  // lowest int64_t. Having zeta before alpha shows that members are not sorted.
  const JsonData row(R"({"zeta":null,"alpha":"","big":9007199254740993,"small":-9223372036854775808,"real":0.1})");
  EXPECT_EQ(row.ToJson(), R"({"zeta":null,"alpha":"","big":9007199254740993,"small":-9223372036854775808,"real":0.1})");
  EXPECT_EQ(Json(row["zeta"]), "null");
  EXPECT_EQ(Json(row["alpha"]), R"("")");
  EXPECT_EQ(Json(row["missing"]), "<none>");
  EXPECT_EQ(row["big"]->ToValue<int64_t>(), 9007199254740993);
  EXPECT_EQ(row["small"]->ToValue<int64_t>(), std::numeric_limits<int64_t>::min());

  EXPECT_THAT([] { JsonData(""); },
              ThrowsMessage<Engine::FormatError>("Must use a non-empty string to create JsonData"));
  EXPECT_THROW(JsonData("{broken"), Engine::FormatError);
  EXPECT_THROW(JsonData("{} trailing"), Engine::FormatError);
  // FromString answers empty text with no value, where the constructor throws.
  EXPECT_EQ(JsonData::FromString(""), std::nullopt);
  EXPECT_EQ(Json(JsonData::FromString("[1]")), "[1]");
}

TEST(JsonData, FindsAMemberByItsExactNameFirstThenInCamelCase) {
  const JsonData lower(R"({"items":1})");
  EXPECT_EQ(Json(lower["Items"]), "1");
  // Only the first letter is lowered for the second try: "Items" finds items, but "ITEMS" becomes
  // "iTEMS" and finds nothing.
  EXPECT_EQ(Json(lower["ITEMS"]), "<none>") << "iTEMS is no member";
  EXPECT_EQ(Json(JsonData(R"({"items":2,"Items":1})")["Items"]), "1");

  for (const auto& [text, camel] : std::vector<std::pair<std::string, std::string>>{
           {"PlayerProfile", "playerProfile"}, {"ID", "iD"}, {"X", "x"}, {"", ""}, {"already", "already"}}) {
    EXPECT_EQ(Internal::ToCamelCase(text), camel) << text;
  }
}

TEST(JsonData, ReadsElementsAndSizesAndRefusesTheWrongShape) {
  const JsonData array("[1,2]");
  EXPECT_EQ(array.Size(), 2);
  EXPECT_EQ(array[1].ToJson(), "2");
  EXPECT_THROW(array[2], std::out_of_range);
  EXPECT_THROW(array[-1], std::out_of_range);
  EXPECT_THAT([&] { array["a"]; }, ThrowsMessage<Engine::InvalidOperation>("JsonData is not an object"));
  EXPECT_THAT([&] { array.ToDict(); }, ThrowsMessage<Engine::InvalidOperation>("JsonData is not an object"));
  // The enumerable forms check the shape when they are called, before the first step of a walk,
  // and have messages of their own.
  EXPECT_THAT(
      [&] { array.ToDictEnumerable(); },
      ThrowsMessage<Engine::InvalidOperation>("JsonData content is not an object. Dict enumeration is not supported."));

  const JsonData object(R"({"a":1})");
  EXPECT_THAT([&] { object[0]; }, ThrowsMessage<Engine::InvalidOperation>("JsonData is not an array"));
  EXPECT_THAT([&] { object.ToList(); }, ThrowsMessage<Engine::InvalidOperation>("JsonData is not an array"));
  EXPECT_THAT(
      [&] { object.ToListEnumerable(); },
      ThrowsMessage<Engine::InvalidOperation>("JsonData content is not an array. List enumeration is not supported."));

  const JsonData five("5");
  EXPECT_THAT([&] { five.Size(); },
              ThrowsMessage<Engine::InvalidOperation>("Size is not available for primitive values."));
  EXPECT_THAT([&] { five.begin(); }, ThrowsMessage<Engine::InvalidOperation>(
                                         "JsonData content is not a collection. Enumeration is not supported."));
  EXPECT_FALSE(five.IsArray() || five.IsObject());
}

TEST(JsonData, TextFormGivesAStringsOwnCharacters) {
  const JsonData row(R"({"id":"u1","n":12,"flag":true,"nothing":null,"list":[1,"a"]})");
  EXPECT_EQ(row["id"]->ToString(), "u1");
  EXPECT_EQ(row["id"]->ToJson(), R"("u1")");
  EXPECT_EQ(row["n"]->ToString(), "12");
  EXPECT_EQ(row["flag"]->ToString(), "true");
  // Null turns into empty text here, so ToString cannot tell it from an empty string; ToJson can.
  EXPECT_EQ(row["nothing"]->ToString(), "");
  EXPECT_EQ(row["list"]->ToString(), R"([1,"a"])");

  // FromToken parses the content of a string token. The text abc is not JSON and a null token has
  // no content, so both are refused.
  EXPECT_EQ(JsonData::FromToken(Engine::Json("[3]")).ToJson(), "[3]") << "a string that holds JSON becomes it";
  EXPECT_THROW(JsonData::FromToken(Engine::Json("abc")), Engine::FormatError);
  EXPECT_THROW(JsonData::FromToken(Engine::Json()), Engine::FormatError);
}

TEST(JsonData, WalksMembersAsJsonAndElementsAsTheyAre) {
  const JsonData object(R"({"a":1,"b":"x","c":{"d":2}})");
  std::vector<std::pair<std::string, std::string>> walked;
  for (const JsonData::Item& item : object) {
    const auto& [name, value] = std::get<std::pair<std::string, JsonData>>(item);
    walked.emplace_back(name, value.ToJson());
  }
  // A walk over an object parses string members as JSON. The text x fails and b is passed over
  // without an error; ToDict does the same.
  EXPECT_THAT(walked, ElementsAre(Pair("a", "1"), Pair("c", R"({"d":2})"))) << "b's text x is not JSON";
  EXPECT_THAT(object.ToDict(), ElementsAre(Pair("a", JsonData("1")), Pair("c", JsonData(R"({"d":2})"))));

  const auto members = object.ToDictEnumerable();
  // Members are parsed one step at a time, so a is delivered before the bad b throws on the
  // increment. When the first member is the bad one, begin() throws.
  auto member = members.begin();
  EXPECT_EQ(member->first, "a");
  EXPECT_THROW(++member, Engine::FormatError) << "the dictionary walk stops at b instead of passing it over";
  EXPECT_THROW(JsonData(R"({"b":"x"})").ToDictEnumerable().begin(), Engine::FormatError);

  const JsonData array(R"([{"e":1},"plain",null])");
  std::vector<std::string> elements;
  for (const JsonData::Item& item : array)
    elements.push_back(std::get<JsonData>(item).ToJson());
  for (const JsonData element : array.ToListEnumerable())
    elements.push_back(element.ToString());
  // Array elements are not parsed again, so "plain" survives both walks. The first three entries
  // were written with ToJson and the last three with ToString, hence the quotes and "null" only in
  // the former.
  EXPECT_THAT(elements, ElementsAre(R"({"e":1})", R"("plain")", "null", R"({"e":1})", "plain", ""));
  EXPECT_EQ(array.ToList().size(), 3);
}

TEST(JsonData, ConvertsToGameTypesThroughRegisteredInterfaces) {
  JsonData::ClearSettings();
  // Only the addresses serve as owner marks, so the equal values do not matter.
  const int owner = 0, other = 0;
  const JsonData chest(R"({"name":"gold","reward":{"amount":5}})");
  EXPECT_THROW(chest.ToValue<Chest>(), Engine::FormatError) << "no converter yet";

  JsonData::AddInterfaceConverter<Reward, Coins>(&owner);
  const auto read = chest.ToValue<Chest>();
  EXPECT_EQ(read.name, "gold");
  EXPECT_EQ(read.reward->Value(), 5);
  EXPECT_EQ(JsonData::FromValue(read.reward).ToJson(), R"({"amount":5})") << "written as its own class";

  // Each refusal leaves the first registration in force. The extra parentheses keep the comma
  // between the template arguments from splitting the macro's arguments.
  EXPECT_THAT(([&] { JsonData::AddInterfaceConverter<Reward, Coins>(&other); }),
              ThrowsMessage<Engine::ArgumentError>(testing::EndsWith("Reward already has a converter.")));
  EXPECT_THAT(([&] { JsonData::AddInterfaceConverter<Coins, Coins>(&other); }),
              ThrowsMessage<Engine::ArgumentError>(testing::EndsWith("Coins is not an interface.")));
  EXPECT_THAT(([&] { JsonData::AddInterfaceConverter<Reward, Reward>(&other); }),
              ThrowsMessage<Engine::ArgumentError>(testing::EndsWith("Reward is not a concrete class.")));

  JsonData::ClearConverters(&other);
  EXPECT_EQ(chest.ToValue<Chest>().reward->Value(), 5) << "another owner's clearing leaves the converter";
  JsonData::ClearConverters(&owner);
  EXPECT_THROW(chest.ToValue<Chest>(), Engine::FormatError);
  // Once its owner has cleared it, the interface is free for another owner.
  JsonData::AddInterfaceConverter<Reward, Coins>(&other);
  EXPECT_EQ(chest.ToValue<Chest>().reward->Value(), 5);

  EXPECT_THROW(JsonData(R"({"amount":"five"})").ToValue<Coins>(), Engine::FormatError);
  EXPECT_EQ(JsonData(R"(["a","b"])").ToValue<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
  JsonData::ClearSettings();
}

TEST(JsonData, IsSharedAcrossThreadsWhileConvertersChange) {
  JsonData::ClearSettings();
  const JsonData chest(R"({"name":"gold","reward":{"amount":5},"list":[1,2,3]})");
  const int owner = 0;
  std::vector<std::thread> readers;
  for (int reader = 0; reader < 4; ++reader) {
    readers.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        EXPECT_EQ((*chest["list"])[2].ToValue<int>(), 3);
        // A reader may meet the registry with or without the converter, so 5 and FormatError are
        // both right. Any other exception would leave the thread function and end the process.
        try {
          EXPECT_EQ(chest.ToValue<Chest>().reward->Value(), 5);
        } catch (const Engine::FormatError&) {
          // Between a clearing and the next registration.
        }
      }
    });
  }
  // Registration stays on this one thread and is paired with a clearing, since a second converter
  // for Reward would be refused.
  for (int round = 0; round < 200; ++round) {
    JsonData::AddInterfaceConverter<Reward, Coins>(&owner);
    JsonData::ClearConverters(&owner);
  }
  for (std::thread& reader : readers)
    reader.join();
  JsonData::ClearSettings();
}

} // namespace
