/*
 * Checks loading of text assets by address or label, with handles that keep an asset loaded until
 * they are released. The fixture writes a catalogue and its files, mounts the folder and then
 * loads the catalogue. Tests request loads, call NextFrame to let them finish, and read the
 * handles' status and results.
 */
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;
using Addressed::TextAsset;
using testing::ElementsAre;

class AddressedTest : public testing::Test {
protected:
  AddressedTest() {
    // "{name}" gives a file's name without its extension, as in "Props", while "{path}" keeps the
    // path below the folder, as in "Art/Hair/curly_hd.plist".
    content.Write("AddressedCatalog.json", R"({"groups": [
      {"folder": "Tables", "address": "{name}", "labels": ["csvs"]},
      {"folder": "Characters", "address": "Art/{path}"},
      {"file": "Story/Bundle.txt", "address": "story_bundle"}]})");
    content.Write("Tables/Clients.csv", "id,name\n1,Mara\n");
    content.Write("Tables/Props.csv", "id\n7\n");
    content.Write("Characters/Hair/curly_hd.plist", "atlas");
    content.Write("Story/Bundle.txt", "bundle");
    Resources::Mount({content.Path()});
    Addressed::LoadCatalog();
  }

  ~AddressedTest() override { Addressed::Reset(); }

  // Runs the work queued for the main thread, which is where requested loads complete. Before it,
  // a handle is not done.
  static void NextFrame() { MainThread::RunPending(); }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
};

TEST_F(AddressedTest, LoadsByAddressOrLabelInALaterFrameAndCountsItsHolders) {
  const auto bundle = Addressed::LoadAsset<TextAsset>("story_bundle");
  const auto again = Addressed::LoadAsset<TextAsset>("story_bundle");
  const auto tables = Addressed::LoadAssets<TextAsset>("csvs");
  const auto hair = Addressed::LoadAsset<TextAsset>("Art/Hair/curly_hd.plist");
  EXPECT_FALSE(bundle.IsDone());
  NextFrame();

  ASSERT_EQ(bundle.Status(), Addressed::AsyncStatus::Succeeded);
  EXPECT_EQ(bundle.Result()->text, "bundle");
  EXPECT_EQ(hair.Result()->text, "atlas");
  std::vector<std::string> names;
  for (const auto& table : tables.Results())
    names.push_back(table->name);
  EXPECT_THAT(names, ElementsAre("Clients", "Props"));
  // Five assets were asked for but four are loaded, since both handles on the bundle share one.
  EXPECT_EQ(Addressed::LoadedAssetCount(), 4u);

  bundle.Release();
  EXPECT_EQ(Addressed::LoadedAssetCount(), 4u) << "the second holder keeps it";
  again.Release();
  // A second release of the same handle must not count again: the total still ends at 0.
  again.Release();
  tables.Release();
  hair.Release();
  EXPECT_EQ(Addressed::LoadedAssetCount(), 0u);
}

TEST_F(AddressedTest, AMissingAddressFailsTheLoadAndATransformRewritesAddresses) {
  const auto missing = Addressed::LoadAsset<TextAsset>("nowhere");
  // Leaves other addresses as they are, so only "remote" leads to the Props table.
  Addressed::SetAddressTransform([](const std::string& address) { return address == "remote" ? "Props" : address; });
  const auto rewritten = Addressed::LoadAsset<TextAsset>("remote");
  const auto unlabelled = Addressed::LoadAssets<TextAsset>("nothing");
  NextFrame();
  EXPECT_EQ(missing.Status(), Addressed::AsyncStatus::Failed);
  EXPECT_THAT(missing.Error(), testing::HasSubstr("\"nowhere\""));
  EXPECT_THROW(missing.GetTask().Get(), IoError);
  EXPECT_EQ(rewritten.Result()->text, "id\n7\n");
  EXPECT_EQ(unlabelled.Status(), Addressed::AsyncStatus::Failed);
  rewritten.Release();

  // A handle without a load reports failure at once, with no frame run, so waiting on it cannot
  // hang.
  const Addressed::Handle<TextAsset> never;
  EXPECT_EQ(never.Status(), Addressed::AsyncStatus::Failed);
  EXPECT_THAT(never.Error(), testing::HasSubstr("never given a load"));
  EXPECT_THROW(never.GetTask().Get(), IoError);
}

} // namespace

namespace {

TEST_F(AddressedTest, ExtraLocationsComeBeforeTheCatalogueUntilTheirSourceIsRemoved) {
  // Never mounted: the file is reached only through the path given in the extra location.
  const Testing::TemporaryFolder downloads;
  const auto file = downloads.Write("bundle.txt", "bundle, second edition");
  Addressed::SetExtraLocations("update", {{"story_bundle", "update/bundle", file, {}}});
  const auto updated = Addressed::LoadAsset<TextAsset>("story_bundle");
  NextFrame();
  ASSERT_EQ(updated.Status(), Addressed::AsyncStatus::Succeeded);
  EXPECT_EQ(updated.Result()->text, "bundle, second edition");
  // Released before its source is removed, so that no holder keeps the second edition loaded when
  // the address is asked for again.
  updated.Release();

  // An empty list takes the source away, and the address falls back to the catalogue.
  Addressed::SetExtraLocations("update", {});
  const auto original = Addressed::LoadAsset<TextAsset>("story_bundle");
  NextFrame();
  EXPECT_EQ(original.Result()->text, "bundle");
}

} // namespace
