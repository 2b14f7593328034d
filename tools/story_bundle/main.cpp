// Makes the story bundle from the character tables:
//   story_bundle OUT.json IN.csv...     each table is named after its file

#include "characters/content/story_bundle.h"
#include "engine/core/errors.h"
#include "engine/core/files.h"

#include <filesystem>
#include <iostream>

int main(int count, char** arguments) {
  if (count < 2) {
    std::cerr << "usage: story_bundle OUT.json IN.csv...\n";
    return 2;
  }
  try {
    std::map<std::string, std::string> tables;
    for (int index = 2; index < count; ++index) {
      const std::filesystem::path table = arguments[index];
      const auto text = Engine::Files::Read(table);
      if (!text) throw Engine::IoError("There is no table " + table.string());
      tables[table.stem().string()] = *text;
    }
    Engine::Files::Replace(arguments[1], Engine::WriteJson(StoryBundleFromCsv(tables), 1) + "\n");
  } catch (const std::exception& error) {
    std::cerr << arguments[1] << ": " << error.what() << '\n';
    return 1;
  }
}
