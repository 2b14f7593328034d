#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ZunderParameters {

/// The bytes of one parameter file, shared by every record read from it.
using ParameterBuffer = std::shared_ptr<const std::string>;

/// A view of one table of a parameter file: where the table stands, and the buffer, which lives as long as any view
/// of it. Copying a record copies the view only.
class ParameterRecord {
public:
  ParameterRecord(ParameterBuffer buffer, uint32_t position) : buffer(std::move(buffer)), position(position) {}

  const ParameterBuffer& ByteBuffer() const { return buffer; }
  uint32_t Position() const { return position; }

  /// The table's first byte, for the reading code of the schema.
  const uint8_t* Table() const { return reinterpret_cast<const uint8_t*>(buffer->data()) + position; }

private:
  ParameterBuffer buffer;
  uint32_t position;
};

} // namespace ZunderParameters

// The record types, one a table of the parameter schema. Their values are read through the accessors of
// "framework/parameters/parameter_accessors.h".

struct CurrencyInfo : ZunderParameters::ParameterRecord {
  using ParameterRecord::ParameterRecord;
};

struct CurrencyParameters : ZunderParameters::ParameterRecord {
  using ParameterRecord::ParameterRecord;
};

struct ExampleArraysInfo : ZunderParameters::ParameterRecord {
  using ParameterRecord::ParameterRecord;
};

struct ExampleMapsInfo : ZunderParameters::ParameterRecord {
  using ParameterRecord::ParameterRecord;
};

struct ExampleVectorsInfo : ZunderParameters::ParameterRecord {
  using ParameterRecord::ParameterRecord;
};

/// The root of a parameter file: one collection of records for each record type.
class RootCollection : public ZunderParameters::ParameterRecord {
public:
  using ParameterRecord::ParameterRecord;

  /// The root of a whole file, after checking that every table, vector and text of it lies inside the bytes. Throws
  /// `FormatError` for a file that is damaged, cut short, or has a size prefix.
  static RootCollection GetRootAsRootCollection(ZunderParameters::ParameterBuffer buffer);

  /// Element j, for 0 <= j < length; nothing when the collection is absent.
  std::optional<CurrencyInfo> CurrencyInfoCollection(uint32_t j) const;
  uint32_t CurrencyInfoCollectionLength() const;
  std::optional<CurrencyParameters> CurrencyParametersCollection(uint32_t j) const;
  uint32_t CurrencyParametersCollectionLength() const;
  std::optional<ExampleArraysInfo> ExampleArraysInfoCollection(uint32_t j) const;
  uint32_t ExampleArraysInfoCollectionLength() const;
  std::optional<ExampleMapsInfo> ExampleMapsInfoCollection(uint32_t j) const;
  uint32_t ExampleMapsInfoCollectionLength() const;
  std::optional<ExampleVectorsInfo> ExampleVectorsInfoCollection(uint32_t j) const;
  uint32_t ExampleVectorsInfoCollectionLength() const;
};
