/*
 * Turns the CSV texts into the JSON shape that ObjectInfoManager::InitializeFromStoryBundle reads:
 * an Infomodels object with one array of rows for each entry of contentTables.
 */
#include "characters/content/story_bundle.h"

#include "characters/content/content_tables.h"
#include "characters/content/csv_file.h"
#include "characters/content/json_fields.h"

Engine::Json StoryBundleFromCsv(const std::map<std::string, std::string>& textsByTable) {
  Engine::Json models = Engine::Json::object();
  std::apply(
      [&](const auto&... table) {
        const auto write = [&]<class T>(const ContentTable<T>& one) {
          const auto text = textsByTable.find(std::string(one.name));
          if (text == textsByTable.end())
            throw Engine::IoError(Engine::Format("The CSV table {0} is missing", one.name));
          // The array is made before the rows are read, so a table without rows becomes an empty
          // list, which the loader accepts, whereas an absent member makes it throw.
          Engine::Json& rows = models[std::string(one.name)] = Engine::Json::array();
          for (const auto& row :
               CsvFile::LoadCsvFile(std::string(one.name), text->second)->template ReflectToFields<T>()) {
            JsonFields::WriteFields(*row, rows.emplace_back(Engine::Json::object()));
          }
        };
        (write(table), ...);
      },
      contentTables);
  return {{"Infomodels", std::move(models)}};
}
