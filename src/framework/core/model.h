#pragma once

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "platform/database/document_database.h"

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::DB {

/// The base of every record of a table: its document id, once stored, and its key, unique within the table. A kind of
/// record names its stored fields in `static void Describe(Fields<Record>&)`; what it does not name is not stored.
class Model {
public:
  Model() = default;
  explicit Model(std::string key) : Key(std::move(key)) {}

  std::optional<Platform::Database::DocumentId> Id;
  std::optional<std::string> Key;
};

/// The stored fields of a kind of record, for writing it to a document and reading it back. A field that is an
/// `std::optional` is stored as null when it is absent.
template <class Record>
class Fields {
public:
  /// A member of the record, or of a record it derives from.
  template <class Value, class Owner>
    requires std::derived_from<Record, Owner>
  Fields& Field(std::string name, Value Owner::* member) {
    entries.push_back({
        .write = [name, member](const Record& record,
                                Engine::Json& document) { Store(document[name], record.*member); },
        .read =
            [name, member](const Engine::Json& document, Record& record) {
              const auto found = document.find(name);
              if (found == document.end()) return;
              try {
                Load(*found, record.*member);
              } catch (const Engine::Json::exception& error) {
                throw Engine::FormatError(
                    Engine::Format("The stored field \"{0}\" cannot be read: {1}", name, std::string(error.what())));
              }
            },
    });
    return *this;
  }

  void Write(const Record& record, Engine::Json& document) const {
    for (const Entry& entry : entries)
      entry.write(record, document);
  }

  void Read(const Engine::Json& document, Record& record) const {
    for (const Entry& entry : entries)
      entry.read(document, record);
  }

private:
  struct Entry {
    std::function<void(const Record&, Engine::Json&)> write;
    std::function<void(const Engine::Json&, Record&)> read;
  };

  template <class Value>
  static void Store(Engine::Json& field, const Value& value) {
    if constexpr (requires {
                    value.has_value();
                    *value;
                  }) {
      if (value) {
        Store(field, *value);
      } else {
        field = nullptr;
      }
    } else {
      field = value;
    }
  }

  template <class Value>
  static void Load(const Engine::Json& field, Value& value) {
    if constexpr (requires {
                    value.has_value();
                    value.emplace();
                  }) {
      if (field.is_null()) {
        value.reset();
      } else {
        Load(field, value.emplace());
      }
    } else {
      field.get_to(value);
    }
  }

  std::vector<Entry> entries;
};

/// The stored fields of `Record`, described once.
template <class Record>
const Fields<Record>& FieldsOf() {
  static const Fields<Record> fields = [] {
    Fields<Record> described;
    if constexpr (requires { Record::Describe(described); }) Record::Describe(described);
    return described;
  }();
  return fields;
}

} // namespace Quillbrook::Core::DB
