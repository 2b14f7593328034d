/*
 * Checks the CSV reader and writer mostly on texts held in memory, without the registry or a
 * content folder. The first two lines of a table give column names and types, and later lines
 * become rows of typed values. ParseEntry and UnparseEntry convert single fields in each
 * direction, Save writes a whole table, and ReflectToFields copies rows into info objects by field
 * name. Row numbers in messages count lines from 0, header lines included, so the first data line
 * is row 2.
 */
#include "characters/content/csv_file.h"
#include "characters/content/object_info.h"
#include "engine/core/errors.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <locale>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Builds the value from a std::string, so that a literal in a test stands for text and for no
// other column type.
CsvValue Text(std::string text) {
  return CsvValue(std::move(text));
}

// Catches FormatError only, so an exception of another type fails the test. The fixed path gives
// each message the same table name.
std::string FailureOf(std::string_view text) {
  try {
    CsvFile::LoadCsvFile("Tables/Hair.csv", text);
  } catch (const Engine::FormatError& error) {
    return error.what();
  }
  return "no failure";
}

TEST(CsvFile, EveryProblemInATableNamesTheLineAndTheColumn) {
  // Case matters in type names: Int is unknown although int is valid. In the case with an empty
  // line, that line is number 2, so the bad value is reported in row 3. The field 1,5 is cut at
  // its comma and fails on length before it is read as a number, and quotes around an int stay
  // part of the value.
  const struct {
    std::string_view text;
    std::string_view says;
  } cases[] = {
      {"a,b", "CSV Tables/Hair.csv missing column-name or column-type rows!"},
      {"a,,c\nint,int,int", "CSV Tables/Hair.csv column-name 1 is empty!"},
      {"a,b\nint", "CSV Tables/Hair.csv column-type row is the wrong length!"},
      {"a,b\nint,Int", "CSV Tables/Hair.csv column 1 name b type Int unrecognized!"},
      {"a,b\nint,int\n1,2\n3", "CSV Tables/Hair.csv row :3 is the wrong length!"},
      {"a,b\nstring,int\n\nx,1.0", "CSV Tables/Hair.csv row :3 column 1 name b type int value 1.0 couldn't be parsed!"},
      {"a\nbool\n1", "CSV Tables/Hair.csv row :2 column 0 name a type bool value 1 couldn't be parsed!"},
      {"a\nint\n\"1\"", "value \"1\" couldn't be parsed!"},
      {"a\nint\n2147483648", "value 2147483648 couldn't be parsed!"},
      {"a\nfloat\n1,5", "row :2 is the wrong length!"},
      {"a\nstring\n\"", "row :2 column 0 name a type string value \" couldn't be parsed!"},
      {"a,a\nint,int", "column-name 1 a is repeated!"},
  };
  for (const auto& [text, says] : cases) {
    // Looks for a part of the message, since some cases list only its end.
    EXPECT_THAT(FailureOf(text), HasSubstr(says)) << text;
  }
}

TEST(CsvFile, AFailedFieldCarriesTheReadersError) {
  try {
    CsvFile::LoadCsvFile("t", "a\nlong\nmany");
    FAIL();
  } catch (const Engine::FormatError& error) {
    // The outer error gives the place in the table; the inner one, from the number reader, gives
    // the reason.
    EXPECT_THAT(Engine::ErrorMessage(error.Inner()), HasSubstr("\"many\" is no int64"));
  }
}

TEST(CsvFile, LinesBreakAtEveryKindOfLineEnd) {
  // A carriage return and a line feed in either order make one line end, so "\n\r" after a adds no
  // empty line. The "\n" that follows "\r\n" stands alone and does, and the final "\n" leaves an
  // empty last line.
  EXPECT_THAT(CsvFile::ReadAllLines("a\n\rb\r\n\nc\rd\n"), ElementsAre("a", "b", "", "c", "d", ""));

  // The empty line and the empty last line are skipped, but still counted.
  const auto table = CsvFile::LoadCsvFile("t", "a,b\nstring,int\n\nx,1\n");
  ASSERT_EQ(table->Rows().size(), 1u);
  EXPECT_EQ(table->Rows()[0]["a"], Text("x"));
  EXPECT_EQ(table->Rows()[0]["b"], CsvValue(int32_t(1)));
  // A table with just its two header lines is valid and has no rows.
  EXPECT_TRUE(CsvFile::LoadCsvFile("t", "a,b\nint,int")->Rows().empty());
  EXPECT_EQ(FailureOf("a\nint\n \n"), "CSV Tables/Hair.csv row :2 column 0 name a type int value   couldn't be parsed!")
      << "a line of blanks is a row";
}

TEST(CsvFile, QuotesKeepCommasAndQuotesInsideAField) {
  const auto table = CsvFile::LoadCsvFile("t", "\"name\",b,c\n\"string\",String,Array<String>\n"
                                               "\"a,b\",\"say \"\"hi\"\"\", x \n"
                                               "plain,,a||b\n");
  EXPECT_THAT(table->IndexForColumnName(), testing::Contains(testing::Key("\"name\""))) << "names keep their quotes";
  EXPECT_EQ(table->ColumnNameAndTypes()[0].second, "string") << "types lose theirs";
  // Read by position, because a lookup of this column by name would have to include the quotes.
  EXPECT_EQ(table->Rows()[0].Entries()[0], Text("a,b"));
  EXPECT_EQ(table->Rows()[0]["b"], Text("say \"hi\""));
  EXPECT_EQ(table->Rows()[0]["c"], CsvValue(std::vector<std::string>{" x "})) << "spaces stay";
  EXPECT_EQ(table->Rows()[1]["b"], Text(""));
  // Two bars in a row enclose an empty element, which is kept, so the array has three entries.
  EXPECT_EQ(table->Rows()[1]["c"], CsvValue(std::vector<std::string>{"a", "", "b"}));
  EXPECT_THROW(table->Rows()[1]["d"], Engine::ArgumentError);
}

TEST(CsvFile, EachColumnTypeReadsAndWritesItsValues) {
  // Reading is more lenient than writing: an empty field reads as false or zero, and blanks around
  // a bool or a number are ignored. Writing gives one fixed form, so TRUE comes back as True and
  // -2e3 as -2000. A text with quotes inside is wrapped in quotes and has its own doubled.
  const struct {
    std::string_view type;
    std::string_view field;
    CsvValue value;
    std::string_view written;
  } cases[] = {
      {"bool", "TRUE", true, "True"},
      {"bool", " false ", false, "False"},
      {"bool", "", false, "False"},
      {"int", " -12 ", int32_t(-12), "-12"},
      {"Integer", "", int32_t(0), "0"},
      {"long", "9000000000", int64_t(9000000000), "9000000000"},
      {"float", "1.5", 1.5f, "1.5"},
      {"Float", "-2e3", -2000.0f, "-2000"},
      {"double", "0.1", 0.1, "0.1"},
      {"string", "a \"b\"", Text("a \"b\""), "\"a \"\"b\"\"\""},
      {"Array<String>", "a||b", std::vector<std::string>{"a", "", "b"}, "a||b"},
      {"Map<String:String>", "eyes:blue|hair:red", CsvStringMap{{"eyes", "blue"}, {"hair", "red"}},
       "eyes:blue|hair:red"},
  };
  for (const auto& [type, field, value, written] : cases) {
    EXPECT_EQ(CsvFile::ParseEntry(type, field), value) << type << " " << field;
    EXPECT_EQ(CsvFile::UnparseEntry(type, value), written) << type << " " << field;
  }
  // A value that holds nothing writes as an empty field, not as 0.
  EXPECT_EQ(CsvFile::UnparseEntry("int", {}), "");

  try {
    CsvFile::ParseEntry("Vector", "1");
    FAIL();
  } catch (const Engine::InvalidOperation& error) {
    EXPECT_STREQ(error.what(), "Couldn't convert entry 1 of csv-column-type \"Vector\"");
  }
  EXPECT_THROW(CsvFile::UnparseEntry("Vector", int32_t(1)), Engine::InvalidOperation);
}

/// Numbers read and write with a decimal point, whatever the device's locale says.
TEST(CsvFile, NumbersIgnoreADecimalCommaLocale) {
  struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The new locale owns the facet and deletes it when no locale uses it any more, so there is no
  // delete here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  const auto table = CsvFile::LoadCsvFile("t", "f,d\nfloat,double\n2.5,0.25\n");
  const std::string written = CsvFile::UnparseEntry("double", 0.25);
  // Goes back to the old locale before the checks, so that neither their messages nor later tests
  // see the decimal comma.
  std::locale::global(previous);

  EXPECT_EQ(table->Rows()[0]["f"], CsvValue(2.5f));
  EXPECT_EQ(table->Rows()[0]["d"], CsvValue(0.25));
  EXPECT_EQ(written, "0.25");
}

TEST(CsvFile, ATableSavesAndReadsBack) {
  const Testing::TemporaryFolder folder;
  // The second row leaves its last three fields empty. Saved again, the numbers become 0 and the
  // empty array stays empty, giving "plain,,0,0". Only the field with a comma keeps its quotes.
  const std::string text = "name,tags,n,x\nstring,Array<String>,int,float\n"
                           "\"a,b\",x||y,3,0.5\nplain,,,\n";
  const auto table = CsvFile::LoadCsvFile("t", text);
  table->Save(folder.Path() / "out.csv");

  const auto lines = CsvFile::WriteSafeReadAllLines(folder.Path() / "out.csv");
  EXPECT_THAT(lines,
              ElementsAre("name,tags,n,x", "string,Array<String>,int,float", "\"a,b\",x||y,3,0.5", "plain,,0,0"));
  std::string joined;
  for (const auto& line : lines)
    joined += line + "\n";
  // Compares values and not text, which shows that the quoted comma and the empty array element
  // survive a save.
  EXPECT_EQ(CsvFile::LoadCsvFile("t", joined)->Rows()[0].GetMappings(), table->Rows()[0].GetMappings());
  EXPECT_THROW(CsvFile::WriteSafeReadAllLines(folder.Path() / "missing.csv"), Engine::IoError);
}

TEST(CsvFile, RowsFillFieldsOfTheSameName) {
  Testing::LogCapture log;
  // An extra column is ignored; colours lack most of their columns; an integer fills a float field.
  const auto table = CsvFile::LoadCsvFile("Tables/HairColor.csv", "identifier,colorValue,highlightColorGamma,extra\n"
                                                                  "string,string,int,bool\n"
                                                                  "red,#FF0000,2,true\n"
                                                                  "plain,,,\n");
  const auto rows = table->ReflectToFields<HairColorInfo>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->identifier, "red");
  EXPECT_EQ(rows[0]->highlightColorGamma, 2.0f);
  EXPECT_EQ(rows[1]->colorValue, "");
  // All gaps go into a single warning. Three of the thirteen colour fields have a column, so ten
  // are listed, and the table's name is its path without directory and extension.
  EXPECT_THAT(
      log.Take(Engine::Log::Level::Warning),
      ElementsAre("CSV HairColor populating HairColorInfo is missing fields: displayName, isComplexColor, "
                  "baseColorValue, highlightColorValue, shadowColorValue, highlightColorMax, highlightColorMin, "
                  "shadowColorMax, shadowColorMin, shadowColorGamma"));

  // Conversion goes one way: an int column filled a float field above, but a float column cannot
  // fill the int field loops.
  const auto mismatched = CsvFile::LoadCsvFile("Tables/Behavior.csv", "identifier,loops\nstring,float\nwave,1.5\n");
  try {
    mismatched->ReflectToFields<BehaviorInfo>();
    FAIL();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "CSV Behavior column \"loops\" of csv-column-type \"float\" row :2 value [1.5] of type "
                               "float isn't assignable to field \"BehaviorInfo.loops\" of type int32");
    // The cause of the failed assignment stays attached as the inner error.
    EXPECT_TRUE(error.Inner());
  }
}

} // namespace
