/*
 * Reads values out of parameter records and loads such records from a file's bytes. An accessor
 * goes through `TableOf` to the record's table and returns the raw field, or passes it to a helper
 * for text, elements, translation or parsing; nothing is cached here. `LoadData` opens the bytes
 * as a root collection and hands its records to the store, with the `Identifier` accessors
 * supplying the keys. Identified records are replaced type by type, while `CurrencyParameters` is
 * kept as a single record.
 */
#include "framework/parameters/parameter_accessors.h"

#include "framework/parameters/parameter_localization_handler.h"
#include "framework/parameters/parameter_tables.h"

namespace ZunderParameters {

namespace {

using Quillbrook::Core::Parameters::ParameterLocalizationHandler;
using namespace Quillbrook::Core::Parameters::Parser;

// Reads one number from an array that the record may lack. A missing array yields zero for
// whatever index is asked, so a caller that must tell this from a stored zero has to look at the
// length first.
template <class Value, class Vector>
Value ElementOf(const Vector* vector, uint32_t i) {
  if (!vector) return Value();
  // Comes before `Get`, whose own bounds check in flatbuffers is just an assertion and may be
  // compiled out.
  CheckIndex(i, vector->size());
  return vector->Get(i);
}

// The counterpart of `ElementOf` for texts: a missing array gives an absent text instead of a
// default value, again without checking the index.
std::optional<std::string> TextOf(const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* vector,
                                  uint32_t i) {
  if (!vector) return std::nullopt;
  CheckIndex(i, vector->size());
  return Text(vector->Get(i));
}

} // namespace

// Currencies.

std::optional<std::string> CurrencyInfo_Public::Identifier(CurrencyInfo record) {
  return Text(TableOf(record)._internal_identifier());
}

std::optional<std::string> CurrencyInfo_Public::Icon(CurrencyInfo record) {
  return Text(TableOf(record)._internal_icon());
}

// Passes the key on as it is, so for a record without a name the handler receives an absent key.
std::optional<std::string> CurrencyInfo_Public::LocalizedName(CurrencyInfo record) {
  return ParameterLocalizationHandler::GetTranslation(NameLocalizationKey(record));
}

// The name field holds a localization key, not a text to show to players.
std::optional<std::string> CurrencyInfo_Public::NameLocalizationKey(CurrencyInfo record) {
  return Text(TableOf(record)._internal_name());
}

int32_t CurrencyInfo_Public::InitialAmount(CurrencyInfo record) {
  return TableOf(record)._internal_initial_amount();
}

float CurrencyInfo_Public::ExampleFloat(CurrencyInfo record) {
  return TableOf(record)._internal_example_float();
}

// The identifier of a `CurrencyInfo` record, not the record itself; `CurrencyParametersValidator`
// checks that it exists.
std::optional<std::string> CurrencyParameters_Public::PremiumCurrency(CurrencyParameters record) {
  return Text(TableOf(record)._internal_premium_currency());
}

int32_t CurrencyParameters_Public::ExpediteCostPerHour(CurrencyParameters record) {
  return TableOf(record)._internal_expedite_cost_per_hour();
}

// Arrays.

std::optional<std::string> ExampleArraysInfo_Public::Identifier(ExampleArraysInfo record) {
  return Text(TableOf(record)._internal_identifier());
}

int16_t ExampleArraysInfo_Public::ShortArray(ExampleArraysInfo record, uint32_t i) {
  return ElementOf<int16_t>(TableOf(record)._internal_short_array(), i);
}

uint32_t ExampleArraysInfo_Public::ShortArrayLength(ExampleArraysInfo record) {
  return LengthOf(TableOf(record)._internal_short_array());
}

int32_t ExampleArraysInfo_Public::IntArray(ExampleArraysInfo record, uint32_t i) {
  return ElementOf<int32_t>(TableOf(record)._internal_int_array(), i);
}

uint32_t ExampleArraysInfo_Public::IntArrayLength(ExampleArraysInfo record) {
  return LengthOf(TableOf(record)._internal_int_array());
}

int64_t ExampleArraysInfo_Public::LongArray(ExampleArraysInfo record, uint32_t i) {
  return ElementOf<int64_t>(TableOf(record)._internal_long_array(), i);
}

uint32_t ExampleArraysInfo_Public::LongArrayLength(ExampleArraysInfo record) {
  return LengthOf(TableOf(record)._internal_long_array());
}

float ExampleArraysInfo_Public::FloatArray(ExampleArraysInfo record, uint32_t i) {
  return ElementOf<float>(TableOf(record)._internal_float_array(), i);
}

uint32_t ExampleArraysInfo_Public::FloatArrayLength(ExampleArraysInfo record) {
  return LengthOf(TableOf(record)._internal_float_array());
}

// The index selects a key, which is then translated, so translations and keys share the same
// positions.
std::optional<std::string> ExampleArraysInfo_Public::LocalizedMoreNames(ExampleArraysInfo record, uint32_t i) {
  return ParameterLocalizationHandler::GetTranslation(MoreNamesLocalizationKey(record, i));
}

// Takes the length of the keys, as there is one translation for each key and no separate array of
// translations.
uint32_t ExampleArraysInfo_Public::LocalizedMoreNamesLength(ExampleArraysInfo record) {
  return MoreNamesLocalizationKeyLength(record);
}

std::optional<std::string> ExampleArraysInfo_Public::MoreNamesLocalizationKey(ExampleArraysInfo record, uint32_t i) {
  return TextOf(TableOf(record)._internal_more_names(), i);
}

uint32_t ExampleArraysInfo_Public::MoreNamesLocalizationKeyLength(ExampleArraysInfo record) {
  return LengthOf(TableOf(record)._internal_more_names());
}

// Maps.

std::optional<std::string> ExampleMapsInfo_Public::Identifier(ExampleMapsInfo record) {
  return Text(TableOf(record)._internal_identifier());
}

// The record stores the whole map as one text. The result is returned by value, so changing it
// doesn't alter the record, and a loop should fetch it once rather than call this for each lookup.
Dictionary<int32_t, int32_t> ExampleMapsInfo_Public::IntIntMapDict(ExampleMapsInfo record) {
  return StringDictParser::ParseIntInt(Text(TableOf(record)._internal_int_int_map()));
}

Dictionary<std::string, float> ExampleMapsInfo_Public::StringFloatMapDict(ExampleMapsInfo record) {
  return StringDictParser::ParseStringFloat(Text(TableOf(record)._internal_string_float_map()));
}

Dictionary<std::string, int32_t> ExampleMapsInfo_Public::StringIntMapDict(ExampleMapsInfo record) {
  return StringDictParser::ParseStringInt(Text(TableOf(record)._internal_string_int_map()));
}

Dictionary<std::string, std::string> ExampleMapsInfo_Public::StringStringMapDict(ExampleMapsInfo record) {
  return StringDictParser::ParseStringString(Text(TableOf(record)._internal_string_string_map()));
}

// Vectors.

std::optional<std::string> ExampleVectorsInfo_Public::Identifier(ExampleVectorsInfo record) {
  return Text(TableOf(record)._internal_identifier());
}

// The vector is stored as three separate number fields, which become x, y and z in that order.
// Unlike the array versions below, it needs no parsing.
glm::ivec3 ExampleVectorsInfo_Public::IntegerVectorExample(ExampleVectorsInfo record) {
  const auto& table = TableOf(record);
  return {table._internal_integer_vector_example0(), table._internal_integer_vector_example1(),
          table._internal_integer_vector_example2()};
}

Engine::Vec3 ExampleVectorsInfo_Public::FloatVectorExample(ExampleVectorsInfo record) {
  const auto& table = TableOf(record);
  return {table._internal_float_vector_example0(), table._internal_float_vector_example1(),
          table._internal_float_vector_example2()};
}

// Each element is stored as a text that holds a whole vector. The parser takes a plain string, so
// an absent text, or an absent array, is passed to it as an empty one.
glm::ivec3 ExampleVectorsInfo_Public::ArrayIntegerVectorExample(ExampleVectorsInfo record, uint32_t i) {
  return Vector3Parser::ParseVector3Int(
      TextOf(TableOf(record)._internal_array_integer_vector_example(), i).value_or(""));
}

uint32_t ExampleVectorsInfo_Public::ArrayIntegerVectorExampleLength(ExampleVectorsInfo record) {
  return LengthOf(TableOf(record)._internal_array_integer_vector_example());
}

Engine::Vec3 ExampleVectorsInfo_Public::ArrayFloatVectorExample(ExampleVectorsInfo record, uint32_t i) {
  return Vector3Parser::ParseVector3Float(
      TextOf(TableOf(record)._internal_array_float_vector_example(), i).value_or(""));
}

uint32_t ExampleVectorsInfo_Public::ArrayFloatVectorExampleLength(ExampleVectorsInfo record) {
  return LengthOf(TableOf(record)._internal_array_float_vector_example());
}

// Loading.

namespace {

/// Replaces the records of one identified type with those of its collection, if it has any.
template <class Record, class Element, class Length, class Identifier>
void LoadCollection(Quillbrook::Core::Parameters::IMutableParameterManager& store, const RootCollection& root,
                    Element element, Length length, Identifier identifier) {
  // `length` and `element` are pointers to members of the root, which lets one template serve each
  // collection.
  const uint32_t count = (root.*length)();
  for (uint32_t j = 0; j < count; ++j) {
    // The old records go only once there is a first new one. With a count of 0 the loop never runs
    // and the store keeps what it has; with 3, the removal happens at j = 0 and the three new
    // records follow. Removing on a later pass would discard records just loaded.
    if (j == 0) store.RemoveParameters<Record>();
    // The dereference relies on `j` staying below the collection's own length.
    const Record record = *(root.*element)(j);
    store.LoadParameter<Record>(record, identifier(record));
  }
}

} // namespace

void GeneratedParameterDataLoader::LoadData(Quillbrook::Core::Parameters::IMutableParameterManager& parameterManager,
                                            std::string bytes) {
  // The bytes are moved into a shared string, so the buffer can stay alive after this call for as
  // long as something shares it. Opening the root comes before the first change to the store, so a
  // failure here leaves the earlier records in place.
  const RootCollection root =
      RootCollection::GetRootAsRootCollection(std::make_shared<const std::string>(std::move(bytes)));
  // The types load one after another. If a later one throws, those already replaced stay replaced.
  LoadCollection<CurrencyInfo>(parameterManager, root, &RootCollection::CurrencyInfoCollection,
                               &RootCollection::CurrencyInfoCollectionLength, &CurrencyInfo_Public::Identifier);
  LoadCollection<ExampleArraysInfo>(parameterManager, root, &RootCollection::ExampleArraysInfoCollection,
                                    &RootCollection::ExampleArraysInfoCollectionLength,
                                    &ExampleArraysInfo_Public::Identifier);
  LoadCollection<ExampleMapsInfo>(parameterManager, root, &RootCollection::ExampleMapsInfoCollection,
                                  &RootCollection::ExampleMapsInfoCollectionLength,
                                  &ExampleMapsInfo_Public::Identifier);
  LoadCollection<ExampleVectorsInfo>(parameterManager, root, &RootCollection::ExampleVectorsInfoCollection,
                                     &RootCollection::ExampleVectorsInfoCollectionLength,
                                     &ExampleVectorsInfo_Public::Identifier);
  // Guards the access to element 0. When the collection is empty, settings from an earlier load
  // remain; entries after the first are ignored.
  if (root.CurrencyParametersCollectionLength() > 0) {
    parameterManager.SetKeyValueParameter<CurrencyParameters>(*root.CurrencyParametersCollection(0));
  }
}

} // namespace ZunderParameters
