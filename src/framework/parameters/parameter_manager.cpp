/*
 * Keeps parameter records as type-erased values under their C++ type: identified records both in a
 * list in load order and in a map by identifier, key-value records in a map of their own. The
 * typed templates of the two interfaces wrap and unwrap the values, so a record is read back with
 * the type it was stored under.
 */
#include "framework/parameters/parameter_manager.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/type_name.h"

namespace Quillbrook::Core::Parameters {

namespace {

Engine::ArgumentError NoIdentifier(const std::type_info& type) {
  return Engine::ArgumentError(Engine::Format("A {0} parameter needs an identifier.", Engine::ShortTypeName(type)));
}

} // namespace

void ParameterManager::LoadRecord(const std::type_info& type, std::any record,
                                  const std::optional<std::string>& identifier) {
  if (!identifier) throw NoIdentifier(type);
  auto& ordered = _orderedParameters[type];
  if (!ordered) ordered = std::make_shared<RecordList>();
  ordered->push_back(record);
  _parameterIdMappings[type].insert_or_assign(*identifier, std::move(record));
}

void ParameterManager::RemoveRecords(const std::type_info& type) {
  // A walk already begun shares ownership of its list, so it runs on over the old records; the
  // next load of this type starts a new list.
  _orderedParameters.erase(type);
  _parameterIdMappings.erase(type);
}

void ParameterManager::SetKeyValueRecord(const std::type_info& type, std::any record) {
  _parameterKeyValueMapping.insert_or_assign(type, std::move(record));
}

std::shared_ptr<const RecordList> ParameterManager::OrderedParameters(const std::type_info& type) const {
  const auto found = _orderedParameters.find(type);
  return found == _orderedParameters.end() ? nullptr : found->second;
}

const std::any* ParameterManager::ParameterById(const std::type_info& type,
                                                const std::optional<std::string>& identifier) const {
  const auto records = _parameterIdMappings.find(type);
  if (records == _parameterIdMappings.end()) return nullptr;
  if (!identifier) throw NoIdentifier(type);
  const auto record = records->second.find(*identifier);
  // The pointer leads into the map and dangles once the type's records are removed, so
  // GetParameter copies the value at once.
  return record == records->second.end() ? nullptr : &record->second;
}

const std::any* ParameterManager::KeyValueParameter(const std::type_info& type) const {
  const auto found = _parameterKeyValueMapping.find(type);
  return found == _parameterKeyValueMapping.end() ? nullptr : &found->second;
}

} // namespace Quillbrook::Core::Parameters
