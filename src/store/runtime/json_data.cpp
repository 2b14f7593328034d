#include "store/runtime/json_data.h"

#include "engine/core/text.h"

#include <mutex>
#include <stdexcept>

namespace Quillbrook::Core::Quaywright {

namespace {

/// The store's one set of converters, shared by every thread.
struct Converters {
  std::mutex mutex;
  std::map<std::type_index, std::any> _convertedInterface;
  std::map<const void*, std::vector<std::type_index>> _convertersByOwner;

  static Converters& Shared() {
    static auto& converters = *new Converters;
    return converters;
  }
};

const char* const notAnObject = "JsonData is not an object";
const char* const notAnArray = "JsonData is not an array";

} // namespace

JsonData::JsonData(std::string_view json) {
  if (json.empty()) throw Engine::FormatError("Must use a non-empty string to create JsonData");
  _document = std::make_shared<const Engine::Json>(Engine::ParseJson(json));
  _token = _document.get();
}

std::optional<JsonData> JsonData::FromString(std::string_view json) {
  if (json.empty()) return std::nullopt;
  return JsonData(json);
}

JsonData JsonData::FromToken(const Engine::Json& token) {
  return JsonData(std::string_view(JsonData(token).ToString()));
}

std::optional<JsonData> JsonData::operator[](std::string_view key) const {
  if (!_token->is_object()) throw Engine::InvalidOperation(notAnObject);
  if (const auto member = _token->find(key); member != _token->end()) return Child(*member);
  if (const auto member = _token->find(Internal::ToCamelCase(key)); member != _token->end()) return Child(*member);
  return std::nullopt;
}

JsonData JsonData::operator[](int index) const {
  if (!_token->is_array()) throw Engine::InvalidOperation(notAnArray);
  if (index < 0 || static_cast<size_t>(index) >= _token->size()) {
    throw std::out_of_range(Engine::Format("There is no element {0} in an array of {1}.", index, _token->size()));
  }
  return Child((*_token)[static_cast<size_t>(index)]);
}

int JsonData::Size() const {
  if (!_token->is_object() && !_token->is_array()) {
    throw Engine::InvalidOperation("Size is not available for primitive values.");
  }
  return static_cast<int>(_token->size());
}

std::string JsonData::ToJson() const {
  return Engine::WriteJson(*_token);
}

std::string JsonData::ToString() const {
  if (_token->is_string()) return _token->get<std::string>();
  if (_token->is_null()) return {};
  return Engine::WriteJson(*_token);
}

std::vector<JsonData> JsonData::ToList() const {
  if (!_token->is_array()) throw Engine::InvalidOperation(notAnArray);
  std::vector<JsonData> list;
  list.reserve(_token->size());
  for (const Engine::Json& element : *_token)
    list.push_back(Child(element));
  return list;
}

std::map<std::string, JsonData, std::less<>> JsonData::ToDict() const {
  if (!_token->is_object()) throw Engine::InvalidOperation(notAnObject);
  std::map<std::string, JsonData, std::less<>> dict;
  for (const Item& item : *this) {
    const auto& [name, value] = std::get<std::pair<std::string, JsonData>>(item);
    dict.insert_or_assign(name, value);
  }
  return dict;
}

JsonData::ListEnumerable JsonData::ToListEnumerable() const {
  if (!_token->is_array()) {
    throw Engine::InvalidOperation("JsonData content is not an array. List enumeration is not supported.");
  }
  return ListEnumerable(*this);
}

JsonData::DictEnumerable JsonData::ToDictEnumerable() const {
  if (!_token->is_object()) {
    throw Engine::InvalidOperation("JsonData content is not an object. Dict enumeration is not supported.");
  }
  return DictEnumerable(*this);
}

JsonData::Iterator JsonData::begin() const {
  if (!_token->is_object() && !_token->is_array()) {
    throw Engine::InvalidOperation("JsonData content is not a collection. Enumeration is not supported.");
  }
  return {*this, 0};
}

JsonData::Iterator JsonData::end() const {
  return {std::nullopt, _token->is_structured() ? _token->size() : 0};
}

JsonData::Iterator::Iterator(std::optional<JsonData> owner, size_t index) : owner(std::move(owner)), index(index) {
  if (this->owner) Settle();
}

JsonData::Iterator& JsonData::Iterator::operator++() {
  ++index;
  Settle();
  return *this;
}

void JsonData::Iterator::Settle() {
  const Engine::Json& token = *owner->_token;
  item.reset();
  if (token.is_array()) {
    if (index < token.size()) item.emplace(owner->Child(token[index]));
    return;
  }
  for (auto member = std::next(token.begin(), static_cast<std::ptrdiff_t>(std::min(index, token.size())));
       member != token.end(); ++member, ++index) {
    try {
      item.emplace(std::pair(member.key(), FromToken(member.value())));
      return;
    } catch (const Engine::FormatError&) {
      // A member whose text is not JSON, such as a plain string, is not one of the values walked.
    }
  }
}

void JsonData::Register(std::type_index type, std::string name, InterfaceConverter converter, const void* owner) {
  Converters& converters = Converters::Shared();
  const std::lock_guard lock(converters.mutex);
  if (converters._convertedInterface.contains(type)) {
    throw Engine::ArgumentError(Engine::Format("{0} already has a converter.", name));
  }
  converters._convertedInterface.emplace(type, std::move(converter));
  converters._convertersByOwner[owner].push_back(type);
}

JsonData::InterfaceConverter JsonData::Find(std::type_index type, const std::string& name) {
  Converters& converters = Converters::Shared();
  const std::lock_guard lock(converters.mutex);
  const auto found = converters._convertedInterface.find(type);
  if (found == converters._convertedInterface.end()) {
    throw Engine::FormatError(Engine::Format("{0} has no converter to a concrete class.", name));
  }
  return std::any_cast<InterfaceConverter>(found->second);
}

void JsonData::ClearConverters(const void* owner) {
  Converters& converters = Converters::Shared();
  const std::lock_guard lock(converters.mutex);
  for (const std::type_index type : converters._convertersByOwner[owner])
    converters._convertedInterface.erase(type);
  converters._convertersByOwner.erase(owner);
}

void JsonData::ClearSettings() {
  Converters& converters = Converters::Shared();
  const std::lock_guard lock(converters.mutex);
  converters._convertedInterface.clear();
  converters._convertersByOwner.clear();
}

namespace Internal {

std::string ToCamelCase(std::string_view text) {
  if (text.empty()) return {};
  return Engine::Text::ToLower(text.substr(0, 1)) + std::string(text.substr(1));
}

} // namespace Internal

} // namespace Quillbrook::Core::Quaywright
