// A character content table, read and then turned into the rows of every table the game loads.

#include "characters/content/content_tables.h"
#include "characters/content/csv_file.h"
#include "engine/core/errors.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto table =
        CsvFile::LoadCsvFile("Characters/CSVs/Table.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    std::apply(
        [&](const auto&... each) {
          const auto reflect = [&]<class T>(const ContentTable<T>&) {
            try {
              table->template ReflectToFields<T>();
            } catch (const Engine::Error&) {
            }
          };
          (reflect(each), ...);
        },
        contentTables);
  } catch (const Engine::Error&) {
  }
  return 0;
}
