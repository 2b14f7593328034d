#pragma once

#include "engine/async/task.h"
#include "engine/core/type_name.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

/// The pairs of a "Map<String:String>" column, in the order written.
using CsvStringMap = std::vector<std::pair<std::string, std::string>>;

/// One field of a table, read through its column's type. `std::monostate` is no value.
using CsvValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                              std::vector<std::string>, CsvStringMap>;

/// A typed CSV table: the first line names the columns, the second gives their types, the rest are rows. Every
/// problem in the text stops the load with an error that names the table, the line and the column. Numbers are read
/// and written in one format on every device: a decimal point, never a comma.
class CsvFile {
public:
  class Row {
  public:
    Row(const CsvFile& csvFile, std::vector<CsvValue> entries) : csvFile(&csvFile), entries(std::move(entries)) {}

    /// The entry of the named column; `Engine::ArgumentError` for a name that is no column.
    const CsvValue& operator[](std::string_view columnName) const;
    CsvValue& operator[](std::string_view columnName);

    /// Every column's name and this row's entry.
    std::map<std::string, CsvValue> GetMappings() const;

    const std::vector<CsvValue>& Entries() const { return entries; }

  private:
    const CsvFile* csvFile;
    std::vector<CsvValue> entries;
  };

  /// An empty table that remembers the path or address that it came from.
  explicit CsvFile(std::string path);
  CsvFile(const CsvFile&) = delete;

  /// A table parsed from the text. Throws `Engine::FormatError`.
  static std::shared_ptr<CsvFile> LoadCsvFile(std::string path, std::string_view text);

  /// A table parsed from the text of a content key. A missing text fails the task with `Engine::IoError`.
  static Engine::Task<std::shared_ptr<CsvFile>> LoadCsvFile(std::string path);

  /// Replaces the columns and rows with those of the text.
  void Load(std::string_view text);

  /// Splits at "\r\n", "\n\r", "\n" or "\r"; a text that ends with a line break ends with an empty line.
  static std::vector<std::string> ReadAllLines(std::string_view text);

  /// The lines of a file, read to its end; a last line break adds no empty line.
  static std::vector<std::string> WriteSafeReadAllLines(const std::filesystem::path& path);

  static constexpr std::string_view QUOTE = "\"";
  static constexpr std::string_view ESCAPED_QUOTE = "\"\"";
  static constexpr std::string_view CHARACTERS_THAT_MUST_BE_QUOTED = ",\"\n";

  /// Removes the quotes around a field and undoes doubled quotes inside it.
  static std::string Unescape(std::string_view text);
  /// Doubles quotes, and quotes a text that holds a comma, a quote or a line feed.
  static std::string Escape(std::string_view text);

  /// One field through the reader of its column type; `Engine::InvalidOperation` for an unknown type.
  static CsvValue ParseEntry(std::string_view columnType, std::string_view entry);
  /// One value through the writer of its column type.
  static std::string UnparseEntry(std::string_view columnType, const CsvValue& value);

  /// Writes the table back, replacing the file.
  void Save(const std::filesystem::path& filePath) const;

  const std::string& Path() const { return path; }
  /// The path's file name without its extension.
  const std::string& FileName() const { return fileName; }
  const std::map<std::string, int32_t, std::less<>>& IndexForColumnName() const { return indexForColumnName; }
  const std::vector<std::pair<std::string, std::string>>& ColumnNameAndTypes() const { return columnNameAndTypes; }
  const std::vector<Row>& Rows() const { return rows; }
  std::vector<Row>& Rows() { return rows; }

  /// One new row object for each row, filled by field name from the columns of the same names. `T::Fields()` gives
  /// the pairs of column name and member; fields without a column keep their initial values, with one warning.
  template <class T>
  std::vector<std::shared_ptr<T>> ReflectToFields() const;

private:
  /// The field of a row class that a column fills, and how to store an entry in it.
  struct FieldSlot {
    std::string_view name;
    std::string_view typeName;
    /// Stores the entry, or says why it does not fit.
    std::function<bool(void* row, const CsvValue& entry)> store;
  };

  template <class T>
  static std::vector<FieldSlot> SlotsOf();

  void Reflect(const std::string& className, const std::vector<FieldSlot>& fields,
               const std::function<void*()>& newRow) const;

  std::string path;
  std::string fileName;
  std::map<std::string, int32_t, std::less<>> indexForColumnName;
  std::vector<std::pair<std::string, std::string>> columnNameAndTypes;
  std::vector<Row> rows;
};

/// The name of a value's kind, as messages give it: "(null)" for none.
std::string_view CsvValueTypeName(const CsvValue& value);

/// The text of a value, as messages give it: "(null)" for none.
std::string CsvValueText(const CsvValue& value);

/// Stores an entry in a field of a row: an entry fits a field of its own kind, an integer also a wider integer or a
/// floating-point field, a 32-bit float a 64-bit one. No value stores the field's initial value. False when it does
/// not fit.
template <class Field>
bool StoreCsvEntry(Field& field, const CsvValue& entry) {
  if (std::holds_alternative<std::monostate>(entry)) {
    field = Field{};
    return true;
  }
  if (const auto* same = std::get_if<Field>(&entry)) {
    field = *same;
    return true;
  }
  if constexpr (std::is_same_v<Field, int64_t> || std::is_floating_point_v<Field>) {
    if (const auto* whole = std::get_if<int32_t>(&entry)) {
      field = Field(*whole);
      return true;
    }
  }
  if constexpr (std::is_floating_point_v<Field>) {
    if (const auto* whole = std::get_if<int64_t>(&entry)) {
      field = Field(*whole);
      return true;
    }
  }
  if constexpr (std::is_same_v<Field, double>) {
    if (const auto* single = std::get_if<float>(&entry)) {
      field = double(*single);
      return true;
    }
  }
  return false;
}

/// The name of a field's type, as messages give it.
template <class Field>
constexpr std::string_view CsvFieldTypeName() {
  if constexpr (std::is_same_v<Field, std::string>) return "string";
  if constexpr (std::is_same_v<Field, int32_t>) return "int32";
  if constexpr (std::is_same_v<Field, int64_t>) return "int64";
  if constexpr (std::is_same_v<Field, float>) return "float";
  if constexpr (std::is_same_v<Field, double>) return "double";
  if constexpr (std::is_same_v<Field, bool>) return "bool";
  return "value";
}

template <class T>
std::vector<CsvFile::FieldSlot> CsvFile::SlotsOf() {
  std::vector<FieldSlot> slots;
  std::apply(
      [&](const auto&... field) {
        (slots.push_back({field.first,
                          CsvFieldTypeName<std::remove_cvref_t<decltype(std::declval<T&>().*field.second)>>(),
                          [member = field.second](void* row, const CsvValue& entry) {
                            return StoreCsvEntry(static_cast<T*>(row)->*member, entry);
                          }}),
         ...);
      },
      T::Fields());
  return slots;
}

template <class T>
std::vector<std::shared_ptr<T>> CsvFile::ReflectToFields() const {
  std::vector<std::shared_ptr<T>> made;
  Reflect(Engine::ShortTypeName(typeid(T)), SlotsOf<T>(),
          [&]() -> void* { return made.emplace_back(std::make_shared<T>()).get(); });
  return made;
}
