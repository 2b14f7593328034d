#pragma once

// The schema's reading code, for the files of this folder only: no other code sees the FlatBuffers headers.

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "framework/parameters/parameter_records.h"

#include <Parameter_generated.h>

#include <optional>
#include <string>

namespace ZunderParameters {

namespace Tables {

/// The table of the schema that each record type views.
template <class Record>
struct TableFor;
template <>
struct TableFor<::RootCollection> {
  using Type = RootCollection;
};
template <>
struct TableFor<::CurrencyInfo> {
  using Type = CurrencyInfo;
};
template <>
struct TableFor<::CurrencyParameters> {
  using Type = CurrencyParameters;
};
template <>
struct TableFor<::ExampleArraysInfo> {
  using Type = ExampleArraysInfo;
};
template <>
struct TableFor<::ExampleMapsInfo> {
  using Type = ExampleMapsInfo;
};
template <>
struct TableFor<::ExampleVectorsInfo> {
  using Type = ExampleVectorsInfo;
};

} // namespace Tables

/// The schema's view of a record, with its generated field accessors (`_internal_identifier()` and so on).
template <class Record>
const typename Tables::TableFor<Record>::Type& TableOf(const Record& record) {
  return *reinterpret_cast<const typename Tables::TableFor<Record>::Type*>(record.Table());
}

/// A record of the same buffer for a table that the schema's code found.
template <class Record>
Record RecordAt(const ParameterRecord& within, const void* table) {
  const auto* start = reinterpret_cast<const uint8_t*>(within.ByteBuffer()->data());
  return Record(within.ByteBuffer(), static_cast<uint32_t>(static_cast<const uint8_t*>(table) - start));
}

/// The length of a vector field; 0 when it is absent.
template <class Vector>
uint32_t LengthOf(const Vector* vector) {
  return vector ? vector->size() : 0;
}

/// Element accessors are asked for 0 <= i < length; a caller that goes wrong gets an error rather than other bytes.
inline void CheckIndex(uint32_t i, uint32_t length) {
  if (i >= length) {
    throw Engine::ArgumentError(Engine::Format("Element {0} of a parameter array of {1} was asked for.", i, length));
  }
}

inline std::optional<std::string> Text(const flatbuffers::String* text) {
  if (!text) return std::nullopt;
  return text->str();
}

} // namespace ZunderParameters
