/*
 * Runs the game's scripts through QWRuntime over rows held in memory, and checks the results, the
 * stored rows, the metadata and the logged errors. The fixture gives the runtime three callbacks:
 * one notes queued action names, one looks a row up, one writes or erases it. Both row callbacks
 * return tasks that are already complete, so an action runs to its end inside one call. Tests that
 * expect success go through Run; those that expect a refusal call ExecuteAction themselves, look
 * for an empty result and take the error from the log.
 */
#include "engine/assets/resources.h"
#include "engine/core/text.h"
#include "store/facade/qw_configs.h"
#include "store/runtime/json_data.h"
#include "store/runtime/qw_runtime.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using namespace Quillbrook::Core::Quaywright;
using namespace Quillbrook::Core::Quaywright::Internal;
using testing::ElementsAre;
using testing::HasSubstr;

/// The game's own scripts from the built content, over rows kept in a map by "model/id/sk".
class GameLogic : public testing::Test {
protected:
  // The settings are in place before the runtime is made. The AppId becomes part of the table
  // names, as in quaywright_app1_Inventory, and u1 is the player assumed when a key names none.
  // The content folder is found from the running program: /out/bin/tests leads to /out/content.
  GameLogic() {
    Engine::Resources::Mount({std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content"});
    QWConfigs::Initialize();
    QWConfigs::AppId = "app1";
    QWConfigs::Version = "";
    QWConfigs::SetTemporaryUserId("u1");
    runtime = std::make_unique<QWRuntime>(
        [this](const std::string& action, const std::optional<std::string>&, const std::string&) {
          queued.push_back(action);
        },
        [this](const std::string& model, const std::string& id, const std::string& sk) {
          // A key looks like "Inventory/u1/main". A row that does not exist is answered with an
          // empty optional, not with a failed task.
          const auto found = rows.find(model + "/" + id + "/" + sk);
          const TaskSource source;
          source.SetResult(found == rows.end() ? std::nullopt : std::optional(found->second));
          return source.GetTask();
        },
        [this](const std::string& model, const std::string& id, const std::string& sk,
               const std::optional<std::string>& data) {
          // Absent data is the request to delete the row; the overwrite test relies on it.
          if (data) {
            rows[model + "/" + id + "/" + sk] = *data;
          } else {
            rows.erase(model + "/" + id + "/" + sk);
          }
          Engine::TaskSource<> done;
          done.SetResult();
          return done.GetTask();
        });
  }
  // The runtime goes first: its callbacks use rows and queued through this fixture, and it should
  // be gone before the settings are set back.
  ~GameLogic() override {
    runtime.reset();
    QWConfigs::Initialize();
  }

  /// The results of an action, run offline: with the scripts' own seeds unless given.
  JsonData Run(const std::string& action, const std::string& inputs, std::optional<std::string> seeds = {}) {
    // An action that draws nothing has no seeds and gets a single null, however many inputs it
    // has: AddItemsAction runs below with two inputs and "[null]".
    if (!seeds) seeds = runtime->GetRngSeeds(action, inputs).value_or("[null]");
    const auto results = runtime->ExecuteAction(action, inputs, *seeds, "2024-05-01T10:20:30.456Z", "0", "u1");
    // A refused action shows only as an empty result, so it is turned into an exception here and
    // the test stops at the cause instead of at a row that is missing later.
    if (!results) throw Engine::InvalidOperation("The action gave no results.");
    return JsonData(*results);
  }

  JsonData Row(const std::string& key) { return JsonData(rows.at(key)); }

  using TaskSource = Engine::TaskSource<std::optional<std::string>>;

  // Declared first, so it is destroyed last and still captures while the runtime goes down.
  Testing::LogCapture log;
  std::map<std::string, std::string> rows;
  std::vector<std::string> queued;
  std::unique_ptr<QWRuntime> runtime;
};

TEST_F(GameLogic, CataloguesEveryScript) {
  const auto scripts = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content";
  const std::string catalog = Engine::Resources::LoadText("QWScriptsCatalog/scripts").value();
  for (const auto& file : std::filesystem::recursive_directory_iterator(scripts / "QWScripts")) {
    if (file.path().extension() != ".js") continue;
    // The catalog names a script by its path below content, with forward slashes and no extension:
    // content/QWScripts/Foo.js is listed as QWScripts/Foo. Only this direction is checked, from
    // the files to the catalog.
    const std::string path = file.path().lexically_relative(scripts).replace_extension().generic_string();
    EXPECT_THAT(Engine::Text::Split(catalog, '\n'), testing::Contains(path)) << "QWScriptsCatalog/scripts.txt lacks it";
  }
}

// Both parts are compared as text, so the order of actions and models counts too. Four tables
// share FetchCharacterStateAction, because that one action returns the rows of all of them.
TEST_F(GameLogic, NamesTheFetchActionOfEveryModelByItsTable) {
  const JsonData metadata(runtime->GetFetchModelActionMetadata().value());
  EXPECT_EQ((*metadata["actions"]).ToJson(),
            R"(["FetchInventoryAction","FetchPlayerProfileAction","FetchCharacterStateAction"])");
  EXPECT_EQ((*metadata["modelToActionsMap"]).ToJson(),
            R"({"quaywright_app1_Inventory":["FetchInventoryAction"],)"
            R"("quaywright_app1_PlayerProfile":["FetchPlayerProfileAction"],)"
            R"("quaywright_app1_CharacterState":["FetchCharacterStateAction"],)"
            R"("quaywright_app1_CharacterStateIndex":["FetchCharacterStateAction"],)"
            R"("quaywright_app1_ActorCharacterMapping":["FetchCharacterStateAction"],)"
            R"("quaywright_app1_ApparelSpotChoice":["FetchCharacterStateAction"]})");
}

// A key without a uid falls back to the current player, and a full table name is accepted in place
// of the model name. The sort key is "main" except for CharacterState, which uses the characterID
// and therefore throws when the key has none.
TEST_F(GameLogic, KeysRowsByPlayerAndModel) {
  for (const auto& [model, key, rowKey] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"Inventory", R"({"uid":"p2"})", R"({"_id":"p2","_sk":"main"})"},
           {"PlayerProfile", "{}", R"({"_id":"u1","_sk":"main"})"},
           {"quaywright_app1_PlayerProfile", R"({"uid":"u1"})", R"({"_id":"u1","_sk":"main"})"},
           {"CharacterState", R"({"uid":"u1","characterID":"ELLIOT"})", R"({"_id":"u1","_sk":"ELLIOT"})"},
       }) {
    EXPECT_EQ(runtime->GetDbKey(model, key), rowKey) << model << " " << key;
  }
  EXPECT_THROW(runtime->GetDbKey("CharacterState", R"({"uid":"u1"})"), QWRuntime::JSRuntimeException);
  EXPECT_THAT([&] { runtime->GetDbKey("Castle", "{}"); },
              testing::ThrowsMessage<QWRuntime::JSRuntimeException>(HasSubstr("There is no model Castle")));
}

TEST_F(GameLogic, TellsEachActionsKind) {
  for (const auto& [action, meta] : std::vector<std::pair<std::string, std::string>>{
           {"AddItemsAction", R"({"actionType":"write","seedType":"none","executeOnlyOnServer":false})"},
           {"DrawRandomRewardAction", R"({"actionType":"write","seedType":"server","executeOnlyOnServer":false})"},
           {"FetchInventoryAction", R"({"actionType":"readonly","seedType":"none","executeOnlyOnServer":false})"},
           {"UpdateCharacterStateAction", R"({"actionType":"write","seedType":"none","executeOnlyOnServer":false})"},
           {"UpdateActorMapping", R"({"actionType":"write","seedType":"none","executeOnlyOnServer":false})"},
           {"UpdateApparelSpot", R"({"actionType":"write","seedType":"none","executeOnlyOnServer":false})"},
       }) {
    EXPECT_EQ(runtime->GetActionMeta(action, "[{}]"), meta) << action;
  }
  EXPECT_EQ(runtime->GetRngSeeds("AddItemsAction", "[{}]"), std::nullopt);
  const JsonData seeds(runtime->GetRngSeeds("DrawRandomRewardAction", R"([{"amount":1},{"amount":2}])").value());
  // One seed comes back for each input, so two inputs give two. The assertion stops the test
  // before seeds[1] is read from a shorter list.
  ASSERT_EQ(seeds.Size(), 2);
  EXPECT_GE(seeds[1].ToValue<int64_t>(), 0);
  // Static fields come back as JSON text, which is why the string keeps its quotes.
  EXPECT_EQ(runtime->GetStaticField("LevelUpAction", "actionType"), R"("write")");
  EXPECT_EQ(runtime->RunStaticMethod("ChangeNameAction", "meta", "{}"),
            R"({"actionType":"write","seedType":"none","executeOnlyOnServer":false})");
  // An unknown action is no exception here, unlike an unknown model in GetDbKey: the result is
  // empty and the error goes to the log, where it has to be taken.
  EXPECT_EQ(runtime->GetActionMeta("Teleport", "[{}]"), std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("There is no action Teleport")));
}

TEST_F(GameLogic, KeepsTheInventoryAndDrawsRewardsFromTheirSeed) {
  EXPECT_EQ(Run("FetchInventoryAction", "[{}]").ToJson(), R"([{"models":[]}])") << "no defaults offline";

  Run("AddItemsAction", R"([{"items":{"gem":5}},{"items":{"gem":3,"rifleman":1}}])");
  // Each input of the batch raises the version by one, so one run with two inputs ends at ver 2,
  // with 5 + 3 = 8 gems.
  EXPECT_EQ(Row("Inventory/u1/main").ToJson(), R"({"uid":"u1","ver":2,"items":{"gem":8,"rifleman":1}})");

  const JsonData drawn = Run("DrawRandomRewardAction", R"([{"amount":10}])", "[42]");
  EXPECT_EQ(Run("DrawRandomRewardAction", R"([{"amount":10}])", "[42]"), drawn) << "the same seed draws the same";
  int count = 0;
  for (const auto& [item, amount] : (*drawn[0]["items"]).ToDict()) {
    EXPECT_THAT(item, testing::AnyOf("a", "b", "c"));
    count += amount.ToValue<int>();
  }
  // The drawn amounts add up to the amount asked for, however the seed spreads them over a, b and
  // c.
  EXPECT_EQ(count, 10);
  // Ver 2 after the added items, then one more for each of the two draws.
  EXPECT_EQ((*Row("Inventory/u1/main")["ver"]).ToValue<int>(), 4);

  EXPECT_EQ(Run("FetchInventoryAction", "[{}]").ToJson(),
            "[{\"models\":[{\"model\":\"Inventory\",\"id\":\"u1\",\"sk\":\"main\",\"data\":" +
                Row("Inventory/u1/main").ToJson() + "}]}]");

  // The first input of the next batch is valid and the second is not. Comparing the raw text shows
  // that the valid one was not stored either.
  const std::string before = rows.at("Inventory/u1/main");
  EXPECT_EQ(runtime->ExecuteAction("AddItemsAction", R"([{"items":{"gem":1}},{"items":{"gem":"many"}}])", "[null,null]",
                                   "2024-05-01T10:20:30.456Z", "0", "u1"),
            std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr(R"(AddItemsAction cannot add "many" of "gem")")));
  EXPECT_EQ(rows.at("Inventory/u1/main"), before) << "a batch with a bad input changes nothing";
  EXPECT_EQ(runtime->ExecuteAction("DrawRandomRewardAction", R"([{"amount":1}])", "[null]", "", "0", "u1"),
            std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("needs a seed")));
}

TEST_F(GameLogic, ChangesTheProfile) {
  // The name is stored trimmed. One renaming and two level-ups give ver 3, and two level-ups take
  // the level from 1 to 3.
  Run("ChangeNameAction", R"([{"name":"  Mira "}])");
  Run("LevelUpAction", "[{},{}]");
  EXPECT_EQ(Row("PlayerProfile/u1/main").ToJson(),
            R"({"uid":"u1","ver":3,"displayName":"Mira","level":3,"guildId":""})");
  EXPECT_EQ(runtime->ExecuteAction("ChangeNameAction", R"([{"name":""}])", "[null]", "", "0", "u1"), std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("ChangeNameAction needs \"name\"")));
}

TEST_F(GameLogic, KeepsTheCharactersLooksAndChoices) {
  Run("UpdateCharacterStateAction", R"([{"actorID":"ELLIOT","infoToSave":{"hair":"curly"}}])");
  Run("UpdateCharacterStateAction", R"([{"actorID":"ELLIOT","infoToSave":{"hair":"short"}}])");
  Run("UpdateCharacterStateAction", R"([{"actorID":"MAY","infoToSave":{"hair":"long"}}])");
  Run("UpdateActorMapping", R"([{"actorID":"narrator","characterID":"MAY"}])");
  Run("UpdateApparelSpot", R"([{"spotID":"porch","apparelID":"lantern"}])");

  // Each character has a row of its own under its id. Two saves for ELLIOT make ver 2, with the
  // later hair kept.
  EXPECT_EQ(Row("CharacterState/u1/ELLIOT").ToJson(),
            R"({"uid":"u1","ver":2,"characterID":"ELLIOT","savedCharacterInfo":{"hair":"short"}})");
  EXPECT_EQ((*Row("ActorCharacterMapping/u1/main")["actorCharacterMapping"]).ToJson(), R"({"narrator":"MAY"})");
  EXPECT_EQ((*Row("ApparelSpotChoice/u1/main")["spotApparelMapping"]).ToJson(), R"({"porch":"lantern"})");

  std::vector<std::string> fetched;
  for (const JsonData model : (*Run("FetchCharacterStateAction", "[{}]")[0]["models"]).ToListEnumerable())
    fetched.push_back((*model["model"]).ToString() + "/" + (*model["sk"]).ToString());
  // The index row comes first, then one row for each saved character, then the two mapping rows.
  EXPECT_THAT(fetched, ElementsAre("CharacterStateIndex/main", "CharacterState/ELLIOT", "CharacterState/MAY",
                                   "ActorCharacterMapping/main", "ApparelSpotChoice/main"));
}

TEST_F(GameLogic, ReadsAllRowsAndOverwritesThemFromASnapshot) {
  Run("AddItemsAction", R"([{"items":{"gem":5}}])");
  Run("UpdateCharacterStateAction", R"([{"actorID":"ELLIOT","infoToSave":{"hair":"curly"}}])");
  const JsonData all(runtime->ReadAllModels().value());
  std::vector<std::string> classes;
  for (const JsonData model : all.ToListEnumerable())
    classes.push_back((*model["modelClass"]).ToString());
  EXPECT_THAT(classes, ElementsAre("Inventory", "CharacterState", "CharacterStateIndex"));
  // The data member is the stored row as a string of JSON text, not as a nested object, so it
  // equals the row character for character.
  EXPECT_EQ((*all[0]["data"]).ToString(), rows.at("Inventory/u1/main"));
  // The last argument is the acting player, and ReadAllModels follows it: a1 owns nothing but the
  // profile that this call creates.
  runtime->ExecuteAction("LevelUpAction", "[{}]", "[null]", "", "0", "a1");
  EXPECT_EQ(JsonData(runtime->ReadAllModels().value()).Size(), 1) << "the rows of the player last acted for";
  // This makes u1 the acting player again and gives u1 a profile, so the snapshot has a row to
  // replace as well as rows to remove.
  runtime->ExecuteAction("LevelUpAction", "[{}]", "[null]", "", "0", "u1");

  // The snapshot uses the modelClass and data form of ReadAllModels. Its originalUID is replaced
  // by the acting player wherever it occurs in the data, even inside other text: "o9's friend"
  // becomes "u1's friend". The stored version is the snapshot's plus one, 7 + 1 = 8, whatever
  // version the replaced row had.
  const Engine::Json snapshot = {
      {"originalUID", "o9"},
      {"models",
       {{{"modelClass", "PlayerProfile"},
         {"data", R"({"uid":"o9","ver":7,"displayName":"o9's friend","level":12,"guildId":"g1"})"}}}}};
  Run("_OverwriteModelsAction", "[" + snapshot.dump() + "]");
  std::vector<std::string> kept;
  for (const auto& [key, row] : rows)
    kept.push_back(key);
  EXPECT_THAT(kept, ElementsAre("PlayerProfile/a1/main", "PlayerProfile/u1/main"))
      << "every earlier row of the player is gone, and another player's stays";
  EXPECT_EQ(Row("PlayerProfile/u1/main").ToJson(),
            R"({"uid":"u1","ver":8,"displayName":"u1's friend","level":12,"guildId":"g1"})");
}

} // namespace
