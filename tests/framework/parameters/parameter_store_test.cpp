/*
 * Checks the parameter store, the text parsers and the validation that runs over a filled store.
 * Plain structs stand in as records where the store's own rules are tested, and records encoded in
 * small buffers where the validators need real accessors. Validators read the store and give back
 * lines grouped by record type, which the validating manager merges into one map. The parser tests
 * fix both the accepted forms and the type of error for each refused one.
 */
#include "framework/parameters/currency_validators.h"
#include "framework/parameters/parameter_accessors.h"
#include "framework/parameters/parameter_manager.h"
#include "framework/parameters/parameter_parsers.h"

#include <Parameter_generated.h>
#include <gmock/gmock.h>

namespace {

using namespace Quillbrook::Core::Parameters;
using namespace Quillbrook::Core::Parameters::Parser;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Validation::ErrorMap;
using Validation::IParameterValidator;
using Validation::ParameterManagerValidator;

// Plain structs are enough for the store, which keeps records by their type and asks nothing else
// of them here.
struct Level {
  int number;
};
struct Tuning {
  float speed;
};

// Copies the numbers out in the order of the walk, so repeats and load order stay visible.
std::vector<int> Numbers(const IParameterManager& store) {
  std::vector<int> numbers;
  for (Level level : store.GetParameters<Level>())
    numbers.push_back(level.number);
  return numbers;
}

TEST(ParameterManager, KeepsLoadOrderAndFindsTheLaterOfOneIdentifier) {
  ParameterManager store;
  EXPECT_THAT(Numbers(store), IsEmpty());
  EXPECT_FALSE(store.GetParameter<Level>("one"));
  EXPECT_FALSE(store.GetParameter<Level>(std::nullopt)) << "no records: nothing to reject";
  EXPECT_FALSE(store.GetKeyValueParameter<Tuning>());

  // Taken while the store is still empty, to show further down that the walk looks for records
  // when it begins and not here.
  const auto walk = store.GetParameters<Level>();
  store.LoadParameter(Level{1}, "one");
  store.LoadParameter(Level{2}, "two");
  // Uses "one" again: the list then holds 1, 2 and 3, and the lookup goes to 3.
  store.LoadParameter(Level{3}, "one");
  EXPECT_THAT(Numbers(store), ElementsAre(1, 2, 3));
  EXPECT_EQ(store.GetParameter<Level>("one")->number, 3);
  EXPECT_FALSE(store.GetParameter<Level>("One")) << "identifiers are compared exactly";
  // The same call returned nothing while the store was empty; with records present a missing
  // identifier is an error.
  EXPECT_THROW(store.GetParameter<Level>(std::nullopt), Engine::ArgumentError);
  // The refused record must leave no trace, and indeed 4 is absent from the walk below.
  EXPECT_THROW(store.LoadParameter(Level{4}, std::nullopt), Engine::ArgumentError);

  std::vector<int> lazy;
  for (Level level : walk) {
    lazy.push_back(level.number);
    // Adds a record while the loop stands on the last one. The walk must survive the growth of the
    // list beneath it and go on to 5.
    if (level.number == 3) store.LoadParameter(Level{5}, "five");
  }
  EXPECT_THAT(lazy, ElementsAre(1, 2, 3, 5)) << "looked up when the walk began, and followed as it grew";
}

TEST(ParameterManager, RemovingATypeLeavesItsKeyValueRecord) {
  ParameterManager store;
  store.LoadParameter(Tuning{1}, "a");
  // The key-value record is kept apart from the listed ones. A second call replaces the first, so
  // 3 remains, and removing the type's list does not touch it.
  store.SetKeyValueParameter(Tuning{2});
  store.SetKeyValueParameter(Tuning{3});
  store.RemoveParameters<Tuning>();
  EXPECT_FALSE(store.GetParameter<Tuning>("a"));
  EXPECT_EQ(store.GetKeyValueParameter<Tuning>()->speed, 3);
}

TEST(StringDictParser, ParsesPairsAndRefusesWhatIsNotOne) {
  EXPECT_THAT(StringDictParser::ParseStringInt("  gold:5|gems:2 "), ElementsAre(Pair("gold", 5), Pair("gems", 2)));
  // Spaces around the whole text are dropped, but one inside it belongs to the key, which stays
  // "gold " with its space.
  EXPECT_THAT(StringDictParser::ParseStringInt("gold :5"), ElementsAre(Pair("gold ", 5)));
  // Here the space before 2 does no harm, because the number parser trims its own part.
  EXPECT_THAT(StringDictParser::ParseIntInt("1: 2"), ElementsAre(Pair(1, 2)));
  EXPECT_THAT(StringDictParser::ParseStringString(""), IsEmpty());
  EXPECT_THAT(StringDictParser::ParseStringString(" \t"), IsEmpty());
  EXPECT_THAT(StringDictParser::ParseStringString(std::nullopt), IsEmpty());
  // An empty value is allowed as long as the colon is there.
  EXPECT_THAT(StringDictParser::ParseStringString("a:"), ElementsAre(Pair("a", "")));
  // A comma in a float groups thousands, so "1,000.25" gives 1000.25 and not two numbers.
  EXPECT_THAT(StringDictParser::ParseStringFloat("half:0.5|big:1,000.25|tiny:1e-3"),
              ElementsAre(Pair("half", 0.5f), Pair("big", 1000.25f), Pair("tiny", 0.001f)));

  // The bar at the end of "1:2|" leaves an empty last pair with no colon, "1:2:3" has one too many
  // and "12" has none, so all three share a message. Repeated keys are refused too; the later
  // value does not win.
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"1:2|", "string not properly delimited with one :"},
      {"1:2:3", "string not properly delimited with one :"},
      {"12", "string not properly delimited with one :"},
      {"1:2|1:3", "string contains two duplicate keys"},
  };
  for (const auto& [text, message] : refused) {
    try {
      StringDictParser::ParseIntInt(text);
      ADD_FAILURE() << text;
    } catch (const Engine::Error& error) {
      // The base type is caught so that the wording is compared for all rows alike; the exact
      // types are checked after the loop.
      EXPECT_EQ(error.what(), std::string(message)) << text;
    }
  }
  EXPECT_THROW(StringDictParser::ParseIntInt("1:2|1:3"), Engine::ArgumentError);
  EXPECT_THROW(StringDictParser::ParseIntInt("a:1"), Engine::FormatError);
  // One more than the largest 32-bit integer, 2147483647, which is an overflow and not a fault of
  // form.
  EXPECT_THROW(StringDictParser::ParseIntInt("1:2147483648"), OverflowError);
}

TEST(NumberParsing, UsesTheDecimalPointWhateverTheLanguage) {
  EXPECT_EQ(ParseInt(" -12 "), -12);
  EXPECT_EQ(ParseInt("+7"), 7);
  // The smallest integer has no positive counterpart in 32 bits, so reading the digits as an int
  // and negating afterwards would fail here.
  EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
  // Integers take no grouping: "1,000" is refused here, though the float parser accepts commas
  // between thousands.
  for (const char* bad : {"", " ", "1.0", "1 2", "--1", "0x10", "1,000"})
    EXPECT_THROW(ParseInt(bad), Engine::FormatError) << bad;

  EXPECT_EQ(ParseFloat("0.5"), 0.5f);
  EXPECT_EQ(ParseFloat(" -2 "), -2.0f);
  EXPECT_EQ(ParseFloat(".5"), 0.5f);
  EXPECT_EQ(ParseFloat("5."), 5.0f);
  EXPECT_EQ(ParseFloat("1.5E2"), 150.0f);
  // A value too small for a float becomes zero, while one too large, such as 1e40, throws.
  EXPECT_EQ(ParseFloat("1e-400"), 0.0f);
  EXPECT_EQ(ParseFloat("-1,234,567.5"), -1234567.5f);
  EXPECT_THROW(ParseFloat("1e40"), OverflowError);
  // A comma needs digits before it and groups of exactly three after it, which rules out ",5",
  // "1,00" and "1,0000". "0,5" is therefore an error and is not read as a half.
  for (const char* bad : {"", "0,5", ",5", "1,00", "1,0000", "1e", ".", "-", "1.2.3", "nan", "1 x"})
    EXPECT_THROW(ParseFloat(bad), Engine::FormatError) << bad;

  // Swaps the roles of comma and point, as many languages do, to catch a parser that follows the
  // global locale.
  struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
  };
  // The new locale owns the facet and deletes it. The global locale belongs to the whole process,
  // so the old one is kept and put back below; EXPECT rather than ASSERT lets the test run on to
  // that line.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  EXPECT_EQ(ParseFloat("0.25"), 0.25f);
  EXPECT_EQ(StringDictParser::ParseStringFloat("half:0.5").at("half"), 0.5f);
  std::locale::global(before);
}

TEST(Vector3Parser, ParsesThreeParts) {
  EXPECT_EQ(Vector3Parser::ParseVector3Int("1:2:3"), glm::ivec3(1, 2, 3));
  // The parts are trimmed one by one, unlike the keys of a dictionary.
  EXPECT_EQ(Vector3Parser::ParseVector3Int(" 1 : 2 :3"), glm::ivec3(1, 2, 3));
  EXPECT_EQ(Vector3Parser::ParseVector3Float("0.5:1:-2"), Engine::Vec3(0.5f, 1, -2));
  try {
    Vector3Parser::ParseVector3Int("1:2");
    ADD_FAILURE();
  } catch (const Engine::FormatError& error) {
    EXPECT_STREQ(error.what(), "string must have 3 elements delimited with :");
  }
}

// Validation.

/// Builds currency records in a buffer of their own.
class Records {
public:
  // Every call uses a new builder, so a record's buffer holds nothing but that record. There is no
  // name, as the validation tests don't look at one.
  CurrencyInfo Currency(const char* identifier, const char* icon, int amount) {
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(ZunderParameters::Tables::CreateCurrencyInfoDirect(builder, identifier, icon, nullptr, amount));
    return Root<CurrencyInfo>(builder);
  }

  CurrencyParameters Settings(const char* premium, int cost) {
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(ZunderParameters::Tables::CreateCurrencyParametersDirect(builder, premium, cost));
    return Root<CurrencyParameters>(builder);
  }

private:
  template <class Record>
  static Record Root(flatbuffers::FlatBufferBuilder& builder) {
    // The builder is destroyed when the calling method returns, so its bytes are copied into a
    // shared string that goes along with the record.
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(builder.GetBufferPointer()),
                                                     builder.GetSize());
    // A finished FlatBuffer begins with four bytes that give the distance from its start to the
    // root table. They are read from the copy, and the record gets them as its position.
    return Record(bytes, flatbuffers::ReadScalar<uint32_t>(bytes->data()));
  }
};

// Runs the validators that the search finds and checks the verdict here, so that callers need to
// compare only the lines.
ErrorMap Validate(const IParameterManager& store, bool expectedValid) {
  ErrorMap errors;
  const ParameterManagerValidator validator(
      ParameterManagerValidator::SearchProjectAndConstructAllParameterValidators());
  EXPECT_EQ(validator.IsValidParameterManager(store, errors), expectedValid);
  return errors;
}

TEST(ParameterValidation, NamesTheRecordThePropertyAndTheProblem) {
  Records records;
  ParameterManager store;
  store.LoadParameter(records.Currency("cash", "UI/Icons/Coin", -1), "cash");
  // The icon is made of spaces and counts as empty. The amount 0 gives no line, so zero is within
  // the allowed range.
  store.LoadParameter(records.Currency("gem", "  ", 0), "gem");
  // Two faults in one record: no currency "diamond" is loaded, and the cost is below zero. Both
  // must be reported, so the first may not end the checks.
  store.SetKeyValueParameter(records.Settings("diamond", -3));

  const ErrorMap errors = Validate(store, false);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors.begin()->first, std::type_index(typeid(CurrencyParameters))) << "the settings' lines come first";
  // A key-value record has no identifier, hence the empty brackets where the currencies show
  // "cash" and "gem".
  EXPECT_THAT(errors.at(typeid(CurrencyParameters)),
              ElementsAre("<color=orange>(CurrencyParameters)</color><color=yellow><b>[]</b></color> has error: "
                          "<color=red>property <b>[PremiumCurrency]</b> references non existing "
                          "<b>(CurrencyInfo)[diamond]</b>.</color>",
                          "<color=orange>(CurrencyParameters)</color><color=yellow><b>[]</b></color> has error: "
                          "<color=red>property <b>[ExpediteCostPerHour]</b> with value [-3] must be greater "
                          "[0].</color>"));
  EXPECT_THAT(errors.at(typeid(CurrencyInfo)),
              ElementsAre("<color=orange>(CurrencyInfo)</color><color=yellow><b>[cash]</b></color> has error: "
                          "<color=red>property <b>[InitialAmount]</b> with value [-1] must be greater [0].</color>",
                          "<color=orange>(CurrencyInfo)</color><color=yellow><b>[gem]</b></color> has error: "
                          "<color=red>property <b>[Icon]</b> is null or empty.</color>"));
}

TEST(ParameterValidation, ASoundStoreAndAStoreWithoutSettingsPass) {
  Records records;
  ParameterManager store;
  // Nothing to check counts as valid, and missing settings are no error either; the checks on them
  // begin once a record is set.
  EXPECT_THAT(Validate(store, true), IsEmpty());
  store.LoadParameter(records.Currency("cash", "UI/Icons/Coin", 0), "cash");
  EXPECT_THAT(Validate(store, true), IsEmpty());
  store.SetKeyValueParameter(records.Settings("cash", 0));
  EXPECT_THAT(Validate(store, true), IsEmpty());
}

TEST(ParameterValidation, AnErrorOfATestBecomesALine) {
  Records records;
  ParameterManager store;
  // A currency has to be loaded for this test. With none, looking up a missing identifier just
  // finds nothing, and the store would not throw.
  store.LoadParameter(records.Currency("cash", "UI/Icons/Coin", 0), "cash");
  // Without a premium currency the check looks up a missing identifier. The store throws, and the
  // exception's text becomes a line instead of ending the validation.
  store.SetKeyValueParameter(records.Settings(nullptr, 0));
  const ErrorMap errors = Validate(store, false);
  EXPECT_THAT(errors.at(typeid(CurrencyParameters)),
              ElementsAre(testing::StartsWith("<color=orange>(CurrencyParameters)</color><color=yellow><b>[]</b>"
                                              "</color> has error: <color=red>Issue with validation with exception "
                                              "Engine.ArgumentError: A CurrencyInfo parameter needs an identifier.")));
}

// Fails and leaves the optional empty, so the caller has to find words for the failure itself.
struct Silent : IParameterValidator {
  bool AreValidParameters(const IParameterManager&, std::optional<ErrorMap>&) override { return false; }
};

struct Talkative : IParameterValidator {
  explicit Talkative(std::string line) : line(std::move(line)) {}
  bool AreValidParameters(const IParameterManager&, std::optional<ErrorMap>& errors) override {
    // Calling emplace starts a new map and drops what the optional held. Lines of several
    // validators therefore survive only if the caller gathers them after each one.
    errors.emplace()[typeid(CurrencyInfo)].push_back(line);
    return false;
  }
  std::string line;
};

TEST(ParameterValidation, ValidatorsReportingOnOneTypeShareItsListAndASilentFailureIsNamed) {
  std::vector<std::unique_ptr<IParameterValidator>> validators;
  validators.push_back(std::make_unique<Talkative>("first"));
  // Placed between the other two to show that a failure without lines does not keep the next
  // validator from running.
  validators.push_back(std::make_unique<Silent>());
  validators.push_back(std::make_unique<Talkative>("second"));
  ErrorMap errors;
  ParameterManager store;
  EXPECT_FALSE(ParameterManagerValidator(std::move(validators)).IsValidParameterManager(store, errors));
  // Both lines land under one type, in the order of the validators; the silent one is listed under
  // its own type.
  EXPECT_THAT(errors.at(typeid(CurrencyInfo)), ElementsAre("first", "second"));
  EXPECT_THAT(errors.at(typeid(Silent)),
              ElementsAre(testing::StartsWith("Failed validation with no error message in validator ")));
}

} // namespace
