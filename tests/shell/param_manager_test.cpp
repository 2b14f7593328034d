/*
 * Runs a ParamManager over a temporary content folder and checks which currencies end up in its
 * map. Each test first writes its Params files and then calls Start, which mounts the folder,
 * loads the address catalog and an empty scene, adds the manager and runs a few frames. Only then
 * do the tests read the map and the captured log.
 */
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/register.h"
#include "shell/params/param_manager.h"
#include "shell/startup/register.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;

class ParamManagerTest : public testing::Test {
protected:
  ParamManagerTest() {
    RegisterMetaTypes();
    RegisterShellTypes();
    content.Write("Scenes/Empty.json", R"({"objects": []})");
    content.Write("AddressedCatalog.json",
                  R"({"groups": [{"folder": "Params", "address": "{name}", "labels": ["params"]}]})");
  }
  ~ParamManagerTest() override {
    Engine::Loop::Reset();
    Engine::Addressed::Reset();
  }

  ParamManager& Start() {
    Engine::Resources::Mount({content.Path()});
    Engine::Addressed::LoadCatalog();
    Engine::Scenes::Load("Empty");
    ParamManager& manager = Engine::CreateObject("ParamManager")->AddComponent<ParamManager>();
    // Gives the fill three frames to finish, so the map is not read straight after AddComponent.
    for (int frame = 0; frame < 3; ++frame)
      Engine::Loop::Frame(0.02f);
    return manager;
  }

  // The object's name and the component's displayName are the same text, so a key in the map
  // matches both.
  static std::string Currency(const char* name, bool active = true) {
    return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "Currency", "displayName": ")" + name + R"("}]})";
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
};

TEST_F(ParamManagerTest, TheCurrencyParamsObjectGivesOneEntryPerActiveCurrency) {
  // A currency below an object of another name: "ignored" must not show up among the keys.
  content.Write("Params/Other.json", R"({"name": "Other", "children": [)" + Currency("ignored") + "]}");
  content.Write("Params/Currencies.json", R"({"name": "Currency Params", "children": [)" + Currency("cash") + "," +
                                              Currency("star") + "," + Currency("key") + "," + Currency("gem") + "," +
                                              Currency("lives") + "," + Currency("hidden", false) + "]}");
  ParamManager& manager = Start();
  EXPECT_EQ(ParamManager::instance, &manager);
  // The keys come in sorted order, not in the order of the file, and "hidden" is absent because
  // its object is inactive.
  EXPECT_THAT(manager._currencyParams, ElementsAre(Key("cash"), Key("gem"), Key("key"), Key("lives"), Key("star")));
  EXPECT_EQ(manager._currencyParams.at("gem")->displayName, "gem");
  EXPECT_TRUE(log.TakeErrors().empty());
}

TEST_F(ParamManagerTest, ATwiceNamedCurrencyStopsTheFill) {
  content.Write("Params/Currencies.json", R"({"name": "Currency Params", "children": [)" + Currency("cash") + "," +
                                              Currency("cash") + "," + Currency("star") + "]}");
  const ParamManager& manager = Start();
  // The children are read in order: the first "cash" stays, the second one stops the fill, and
  // "star" after it is never reached.
  EXPECT_THAT(manager._currencyParams, ElementsAre(Key("cash")));
  const auto errors = log.TakeErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors[0], HasSubstr("cash"));
}

TEST_F(ParamManagerTest, AssetsWithoutTheCurrenciesLeaveTheMapEmpty) {
  content.Write("Params/Other.json", R"({"name": "Other"})");
  EXPECT_TRUE(Start()._currencyParams.empty());
  EXPECT_TRUE(log.TakeErrors().empty()) << "assets without the currencies are no failure";
}

} // namespace
