// The parameter file: loaded into the store, then every value of every record read, as the game reads them.

#include "engine/core/errors.h"
#include "framework/parameters/parameter_accessors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace ZunderParameters;
using Quillbrook::Core::Parameters::ParameterManager;

// The length arrives as a callable and is asked for once, before the first element, so each
// array's length is read exactly as its elements are. With a length of 0 the element callable is
// not run; with 3 it gets 0, 1 and 2.
template <class Length, class Element>
void ReadAll(Length length, Element element) {
  for (uint32_t i = 0, count = length(); i < count; ++i)
    element(i);
}

void ReadRecords(const ParameterManager& store) {
  for (const CurrencyInfo record : store.GetParameters<CurrencyInfo>()) {
    CurrencyInfo_Public::Identifier(record);
    CurrencyInfo_Public::Icon(record);
    CurrencyInfo_Public::NameLocalizationKey(record);
    CurrencyInfo_Public::InitialAmount(record);
    CurrencyInfo_Public::ExampleFloat(record);
  }
  // Unlike the loops, which simply do nothing on an empty range, this single record must be tested
  // before it is dereferenced.
  if (const auto currency = store.GetKeyValueParameter<CurrencyParameters>()) {
    CurrencyParameters_Public::PremiumCurrency(*currency);
    CurrencyParameters_Public::ExpediteCostPerHour(*currency);
  }
  for (const ExampleArraysInfo record : store.GetParameters<ExampleArraysInfo>()) {
    using R = ExampleArraysInfo_Public;
    R::Identifier(record);
    // Both lambdas hold the record by reference, which is enough because ReadAll finishes with
    // them before it returns.
    ReadAll([&] { return R::ShortArrayLength(record); }, [&](uint32_t i) { R::ShortArray(record, i); });
    ReadAll([&] { return R::IntArrayLength(record); }, [&](uint32_t i) { R::IntArray(record, i); });
    ReadAll([&] { return R::LongArrayLength(record); }, [&](uint32_t i) { R::LongArray(record, i); });
    ReadAll([&] { return R::FloatArrayLength(record); }, [&](uint32_t i) { R::FloatArray(record, i); });
    ReadAll([&] { return R::MoreNamesLocalizationKeyLength(record); },
            [&](uint32_t i) { R::MoreNamesLocalizationKey(record, i); });
  }
  for (const ExampleMapsInfo record : store.GetParameters<ExampleMapsInfo>()) {
    using R = ExampleMapsInfo_Public;
    R::Identifier(record);
    R::IntIntMapDict(record);
    R::StringFloatMapDict(record);
    R::StringIntMapDict(record);
    R::StringStringMapDict(record);
  }
  for (const ExampleVectorsInfo record : store.GetParameters<ExampleVectorsInfo>()) {
    using R = ExampleVectorsInfo_Public;
    R::Identifier(record);
    R::IntegerVectorExample(record);
    R::FloatVectorExample(record);
    ReadAll([&] { return R::ArrayIntegerVectorExampleLength(record); },
            [&](uint32_t i) { R::ArrayIntegerVectorExample(record, i); });
    ReadAll([&] { return R::ArrayFloatVectorExampleLength(record); },
            [&](uint32_t i) { R::ArrayFloatVectorExample(record, i); });
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The store is local to the call, so records loaded from one input are gone before the next.
  ParameterManager store;
  try {
    // The size is passed along because the bytes have no terminator and may contain zeros, which
    // the string keeps.
    GeneratedParameterDataLoader().LoadData(store, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Engine::Error&) {
    return 0;
  }
  // Reached only when the load threw nothing. The first accessor to throw Engine::Error ends the
  // whole pass, and any other exception type escapes.
  try {
    ReadRecords(store);
  } catch (const Engine::Error&) {
  }
  return 0;
}
