/*
 * Fills the registry of character content from CSV texts or from a JSON bundle through one shared
 * path. Each loader hands Fill a callable that yields the rows of a given table; Fill walks
 * contentTables in order, keys the rows by identifier and derives the name indexes from them. Once
 * either loader has finished, infoLoaded makes further calls to both return at once.
 */
#include "characters/content/object_info_manager.h"

#include "characters/content/content_tables.h"
#include "characters/content/content_texts.h"
#include "characters/content/csv_file.h"
#include "characters/content/json_fields.h"
#include "characters/view/skeletal_configuration.h"
#include "engine/core/clock.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <unordered_map>

namespace {

// Builds the table aside and returns it only when complete, so a bad row throws before the
// registry's own table is replaced. Identifiers must be present and unique, unlike the repeated
// names that KeyByName lets through: two rows called "hat" stop the load here.
template <class T>
InfoTable<T> KeyByIdentifier(std::string_view table, const std::vector<std::shared_ptr<T>>& rows) {
  InfoTable<T> keyed;
  for (const auto& row : rows) {
    if (row->identifier.empty())
      throw Engine::FormatError(Engine::Format("{0} has a row without an identifier", table));
    if (!keyed.Set(row->identifier, row)) {
      throw Engine::FormatError(Engine::Format("{0} has two rows with the identifier {1}", table, row->identifier));
    }
  }
  return keyed;
}

/// An index by a name that may repeat: the later row wins, with a warning.
template <class T, class Key, class Warn>
InfoTable<T> KeyByName(std::string_view table, const InfoTable<T>& rows, Key key, Warn warn) {
  InfoTable<T> named;
  for (const auto& [identifier, row] : rows) {
    const std::string& name = key(*row);
    if (name.empty())
      throw Engine::FormatError(Engine::Format("{0} row {1} has no name to be found by", table, identifier));
    if (!named.Set(name, row)) Engine::Log::Warning(warn(name));
  }
  return named;
}

// The duration counts in double, so fractions survive: 2500 microseconds come back as 2.5.
double MillisecondsSince(Engine::Clock::SteadyPoint start) {
  return std::chrono::duration<double, std::milli>(Engine::Clock::Steady() - start).count();
}

} // namespace

ObjectInfoManager& ObjectInfoManager::Instance() {
  static ObjectInfoManager instance;
  return instance;
}

std::string ObjectInfoManager::AssetAddress(std::string_view fileNameWithExtension) {
  return NarrataUtils::JoinPath(SkeletalConfiguration::SkeletalCsvDirectory(), fileNameWithExtension);
}

template <class RowsOf>
void ObjectInfoManager::Fill(const RowsOf& rowsOf) {
  // The fold over the comma operator below runs fillOne on the tables strictly from left to right,
  // so the step for one table may read what an earlier one stored.
  std::apply(
      [&](const auto&... table) {
        const auto fillOne = [&]<class T>(const ContentTable<T>& one) {
          // Props are indexed on reaching the animation table, from the clothing rows already in
          // the registry. Clothing therefore has to come before animations in contentTables, or
          // the index would miss the rows of this load. The index is emptied first because Set
          // adds to whatever a failed load left in it.
          if constexpr (std::is_same_v<T, AnimationInfo>) {
            PropInfosByName = {};
            for (const auto& [identifier, row] : ClothingInfos) {
              if (row->apparelType != "s4Prop") continue;
              if (row->apparelName.empty()) {
                throw Engine::FormatError(Engine::Format("Clothing row {0} is a prop without a name", identifier));
              }
              if (!PropInfosByName.Set(row->apparelName, row)) {
                Engine::Log::Warning(Engine::Format(
                    "Clothing.csv already contains the prop {0}. Overwriting with latest.", row->apparelName));
              }
            }
          }
          this->*one.rows = KeyByIdentifier(one.name, rowsOf(one));
          if constexpr (std::is_same_v<T, CharacterInfo>) {
            CharacterInfosByName = KeyByName(
                one.name, CharacterInfos, [](const CharacterInfo& row) -> const std::string& { return row.name; },
                [](const std::string& name) {
                  return Engine::Format("Character.csv already contains key {0}. Overwriting with latest.", name);
                });
          } else if constexpr (std::is_same_v<T, OutfitInfo>) {
            OutfitInfosByName = KeyByName(
                one.name, OutfitInfos, [](const OutfitInfo& row) -> const std::string& { return row.displayName; },
                [](const std::string& name) {
                  return Engine::Format("Outfit.csv already contains key {0}. Overwriting with latest.", name);
                });
          }
        };
        (fillOne(table), ...);
      },
      contentTables);
}

Engine::Task<> ObjectInfoManager::InitializeInfoModels() {
  if (infoLoaded) co_return;
  const auto start = Engine::Clock::Steady();

  std::unordered_map<std::string, std::shared_ptr<CsvFile>> csvNameToCsvFiles;
  for (const auto& [name, text] : co_await CharacterContent::LoadLabelledTexts("csvs")) {
    // Files are stored under the same joined path that the lookup below builds from table.name, so
    // both sides of the match must go through AssetAddress.
    const std::string key = AssetAddress(name);
    csvNameToCsvFiles[key] = CsvFile::LoadCsvFile(key, text);
  }

  Fill([&]<class T>(const ContentTable<T>& table) {
    const auto found = csvNameToCsvFiles.find(AssetAddress(table.name));
    if (found == csvNameToCsvFiles.end()) {
      throw Engine::IoError(Engine::Format("The CSV table {0} is missing", AssetAddress(table.name)));
    }
    return found->second->template ReflectToFields<T>();
  });
  // The texts came as plain resources, which hold nothing to release.

  infoLoaded = true;
  loadTime = MillisecondsSince(start);
}

Engine::Task<> ObjectInfoManager::InitializeFromStoryBundle() {
  if (infoLoaded) co_return;
  const auto start = Engine::Clock::Steady();

  std::string text;
  // Only fetching the text is guarded. The early return leaves infoLoaded false, which is how a
  // caller can tell that nothing was loaded, while malformed JSON or a bad table further down
  // throws out of the task.
  try {
    text = co_await CharacterContent::LoadText("story_bundle");
  } catch (const std::exception& error) {
    Engine::Log::Error(Engine::Format("Story bundle load failed{0}", error.what()));
    co_return;
  }

  const Engine::Json root = Engine::ParseJson(text);
  const Engine::Json* models = JsonFields::FindMember(root, "Infomodels");
  if (!models) throw Engine::FormatError("The story bundle has no Infomodels");

  Fill([&]<class T>(const ContentTable<T>& table) {
    const Engine::Json* list = JsonFields::FindMember(*models, table.name);
    if (!list || !list->is_array()) {
      throw Engine::FormatError(Engine::Format("The story bundle has no list of {0}", table.name));
    }
    std::vector<std::shared_ptr<T>> rows;
    for (const Engine::Json& member : *list) {
      try {
        // The row is appended before it is read, so that rows.size() - 1 names it if reading
        // fails: an error in the third member finds three rows and reports row 2, counting from
        // zero.
        JsonFields::ReadFields(*rows.emplace_back(std::make_shared<T>()), member);
      } catch (const Engine::FormatError& error) {
        throw Engine::FormatError(
            Engine::Format("The story bundle's {0}, row {1}: {2}", table.name, rows.size() - 1, error.what()));
      }
    }
    return rows;
  });

  infoLoaded = true;
  loadTime = MillisecondsSince(start);
}
