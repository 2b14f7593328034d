/*
 * Walks the built content folder to check that the shipped data holds together. One test loads
 * each template and scene; the other gathers the text of all the JSON and looks for the key of
 * each sound in it.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

/// Every template and scene that ships loads without an error.
TEST(Content, EveryShippedSceneAndTemplateLoads) {
  App::RegisterAllTypes();
  Engine::Resources::Mount({App::BuiltContentFolder()});
  Testing::LogCapture log;
  std::vector<std::string> templates;
  for (const char* folder : {"Prefabs", "Popups", "Params"}) {
    for (const auto& [key, file] : Engine::Resources::FilesUnder(folder)) {
      // The extension is read from the file, because the key, such as "Sounds/Music/Town", carries
      // none.
      if (file.extension() == ".json") templates.push_back(key);
    }
  }
  for (const std::string& key : templates) {
    EXPECT_NO_THROW(Engine::Templates::Load(key)) << key;
  }
  const std::vector<std::string> scenes = Engine::Resources::List("Scenes");
  // With an empty list the loop below would pass without loading anything.
  EXPECT_FALSE(scenes.empty());
  for (const std::string& key : scenes) {
    // Scenes are loaded by their bare name: "Scenes/Main" becomes "Main".
    const std::string name = key.substr(std::string("Scenes/").size());
    EXPECT_NO_THROW(Engine::Scenes::Load(name, Engine::LoadMode::Additive)) << name;
  }
  Engine::Loop::Reset();
  log.TakeErrors();
}

/// Every sound and tune that the build makes is named by a scene or template, where the game plays it from.
TEST(Content, EveryShippedSoundIsNamedByTheContent) {
  Engine::Resources::Mount({App::BuiltContentFolder()});
  std::string named;
  for (const char* folder : {"Prefabs", "Popups", "Params", "Scenes"}) {
    for (const auto& [key, file] : Engine::Resources::FilesUnder(folder)) {
      if (file.extension() == ".json") named += Engine::Files::Read(file).value_or("");
    }
  }
  std::vector<std::string> sounds;
  for (const auto& [key, file] : Engine::Resources::FilesUnder("Sounds")) {
    if (file.extension() == ".wav") sounds.push_back(key);
  }
  // One known tune guards against an empty list, with which the loop below would check nothing.
  EXPECT_THAT(sounds, testing::Contains("Sounds/Music/Town"));
  for (const std::string& key : sounds) {
    // The quotes make this a match of the whole key: "Sounds/Music/Town" is not found inside a
    // longer one such as "Sounds/Music/TownNight".
    EXPECT_NE(named.find('"' + key + '"'), std::string::npos) << key << " is made but never played";
  }
}

} // namespace
