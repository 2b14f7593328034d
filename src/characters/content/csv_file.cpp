/*
 * Reads and writes tables whose first line names the columns and whose second gives their types.
 * Load splits the text into lines and fields, picks a reader per column from one table of types,
 * and turns each field into a CsvValue; Save goes the other way through the writers of the same
 * table. Rows hold their values by column position and look names up in their table's index, so
 * the two must agree. Reflect copies the rows into a caller's own objects through field slots.
 * Load wraps a reader's error with the table, row and column it came from.
 */
#include "characters/content/csv_file.h"

#include "characters/content/content_texts.h"
#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace {

using Engine::FormatError;

/// A column type's reader and writer.
struct ColumnType {
  std::string_view name;
  // Receives the field as it stands in the file, with quotes and spaces; a reader that wants them
  // gone strips them itself.
  CsvValue (*parse)(std::string_view entry);
  std::string (*unparse)(const CsvValue& value);
};

template <class T>
CsvValue ParseNumber(std::string_view entry) {
  // An empty field is zero and not null, so a missing number can't be told from a written 0.
  if (entry.empty()) return T{};
  if (const auto number = Engine::Text::ParseNumber<T>(entry)) return *number;
  throw FormatError(Engine::Format("\"{0}\" is no {1}", entry, CsvFieldTypeName<T>()));
}

CsvValue ParseBool(std::string_view entry) {
  const auto word = Engine::Text::Trim(entry);
  // Emptiness is tested on the untrimmed entry: an empty field is false, but a field of spaces is
  // an error. " TRUE " is true.
  if (entry.empty() || Engine::Text::EqualsIgnoreCase(word, "false")) return false;
  if (Engine::Text::EqualsIgnoreCase(word, "true")) return true;
  throw FormatError(Engine::Format("\"{0}\" is neither true nor false", entry));
}

CsvValue ParseString(std::string_view entry) {
  return CsvFile::Unescape(entry);
}

CsvValue ParseList(std::string_view entry) {
  if (entry.empty()) return std::vector<std::string>{};
  return Engine::Text::Split(entry, '|');
}

CsvValue ParseMap(std::string_view entry) {
  CsvStringMap pairs;
  if (entry.empty()) return pairs;
  // Quotes come off before splitting, because they enclose the whole map and not a single pair.
  for (const std::string& pair : Engine::Text::Split(CsvFile::Unescape(entry), '|')) {
    // The first colon divides, so "a:b:c" is key "a" with the text "b:c". A repeated key is kept,
    // as the pairs are a list.
    const auto colon = pair.find(':');
    if (colon == std::string::npos) throw FormatError(Engine::Format("\"{0}\" is no key:value pair", pair));
    pairs.emplace_back(pair.substr(0, colon), pair.substr(colon + 1));
  }
  return pairs;
}

template <class T>
std::string Unparse(const CsvValue& value) {
  // Null becomes an empty field, which reads back as the column type's empty value: 0, false or an
  // empty text, list or map.
  if (std::holds_alternative<std::monostate>(value)) return {};
  // The held type must match exactly: an int32_t in a "long" column throws rather than widens.
  const auto* present = std::get_if<T>(&value);
  if (!present)
    throw Engine::ArgumentError(
        Engine::Format("a {0} column cannot hold {1}", CsvFieldTypeName<T>(), CsvValueText(value)));
  if constexpr (std::is_same_v<T, std::string>) {
    return CsvFile::Escape(*present);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    return CsvFile::Escape(Engine::Text::Join(*present, "|"));
  } else if constexpr (std::is_same_v<T, CsvStringMap>) {
    std::vector<std::string> pairs;
    for (const auto& [key, text] : *present)
      pairs.push_back(key + ":" + text);
    return CsvFile::Escape(Engine::Text::Join(pairs, "|"));
  } else {
    // Shortest text that reads back the same; never a decimal comma.
    return Engine::Format("{0}", *present);
  }
}

/// The readers and writers of the column types, by their names; letter case counts.
constexpr ColumnType parserAndUnparserForCsvColumnType[] = {
    {"bool", ParseBool, Unparse<bool>},
    {"int", ParseNumber<int32_t>, Unparse<int32_t>},
    {"Integer", ParseNumber<int32_t>, Unparse<int32_t>},
    {"long", ParseNumber<int64_t>, Unparse<int64_t>},
    {"float", ParseNumber<float>, Unparse<float>},
    {"Float", ParseNumber<float>, Unparse<float>},
    {"double", ParseNumber<double>, Unparse<double>},
    {"string", ParseString, Unparse<std::string>},
    {"String", ParseString, Unparse<std::string>},
    {"Array<String>", ParseList, Unparse<std::vector<std::string>>},
    {"Map<String:String>", ParseMap, Unparse<CsvStringMap>},
};

const ColumnType* FindColumnType(std::string_view name) {
  for (const ColumnType& type : parserAndUnparserForCsvColumnType) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

/// Splits at each comma that is followed by an even number of double quotes up to the end of the line, so that
/// commas inside quoted fields do not split. Fields keep their quotes and spaces.
std::vector<std::string> SplitFields(std::string_view line) {
  // In a,"b,c",d the commas see 2, 1 and 0 quotes ahead, so the middle one stays and the fields
  // are a, "b,c" and d. Counting down from the total spares a scan to the end per comma.
  size_t quotesAfter = std::ranges::count(line, '"');
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      --quotesAfter;
    } else if (line[i] == ',' && quotesAfter % 2 == 0) {
      fields.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest after the last comma is a field too, so an empty line gives one empty field and a
  // trailing comma adds one.
  fields.emplace_back(line.substr(start));
  return fields;
}

} // namespace

std::string_view CsvValueTypeName(const CsvValue& value) {
  return std::visit(
      []<class T>(const T&) -> std::string_view {
        if constexpr (std::is_same_v<T, std::monostate>) return "(null)";
        if constexpr (std::is_same_v<T, std::vector<std::string>>) return "string list";
        if constexpr (std::is_same_v<T, CsvStringMap>) return "string map";
        // Not in an else branch, so it is compiled for each alternative, and CsvFieldTypeName must
        // accept null, lists and maps too.
        return CsvFieldTypeName<T>();
      },
      value);
}

// Gives the text for error messages: unlike Unparse it adds no escaping and shows null as
// "(null)".
std::string CsvValueText(const CsvValue& value) {
  return std::visit(
      []<class T>(const T& present) -> std::string {
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "(null)";
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          return Engine::Text::Join(present, "|");
        } else if constexpr (std::is_same_v<T, CsvStringMap>) {
          std::vector<std::string> pairs;
          pairs.reserve(present.size());
          for (const auto& [key, text] : present)
            pairs.push_back(key + ":" + text);
          return Engine::Text::Join(pairs, "|");
        } else {
          return Engine::Format("{0}", present);
        }
      },
      value);
}

const CsvValue& CsvFile::Row::operator[](std::string_view columnName) const {
  const auto found = csvFile->indexForColumnName.find(columnName);
  if (found == csvFile->indexForColumnName.end()) {
    throw Engine::ArgumentError(Engine::Format("CSV {0} has no column {1}", csvFile->path, columnName));
  }
  return entries[size_t(found->second)];
}

CsvValue& CsvFile::Row::operator[](std::string_view columnName) {
  return const_cast<CsvValue&>(std::as_const(*this)[columnName]);
}

std::map<std::string, CsvValue> CsvFile::Row::GetMappings() const {
  std::map<std::string, CsvValue> mappings;
  for (const auto& [name, index] : csvFile->indexForColumnName)
    mappings.emplace(name, entries[size_t(index)]);
  return mappings;
}

CsvFile::CsvFile(std::string path) : path(std::move(path)) {
  // The parameter was moved from and hides the member, hence this->path. "a/Hair.csv" gives
  // "Hair".
  fileName = std::filesystem::path(this->path).stem().string();
}

std::shared_ptr<CsvFile> CsvFile::LoadCsvFile(std::string path, std::string_view text) {
  auto table = std::make_shared<CsvFile>(std::move(path));
  table->Load(text);
  return table;
}

Engine::Task<std::shared_ptr<CsvFile>> CsvFile::LoadCsvFile(std::string path) {
  const std::string text = co_await CharacterContent::LoadText(path);
  co_return LoadCsvFile(std::move(path), text);
}

void CsvFile::Load(std::string_view text) {
  const auto lines = ReadAllLines(text);
  // A text of just "id\n" passes, since its break opens a second, empty line; the empty type is
  // then unrecognized below.
  if (lines.size() < 2) throw FormatError(Engine::Format("CSV {0} missing column-name or column-type rows!", path));

  // Everything is built in locals and assigned at the end, so a text that fails leaves the table
  // as it was.
  std::map<std::string, int32_t, std::less<>> index;
  const auto names = SplitFields(lines[0]);
  for (size_t column = 0; column < names.size(); ++column) {
    if (names[column].empty()) throw FormatError(Engine::Format("CSV {0} column-name {1} is empty!", path, column));
    if (!index.emplace(names[column], int32_t(column)).second) {
      throw FormatError(Engine::Format("CSV {0} column-name {1} {2} is repeated!", path, column, names[column]));
    }
  }

  const auto types = SplitFields(lines[1]);
  if (types.size() != names.size())
    throw FormatError(Engine::Format("CSV {0} column-type row is the wrong length!", path));
  std::vector<std::pair<std::string, std::string>> columns;
  std::vector<const ColumnType*> readers;
  for (size_t column = 0; column < types.size(); ++column) {
    // A type may stand in quotes; a name is stored as written, quotes included.
    std::string type = Unescape(types[column]);
    readers.push_back(FindColumnType(type));
    if (!readers.back()) {
      throw FormatError(
          Engine::Format("CSV {0} column {1} name {2} type {3} unrecognized!", path, column, names[column], type));
    }
    columns.emplace_back(names[column], std::move(type));
  }

  std::vector<Row> read;
  for (size_t line = 2; line < lines.size(); ++line) {
    // Skips blank lines, among them the one after a final line break. The counter still includes
    // them, so the row numbers in errors are the text's, from 0.
    if (lines[line].empty()) continue;
    const auto fields = SplitFields(lines[line]);
    if (fields.size() != columns.size()) {
      throw FormatError(Engine::Format("CSV {0} row :{1} is the wrong length!", path, line));
    }
    std::vector<CsvValue> entries;
    for (size_t column = 0; column < fields.size(); ++column) {
      try {
        entries.push_back(readers[column]->parse(fields[column]));
      } catch (const Engine::Error&) {
        throw FormatError(Engine::Format("CSV {0} row :{1} column {2} name {3} type {4} value {5} couldn't be parsed!",
                                         path, line, column, columns[column].first, columns[column].second,
                                         fields[column]),
                          std::current_exception());
      }
    }
    // The row gets this table, whose index its lookups use, so it depends on the table staying
    // alive.
    read.emplace_back(*this, std::move(entries));
  }

  indexForColumnName = std::move(index);
  columnNameAndTypes = std::move(columns);
  rows = std::move(read);
}

std::vector<std::string> CsvFile::ReadAllLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    size_t breakLength = 0;
    // "\n\r" is one break too. Pairs have to be tried before the single characters; otherwise
    // either pair would leave an empty line between rows.
    if (text.substr(i, 2) == "\r\n" || text.substr(i, 2) == "\n\r") {
      breakLength = 2;
    } else if (text[i] == '\n' || text[i] == '\r') {
      breakLength = 1;
    }
    if (breakLength == 0) {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += breakLength;
    start = i;
  }
  // Added even when empty: "a\n" gives "a" and "", and an empty text gives one empty line.
  lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> CsvFile::WriteSafeReadAllLines(const std::filesystem::path& path) {
  const auto bytes = Engine::Files::Read(path);
  if (!bytes) throw Engine::IoError(Engine::Format("Cannot read {0}: there is no such file", path));
  std::vector<std::string> lines;
  const std::string_view text = *bytes;
  size_t start = 0;
  // Differs from ReadAllLines in two ways: a final break adds no empty line, so "a\n" is one line,
  // and "\n\r" counts as two breaks.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string CsvFile::Unescape(std::string_view text) {
  if (!text.starts_with(QUOTE) || !text.ends_with(QUOTE)) return std::string(text);
  // A lone quote passes the test above as both start and end; without this check it would be read
  // as an empty text.
  if (text.size() < 2) throw FormatError("a lone double quote has nothing to unquote");
  return Engine::Text::Replace(text.substr(1, text.size() - 2), ESCAPED_QUOTE, QUOTE);
}

std::string CsvFile::Escape(std::string_view text) {
  // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled as well.
  std::string escaped = Engine::Text::Replace(text, QUOTE, ESCAPED_QUOTE);
  if (escaped.find_first_of(CHARACTERS_THAT_MUST_BE_QUOTED) != std::string::npos) {
    escaped = std::string(QUOTE) + escaped + std::string(QUOTE);
  }
  return escaped;
}

CsvValue CsvFile::ParseEntry(std::string_view columnType, std::string_view entry) {
  const ColumnType* type = FindColumnType(columnType);
  if (!type) {
    throw Engine::InvalidOperation(
        Engine::Format("Couldn't convert entry {0} of csv-column-type \"{1}\"", entry, columnType));
  }
  return type->parse(entry);
}

std::string CsvFile::UnparseEntry(std::string_view columnType, const CsvValue& value) {
  const ColumnType* type = FindColumnType(columnType);
  if (!type) {
    throw Engine::InvalidOperation(
        Engine::Format("Couldn't un-convert object {0} of csv-column-type \"{1}\"", CsvValueText(value), columnType));
  }
  return type->unparse(value);
}

void CsvFile::Save(const std::filesystem::path& filePath) const {
  std::vector<std::string> names, types;
  for (const auto& [name, type] : columnNameAndTypes) {
    names.push_back(name);
    types.push_back(type);
  }
  // The type names that Load accepts hold no comma or quote, so they need no escaping.
  std::string text = Engine::Text::Join(names, ",") + "\n" + Engine::Text::Join(types, ",") + "\n";
  for (const Row& row : rows) {
    std::vector<std::string> fields;
    fields.reserve(columnNameAndTypes.size());
    for (size_t column = 0; column < columnNameAndTypes.size(); ++column) {
      fields.push_back(UnparseEntry(columnNameAndTypes[column].second, row.Entries()[column]));
    }
    text += Engine::Text::Join(fields, ",") + "\n";
  }
  // Written last, so a value that doesn't fit its column throws before the file is touched.
  Engine::Files::Replace(filePath, text);
}

void CsvFile::Reflect(const std::string& className, const std::vector<FieldSlot>& fields,
                      const std::function<void*()>& newRow) const {
  std::vector<std::string_view> missing;
  for (const FieldSlot& field : fields) {
    if (!indexForColumnName.contains(field.name)) missing.push_back(field.name);
  }
  // A field without a column is just a warning, and keeps what newRow gave it; a column without a
  // field is passed over in silence.
  if (!missing.empty()) {
    Engine::Log::Warning(Engine::Format("CSV {0} populating {1} is missing fields: {2}", fileName, className,
                                        Engine::Text::Join(missing, ", ")));
  }

  // The shared names, in column order.
  std::vector<std::pair<size_t, const FieldSlot*>> shared;
  for (size_t column = 0; column < columnNameAndTypes.size(); ++column) {
    for (const FieldSlot& field : fields) {
      if (field.name == columnNameAndTypes[column].first) shared.emplace_back(column, &field);
    }
  }

  for (size_t index = 0; index < rows.size(); ++index) {
    // Reflect never frees this object; whoever supplies newRow owns it, and after an error keeps
    // the rows made so far.
    void* row = newRow();
    for (const auto& [column, field] : shared) {
      const CsvValue& entry = rows[index].Entries()[column];
      if (field->store(row, entry)) continue;
      const auto& [columnName, columnType] = columnNameAndTypes[column];
      // index + 2 skips the two header lines: the third row, index 2, is reported as 4, the number
      // Load would give it in a text without blank lines.
      throw Engine::ArgumentError(
          Engine::Format("CSV {0} column \"{1}\" of csv-column-type \"{2}\" row :{3} value [{4}] of type {5} isn't "
                         "assignable to field \"{6}.{7}\" of type {8}",
                         fileName, columnName, columnType, index + 2, CsvValueText(entry), CsvValueTypeName(entry),
                         className, field->name, field->typeName),
          std::make_exception_ptr(Engine::ArgumentError(Engine::Format("a {0} entry cannot be stored in a {1} field",
                                                                       CsvValueTypeName(entry), field->typeName))));
    }
  }
}
