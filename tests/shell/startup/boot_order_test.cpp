/*
 * Checks the start order of the shipped boot scene from its JSON alone, without running a step.
 * The fixture reads the steps, their direct dependencies and the queues, and then follows the
 * dependencies to collect, for each step type, everything that must be done before it. One test
 * compares that result with a table of required orders; the other checks that the queues cover all
 * the steps.
 */
#include "app/options.h"
#include "engine/core/files.h"
#include "engine/core/json.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace {

/// The start-up steps of the shipped boot scene: each step's type, and the types that it waits for, directly or
/// through the steps it waits for.
class BootOrder : public testing::Test {
protected:
  BootOrder() {
    const auto text = Engine::Files::Read(App::BuiltContentFolder() / "Scenes/Boot.json");
    EXPECT_TRUE(text) << "the boot scene is missing";
    // If the file is missing, an empty object is parsed instead, so the constructor still runs to
    // its end and the check above reports the reason.
    const Engine::Json scene = Engine::ParseJson(text.value_or("{}"), Engine::JsonComments::Allowed);
    std::map<std::string, std::vector<std::string>> waitsFor;
    // The queues and the steps are children of the life-cycle manager's object.
    Engine::Json objects = Engine::Json::array();
    for (const Engine::Json& object : scene.value("objects", Engine::Json::array())) {
      for (const Engine::Json& child : object.value("children", Engine::Json::array()))
        objects.push_back(child);
    }
    for (const Engine::Json& object : objects) {
      if (object.value("name", "") == "Queues") {
        for (const Engine::Json& queue : object["children"])
          queues[queue["name"]] = queue["components"][0]["ExecutionSteps"].get<std::vector<std::string>>();
      }
      if (object.value("name", "") != "Steps") continue;
      for (const Engine::Json& step : object["children"]) {
        const Engine::Json& component = step["components"][0];
        // The queues and the dependency lists refer to a step by its id with a leading "#", so the
        // maps use the same form as their key.
        const std::string id = "#" + step["id"].get<std::string>();
        types[id] = component["type"];
        // A step without the field waits for nothing.
        waitsFor[id] = component.value("AssignedDependencies", std::vector<std::string>());
      }
    }
    for (const auto& [id, type] : types) {
      // Walks the dependencies with a stack. If A waits for B and B waits for C, B is taken first,
      // its own list is pushed, and C follows, so A's set ends as B and C.
      std::vector<std::string> open = waitsFor[id];
      while (!open.empty()) {
        const std::string next = open.back();
        open.pop_back();
        // A type that is already in the set is not expanded again. This saves work where two paths
        // meet, and it ends the walk if the dependencies form a circle.
        if (!before[type].insert(types[next]).second) continue;
        open.insert(open.end(), waitsFor[next].begin(), waitsFor[next].end());
      }
    }
  }

  std::map<std::string, std::string> types;
  // Keyed by step type, not by id, and holds indirect dependencies as well as direct ones.
  std::map<std::string, std::set<std::string>> before;
  std::map<std::string, std::vector<std::string>> queues;
};

TEST_F(BootOrder, EveryStepStartsOnlyAfterWhatItReads) {
  // What each step needs done first: the reads of the steps, and the orders that the game has settled on.
  const std::vector<std::pair<std::string, std::vector<std::string>>> orders = {
      {"MainSceneStep", {"ConfigStep", "LocalizationStep"}},
      {"MenuSetupStep", {"ConfigStep", "LocalizationStep", "MainSceneStep"}},
      {"TermsOfServiceStep", {"MenuSetupStep", "ATTSetupStep"}},
      {"UserIDStep", {"UserIDInitStep", "DataLoggingSetupStep", "MenuSetupStep"}},
      {"DataLoggingSetupStep", {"UserIDInitStep"}},
      {"CrashReporterStep", {"UserIDInitStep"}},
      {"RecordSessionStep", {"DataLoggingSetupStep", "LocalizationStep"}},
      {"PersistenceStartupStep", {"UserIDInitStep"}},
      {"ManagersSetupStep", {"PersistenceStartupStep", "DLCSetupStep", "GameManagerSetupStep"}},
      {"LocationSetupStep", {"GameManagerSetupStep", "ManagersSetupStep"}},
      {"TutorialManagerStep", {"GameManagerSetupStep"}},
      {"LoadGameStateStartupStep", {"GameManagerSetupStep", "LocationSetupStep", "ManagersSetupStep"}},
      {"FinalizeLoadingScreenStep", {"LoadingScreenStep", "LoadGameStateStartupStep"}},
  };
  for (const auto& [step, needs] : orders) {
    // A step that the scene lacks gets an empty set from the lookup, so it fails the check instead
    // of being passed over.
    for (const std::string& need : needs)
      EXPECT_TRUE(before[step].contains(need)) << step << " may start before " << need;
  }
  for (const auto& [id, type] : types) {
    if (type != "ConfigStep")
      EXPECT_TRUE(before[type].contains("ConfigStep")) << type << " may start before ConfigStep";
  }
}

TEST_F(BootOrder, EveryQueueListsEveryStep) {
  ASSERT_THAT(queues, testing::SizeIs(3));
  for (const auto& [name, steps] : queues) {
    // With n known steps, n different ids in a queue, each of them known by the check below, mean
    // that no step is left out.
    EXPECT_EQ(std::set<std::string>(steps.begin(), steps.end()).size(), types.size()) << name;
    for (const std::string& step : steps)
      EXPECT_TRUE(types.contains(step)) << name << " lists " << step;
  }
}

} // namespace
