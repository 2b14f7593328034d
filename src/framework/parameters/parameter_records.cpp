/*
 * Checks the bytes of a parameter file once, at the root, and then hands out records as light
 * views into them. Each element accessor finds its vector through the root's schema table and
 * returns a record that shares the same buffer, so no field is decoded ahead of a read. The
 * accessors do not check the layout again and rely on the root having come from
 * GetRootAsRootCollection.
 */
#include "framework/parameters/parameter_records.h"

#include "engine/core/errors.h"
#include "framework/parameters/parameter_tables.h"

namespace {

using namespace ZunderParameters;

template <class Record, class Table>
std::optional<Record> Element(const RootCollection& root, const flatbuffers::Vector<flatbuffers::Offset<Table>>* vector,
                              uint32_t j) {
  // An absent vector gives nothing for any j, while a present one throws for a j past its end. The
  // check has to come before Get, which by default only asserts the range.
  if (!vector) return std::nullopt;
  CheckIndex(j, vector->size());
  return RecordAt<Record>(root, vector->Get(j));
}

} // namespace

RootCollection RootCollection::GetRootAsRootCollection(ParameterBuffer buffer) {
  if (!buffer) throw Engine::ArgumentError("There is no parameter data to read.");
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer->data());
  // With a size prefix, the first word would be taken for the root's offset, and the records read from elsewhere.
  flatbuffers::Verifier prefixed(bytes, buffer->size());
  // A prefix counts the bytes after itself, so a prefixed buffer of 104 bytes begins with 100. The
  // first word might match by chance, hence the second test, that the whole also verifies as a
  // prefixed file.
  if (buffer->size() >= 8 && flatbuffers::ReadScalar<uint32_t>(bytes) == buffer->size() - 4 &&
      Tables::VerifySizePrefixedRootCollectionBuffer(prefixed)) {
    throw Engine::FormatError("The parameter data begins with its size, which the parameter file does not.");
  }
  flatbuffers::Verifier verifier(bytes, buffer->size());
  if (!Tables::VerifyRootCollectionBuffer(verifier)) {
    throw Engine::FormatError(
        "The parameter data is damaged: a table, a vector or a text of it lies outside its bytes or out of line.");
  }
  const auto* root = Tables::GetRootCollection(buffer->data());
  // The verifier places a vector by its four-byte length, so eight-byte numbers after it may still be out of line,
  // where reading them is undefined.
  if (const auto* arrays = root->example_arrays_info_collection()) {
    for (const auto* record : *arrays) {
      const auto* longs = record->_internal_long_array();
      // The address in memory counts, not the offset in the file: numbers that start 4 bytes past
      // a multiple of 8 are refused.
      if (longs && reinterpret_cast<uintptr_t>(longs->Data()) % alignof(int64_t) != 0) {
        throw Engine::FormatError("The parameter data is damaged: a list of long numbers lies out of line.");
      }
    }
  }
  // Records keep an offset from the start of the buffer. It is worked out before the move below,
  // which leaves this pointer to the buffer null.
  const auto position = static_cast<uint32_t>(reinterpret_cast<const char*>(root) - buffer->data());
  return RootCollection(std::move(buffer), position);
}

std::optional<CurrencyInfo> RootCollection::CurrencyInfoCollection(uint32_t j) const {
  return Element<CurrencyInfo>(*this, TableOf(*this).currency_info_collection(), j);
}

// An absent collection counts as 0, so a loop up to the length never asks for an element of it.
uint32_t RootCollection::CurrencyInfoCollectionLength() const {
  return LengthOf(TableOf(*this).currency_info_collection());
}

std::optional<CurrencyParameters> RootCollection::CurrencyParametersCollection(uint32_t j) const {
  return Element<CurrencyParameters>(*this, TableOf(*this).currency_parameters_collection(), j);
}

uint32_t RootCollection::CurrencyParametersCollectionLength() const {
  return LengthOf(TableOf(*this).currency_parameters_collection());
}

std::optional<ExampleArraysInfo> RootCollection::ExampleArraysInfoCollection(uint32_t j) const {
  return Element<ExampleArraysInfo>(*this, TableOf(*this).example_arrays_info_collection(), j);
}

uint32_t RootCollection::ExampleArraysInfoCollectionLength() const {
  return LengthOf(TableOf(*this).example_arrays_info_collection());
}

std::optional<ExampleMapsInfo> RootCollection::ExampleMapsInfoCollection(uint32_t j) const {
  return Element<ExampleMapsInfo>(*this, TableOf(*this).example_maps_info_collection(), j);
}

uint32_t RootCollection::ExampleMapsInfoCollectionLength() const {
  return LengthOf(TableOf(*this).example_maps_info_collection());
}

std::optional<ExampleVectorsInfo> RootCollection::ExampleVectorsInfoCollection(uint32_t j) const {
  return Element<ExampleVectorsInfo>(*this, TableOf(*this).example_vectors_info_collection(), j);
}

uint32_t RootCollection::ExampleVectorsInfoCollectionLength() const {
  return LengthOf(TableOf(*this).example_vectors_info_collection());
}
