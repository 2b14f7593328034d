#pragma once

#include "engine/core/math.h"
#include "framework/parameters/parameter_manager.h"
#include "framework/parameters/parameter_parsers.h"
#include "framework/parameters/parameter_records.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>

/// The public face of the parameter records: every value of a record, read from the file's bytes at each call. Texts
/// that a record lacks are absent. Localized texts are translated through `ParameterLocalizationHandler`; maps and
/// arrays of 3-vectors are parsed anew at each call, so a caller that needs one often keeps it. Element accessors
/// take 0 <= i < length.
namespace ZunderParameters {

template <class Key, class Value>
using Dictionary = Quillbrook::Core::Parameters::Parser::Dictionary<Key, Value>;

struct CurrencyInfo_Public {
  static std::optional<std::string> Identifier(CurrencyInfo record);
  static std::optional<std::string> Icon(CurrencyInfo record);
  static std::optional<std::string> LocalizedName(CurrencyInfo record);
  static std::optional<std::string> NameLocalizationKey(CurrencyInfo record);
  static int32_t InitialAmount(CurrencyInfo record);
  static float ExampleFloat(CurrencyInfo record);
};

struct CurrencyParameters_Public {
  static std::optional<std::string> PremiumCurrency(CurrencyParameters record);
  static int32_t ExpediteCostPerHour(CurrencyParameters record);
};

struct ExampleArraysInfo_Public {
  static std::optional<std::string> Identifier(ExampleArraysInfo record);
  static int16_t ShortArray(ExampleArraysInfo record, uint32_t i);
  static uint32_t ShortArrayLength(ExampleArraysInfo record);
  static int32_t IntArray(ExampleArraysInfo record, uint32_t i);
  static uint32_t IntArrayLength(ExampleArraysInfo record);
  static int64_t LongArray(ExampleArraysInfo record, uint32_t i);
  static uint32_t LongArrayLength(ExampleArraysInfo record);
  static float FloatArray(ExampleArraysInfo record, uint32_t i);
  static uint32_t FloatArrayLength(ExampleArraysInfo record);
  static std::optional<std::string> LocalizedMoreNames(ExampleArraysInfo record, uint32_t i);
  static uint32_t LocalizedMoreNamesLength(ExampleArraysInfo record);
  static std::optional<std::string> MoreNamesLocalizationKey(ExampleArraysInfo record, uint32_t i);
  static uint32_t MoreNamesLocalizationKeyLength(ExampleArraysInfo record);
};

struct ExampleMapsInfo_Public {
  static std::optional<std::string> Identifier(ExampleMapsInfo record);
  static Dictionary<int32_t, int32_t> IntIntMapDict(ExampleMapsInfo record);
  static Dictionary<std::string, float> StringFloatMapDict(ExampleMapsInfo record);
  static Dictionary<std::string, int32_t> StringIntMapDict(ExampleMapsInfo record);
  static Dictionary<std::string, std::string> StringStringMapDict(ExampleMapsInfo record);
};

struct ExampleVectorsInfo_Public {
  static std::optional<std::string> Identifier(ExampleVectorsInfo record);
  static glm::ivec3 IntegerVectorExample(ExampleVectorsInfo record);
  static Engine::Vec3 FloatVectorExample(ExampleVectorsInfo record);
  static glm::ivec3 ArrayIntegerVectorExample(ExampleVectorsInfo record, uint32_t i);
  static uint32_t ArrayIntegerVectorExampleLength(ExampleVectorsInfo record);
  static Engine::Vec3 ArrayFloatVectorExample(ExampleVectorsInfo record, uint32_t i);
  static uint32_t ArrayFloatVectorExampleLength(ExampleVectorsInfo record);
};

/// Turns the bytes of a parameter file into records of the store.
class IParameterDataLoader {
public:
  virtual ~IParameterDataLoader() = default;
  virtual void LoadData(Quillbrook::Core::Parameters::IMutableParameterManager& parameterManager,
                        std::string bytes) = 0;
};

/// Checks the whole file first, so that a damaged one is a `FormatError` before any record is registered. Then each
/// identified type replaces the records of its type when its collection has any, and the first `CurrencyParameters`
/// becomes the key-value record. A record without an identifier ends the load with `ArgumentError`.
class GeneratedParameterDataLoader : public IParameterDataLoader {
public:
  void LoadData(Quillbrook::Core::Parameters::IMutableParameterManager& parameterManager, std::string bytes) override;
};

} // namespace ZunderParameters
