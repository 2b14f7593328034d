/*
 * Checks the character registry from loading its tables to building drawable resource collections
 * and saved looks from their rows. Three aliases of one fixture group the tests: Registry covers
 * loading from CSV files or a story bundle, Rows covers what table rows build, and Looks covers
 * SavedCharacterInfo, which holds identifiers and resolves them through the registry. Two plain
 * tests, for colour texts and for animations, work without loaded tables. Expected problems are
 * compared by their logged or thrown text, so rewording a message in the loader means changing it
 * here too.
 */
#include "characters/content/csv_file.h"
#include "characters/content/saved_character_info.h"
#include "content_fixture.h"
#include "engine/core/errors.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Keeps the table's iteration order, so a comparison with ElementsAre checks the order of the rows
// as well as their identifiers.
template <class T>
std::vector<std::string> Keys(const InfoTable<T>& table) {
  std::vector<std::string> keys;
  for (const auto& [key, row] : table)
    keys.push_back(key);
  return keys;
}

// Joins each part's name and file, as in "torso=vest_t_torso.png", so that one comparison covers
// names, files and order.
std::vector<std::string> PartNames(const QBPaperDollResourceCollection& collection) {
  std::vector<std::string> names;
  for (const auto& [name, part] : collection.Resources)
    names.push_back(name + "=" + part->ResourceFilename);
  return names;
}

// Turns the outcome of a task into text, so that a test can compare a failure without catching it
// and a mismatch prints the real message.
std::string FailureOf(const Engine::AnyTask& task) {
  return task.Failure() ? Engine::ErrorMessage(task.Failure()) : "no failure";
}

using Registry = ContentFixture;

TEST_F(Registry, LoadsEveryTableWithItsIndexesByName) {
  Mount();
  registry.InitializeInfoModels().Get();

  EXPECT_TRUE(registry.infoLoaded);
  EXPECT_THAT(Keys(registry.BodyPartInfos), ElementsAre("bp_head", "bp_hair", "bp_torso", "bp_armL", "bp_prop"));
  EXPECT_THAT(Keys(registry.CharacterInfos), ElementsAre("c_mara", "c_mara2", "c_ned"));
  EXPECT_EQ(registry.CharacterInfosByName.Find("Mara")->identifier, "c_mara2") << "the later row wins";
  EXPECT_EQ(registry.OutfitInfosByName.Find("Day")->identifier, "o_day");
  // Two rows with the type s4Prop share the name Umbrella, and the parasol's type differs in
  // letter case, so three rows leave one entry.
  EXPECT_THAT(Keys(registry.PropInfosByName), ElementsAre("Umbrella")) << "\"S4Prop\" is no prop";
  EXPECT_EQ(registry.PropInfosByName.Find("Umbrella")->identifier, "umbrella2");
  // The last column of the blue row. 1.5 has an exact binary form, so comparing floats for
  // equality holds.
  EXPECT_EQ(registry.ClothingColorInfos.Find("blue")->shadowColorGamma, 1.5f);
  EXPECT_EQ(registry.HairInfos.Find("hair1")->imageFormat, "imageFormat3");
  EXPECT_EQ(ObjectInfoManager::AssetAddress("Hair"), "Characters/CSVs/Hair");

  // Contains, used below, lets the load log other warnings beside these two.
  const auto warnings = log.Take(Engine::Log::Level::Warning);
  EXPECT_THAT(warnings, testing::Contains("Character.csv already contains key Mara. Overwriting with latest."));
  EXPECT_THAT(warnings, testing::Contains("Clothing.csv already contains the prop Umbrella. Overwriting with latest."));

  // A completed load is not repeated.
  registry.loadTime = -1;
  // A single line has no row of column types, so a second load that read the files again would
  // fail on this table. The mark of -1 in loadTime has to survive as well.
  tables["Behavior"] = "broken";
  Mount();
  EXPECT_TRUE(registry.InitializeInfoModels().IsDone());
  EXPECT_EQ(registry.loadTime, -1);
}

TEST_F(Registry, AMissingTableStopsTheLoadWhereItIs) {
  // Erased before the first Mount, so no file for it ever reaches the folder.
  tables.erase("Face");
  Mount();
  const auto load = registry.InitializeInfoModels();

  EXPECT_EQ(FailureOf(load), "The CSV table Characters/CSVs/Face is missing");
  EXPECT_FALSE(registry.infoLoaded);
  // A failed load is not rolled back: EyebrowsColor, which comes before Face, keeps its row while
  // FaceEyes, which comes after, is empty. Rows can therefore be present while infoLoaded is
  // false, and the flag alone tells whether the load is complete.
  EXPECT_EQ(registry.EyebrowsColorInfos.Size(), 1u) << "the tables before it are filled";
  EXPECT_TRUE(registry.FaceEyesInfos.Empty());

  tables["Face"] = std::string(apparelColumns) + "face1,,face,Face,face1,,,,\n";
  Mount();
  registry.InitializeInfoModels().Get();
  EXPECT_TRUE(registry.infoLoaded) << "a later call loads everything again";
}

TEST_F(Registry, AMalformedTableGivesItsRowAndColumn) {
  // Rows and columns in the messages count from 0. The names are row 0 and the types row 1, so the
  // first data line is row 2, and isComplexColor, the fourth column, is column 3.
  const struct {
    std::string table, text, says;
  } cases[] = {
      {"BodyColor", std::string(colorColumns) + "skin1,Warm,#E3B27A,yes,,,,0,0,0,0,0,0\n",
       "CSV Characters/CSVs/BodyColor row :2 column 3 name isComplexColor type bool value yes couldn't be parsed!"},
      {"Behavior", "identifier,loops\nstring,int\nidle,1\nidle,2\n", "Behavior has two rows with the identifier idle"},
      {"Behavior", "identifier,loops\nstring,int\n,1\n", "Behavior has a row without an identifier"},
      {"Outfit", "identifier,displayName\nstring,string\no_day,\n", "Outfit row o_day has no name to be found by"},
  };
  for (const auto& [table, text, says] : cases) {
    // Starts each case from an empty registry, since a failed load keeps the tables it had already
    // filled.
    ObjectInfoManager::Instance() = {};
    // Keeps the good text, which goes back at the end of the round, so that each case breaks one
    // table only.
    auto original = std::exchange(tables[table], text);
    Mount();
    EXPECT_EQ(FailureOf(registry.InitializeInfoModels()), says) << table;
    tables[table] = original;
  }
}

TEST_F(Registry, TheStoryBundleFillsTheSameTables) {
  Mount();
  Engine::Json models = Engine::Json::object();
  // Gives 19 tables an empty array. Clothing is left out because it follows below under a
  // lower-case key, which has to match as well.
  for (const char* table : {"Animation", "ApparelType", "Behavior", "Body", "BodyColor", "BodyPart", "Character",
                            "ClothingColor", "Eyebrows", "EyebrowsColor", "Face", "FaceEyes", "FaceEyesColor",
                            "FaceMouth", "FaceMouthColor", "Hair", "HairColor", "Nose", "Outfit"}) {
    models[table] = Engine::Json::array();
  }
  // NAME has to fill the field name, and the member unknown, which has no field, has to be passed
  // over without a failure.
  models["Character"].push_back({{"identifier", "c_kit"}, {"NAME", "Kit"}, {"outfit", "o_day"}, {"unknown", 3}});
  models["Outfit"].push_back({{"identifier", "o_day"}, {"displayName", "Day"}});
  models["Behavior"].push_back({{"identifier", "idle"}, {"loops", 2}});
  // The hat counts as a prop by its apparelType text alone, since the ApparelType table of this
  // bundle is empty.
  models["clothing"] =
      Engine::Json::array({{{"identifier", "hat"}, {"apparelType", "s4Prop"}, {"apparelName", "Hat"}}});
  folder.Write("story_bundle.json", Engine::WriteJson({{"infomodels", models}}));
  Mount();

  registry.InitializeFromStoryBundle().Get();
  EXPECT_TRUE(registry.infoLoaded);
  EXPECT_EQ(registry.CharacterInfosByName.Find("Kit")->outfit, "o_day") << "members match in any letter case";
  EXPECT_EQ(registry.BehaviorInfos.Find("idle")->Loops(), 2);
  EXPECT_EQ(registry.PropInfosByName.Find("Hat")->identifier, "hat");

  // Clears the rows and the flag of the first bundle. The second one also spells its outer key
  // with a capital, so letter case is ignored there too.
  ObjectInfoManager::Instance() = {};
  models["Behavior"][0]["loops"] = "two";
  folder.Write("story_bundle.json", Engine::WriteJson({{"Infomodels", models}}));
  Mount();
  EXPECT_THAT(FailureOf(registry.InitializeFromStoryBundle()),
              HasSubstr("The story bundle's Behavior, row 0: the member loops does not hold a string"));
}

TEST_F(Registry, AMissingStoryBundleIsLoggedAndLeavesTheRegistryEmpty) {
  Mount();
  // Unlike a missing CSV table, a missing bundle does not fail the task. The logged error and the
  // unset infoLoaded are what tell a caller that nothing was loaded.
  EXPECT_EQ(FailureOf(registry.InitializeFromStoryBundle()), "no failure");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Story bundle load failedThere is no text at the address story_bundle"));
  EXPECT_FALSE(registry.infoLoaded);
  EXPECT_TRUE(registry.CharacterInfos.Empty());
}

TEST_F(Registry, ATableLoadsByItsAddress) {
  Mount();
  // The address leaves out the .csv extension of the file on disk. The one row counted below
  // excludes the two header lines.
  const auto hair = CsvFile::LoadCsvFile("Characters/CSVs/Hair").Get();
  EXPECT_EQ(hair->Path(), "Characters/CSVs/Hair");
  EXPECT_EQ(hair->FileName(), "Hair");
  EXPECT_EQ(hair->Rows().size(), 1u);
  // Loading a table directly reports the missing text itself, whereas the registry's load words it
  // as a missing CSV table.
  EXPECT_EQ(FailureOf(CsvFile::LoadCsvFile("Characters/CSVs/Wigs")),
            "There is no text at the address Characters/CSVs/Wigs");
}

using Rows = ContentFixture;

TEST_F(Rows, APieceIsCutIntoThePartsOfItsApparelType) {
  Load();
  // The vest has only a trimmedAssetName, so that becomes the base name. Its type top lists
  // bp_torso and bp_armL, and in their schemes the xx gives way to the base: xx_torso.png becomes
  // vest_t_torso.png. The null colour becomes a white row.
  const auto vest = registry.ClothingInfos.Find("vest")->CreateApparelResource(nullptr);
  EXPECT_THAT(PartNames(*vest), ElementsAre("torso=vest_t_torso.png", "armL=vest_t_armL.png"));
  EXPECT_EQ(vest->ResourceWithName("torso")->AttachmentName, "vest_t_torso");
  EXPECT_EQ(vest->ResourceWithName("torso")->HdAttachmentName, "vest_t_torso_hd");
  EXPECT_EQ(vest->AtlasDescriptor->AtlasFilename(), "vest_t_hd.png") << "only the atlas carries \"_hd\"";
  EXPECT_EQ(vest->AtlasDescriptor->AtlasPlistFilename(), "vest_t_hd.plist");
  EXPECT_EQ(vest->Identifier(), "vest");
  EXPECT_EQ(vest->ApparelType, "s4Top");
  EXPECT_EQ(vest->ZOrder(), 3);
  EXPECT_TRUE(vest->ConsideredApparel());
  EXPECT_EQ(vest->MaxMipMappingLevel, 1);
  EXPECT_EQ(vest->Color->identifier, ColorInfo::WhiteColorIdentifier);

  const auto shirt = registry.ClothingInfos.Find("shirt");
  EXPECT_EQ(shirt->AtlasFormat(), QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_mask);
  EXPECT_THAT(shirt->SupportedColors(), ElementsAre("red", "blue"));
  // The archive name comes from the asset name, shirt_a, and not from the identifier.
  EXPECT_THAT(shirt->RequiredFiles(), ElementsAre("shirt_a_hd.zip"));
  EXPECT_EQ(shirt->CreateApparelResource(registry.ClothingColorInfos.Find("red"))->Color->identifier, "red");

  const auto nameless = registry.ClothingInfos.Find("nameless")->CreateApparelResource(nullptr);
  EXPECT_THAT(PartNames(*nameless), IsEmpty());
  // The row has no asset name in any column, so the base is empty and only the suffix remains.
  EXPECT_EQ(nameless->AtlasDescriptor->AtlasFilename(), "_hd.png");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Missing body part ")) << "an empty list names one empty part";

  // An unknown body part is logged and left out while the rest of the piece is built. An unknown
  // apparel type, such as the cape of the lost row, throws instead, as nothing says which parts to
  // build.
  EXPECT_THAT(PartNames(*registry.ClothingInfos.Find("odd")->CreateApparelResource(nullptr)),
              ElementsAre("hair=odd_hair.png"));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Missing body part bp_tail"));
  EXPECT_THROW(registry.ClothingInfos.Find("lost")->CreateApparelResource(nullptr), Engine::ArgumentError);
}

TEST_F(Rows, ABodyUsesEveryBodyPartInTableOrder) {
  Load();
  // A body does not go through an apparel type: each of the five BodyPart rows gives one part.
  const auto body = registry.BodyInfos.Find("body_f")->CreateBodyResourceWithColorInfo(nullptr);
  EXPECT_THAT(PartNames(*body), ElementsAre("head=body_f_head.png", "hair=body_f_hair.png", "torso=body_f_torso.png",
                                            "armL=body_f_armL.png", "prop=body_f_prop.png"));
  // The parts of a body have a derived type with extra data. The cast to a reference throws if a
  // part is of another type, which fails the test.
  const auto& arm = dynamic_cast<const QbPaperDollBodyQbPaperDollPartResource&>(*body->ResourceWithName("armL"));
  EXPECT_TRUE(arm.RequiresApparel());
  EXPECT_THAT(arm.BodyPartsDisconnect(), ElementsAre("handL", "footL"));
  // An empty bodyPartsDisconnect gives no names at all, unlike the empty bodyParts of an apparel
  // type, which gives one empty name and an error.
  EXPECT_THAT(dynamic_cast<const QbPaperDollBodyQbPaperDollPartResource&>(*body->ResourceWithName("head"))
                  .BodyPartsDisconnect(),
              IsEmpty());
  EXPECT_EQ(body->Color->identifier, ColorInfo::WhiteColorIdentifier);
  // The format does not follow the row's imageFormat3, which AtlasFormatForString reads as
  // RGB_color.
  EXPECT_EQ(body->AtlasDescriptor->AtlasFormat(), QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_Blend_mask);
}

TEST_F(Rows, AnOutfitPairsItsPiecesWithTheirColours) {
  Load();
  const auto day = registry.OutfitInfos.Find("o_day");
  // Pieces and colours pair up by position. The single colour blue goes to the shirt, and the vest
  // at index 1 gets an empty identifier.
  EXPECT_THAT(day->clothes(), ElementsAre(ClothingItem("shirt", "blue"), ClothingItem("vest", "")))
      << "a short colour list gives white";

  // The colours "pink||" split into pink and two empty texts for shirt, cloak and vest. Pink is
  // unknown, so the shirt turns white with an error; the cloak has no row and is dropped with an
  // error; the vest's empty colour is white without one. That leaves two pieces and two errors.
  const auto odd = registry.OutfitInfos.Find("o_odd")->ApparelResourcesFromClothingInfos();
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0]->Identifier(), "shirt");
  EXPECT_EQ(odd[0]->Color->identifier, ColorInfo::WhiteColorIdentifier);
  EXPECT_EQ(odd[1]->Identifier(), "vest");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Missing clothing color info pink in outfit o_odd. Setting default color.",
                                            "Missing clothing info cloak in outfit o_odd."));
}

TEST(ColorInfo, ColoursReadAsTheHtmlColourTextsThatTheyAre) {
  // Short forms double each digit, so #F008 reads as FF, 00, 00 and alpha 88. Names match in any
  // letter case. A missing #, a wrong count of digits or a digit that is not hexadecimal gives
  // white instead of an error.
  const struct {
    std::string_view text;
    Engine::Color color;
  } cases[] = {
      {"#FF0000", Engine::Colors::red},        {"#f00", Engine::Colors::red},      {"#F008", {1, 0, 0, 0x88 / 255.0f}},
      {"#FF000080", {1, 0, 0, 0x80 / 255.0f}}, {"Red", Engine::Colors::red},       {"FF0000", Engine::Colors::white},
      {"#FF000", Engine::Colors::white},       {"#GG0000", Engine::Colors::white}, {"", Engine::Colors::white},
  };
  for (const auto& [text, color] : cases) {
    EXPECT_EQ(ColorInfo::ColorFromString(text), color) << text;
  }

  const auto white = ColorInfo::White();
  // Since white rows differ by address, code that asks whether a colour is white has to compare
  // the identifier, as the tests above do.
  EXPECT_NE(white, ColorInfo::White()) << "a new row each time";
  EXPECT_EQ(white->ColorCode(), Engine::Colors::white);
  // The text lacks the #, a form for which ColorFromString falls back to white, as with FF0000
  // above.
  EXPECT_EQ(white->colorValue, "FFFFFF");
  EXPECT_FALSE(white->UseExtendedColors());

  ColorInfo levels;
  levels.shadowColorMin = 300;
  levels.shadowColorGamma = 1.5f;
  levels.shadowColorMax = 240;
  // 300 is 256 + 44, and only the 44 fits into a byte. 240 fits and stays as it is.
  EXPECT_EQ(levels.ShadowLevels().minColor, 44) << "the low 8 bits";
  EXPECT_EQ(levels.ShadowLevels().maxColor, 240);
  EXPECT_EQ(levels.ShadowLevels().gamma, 1.5f);
}

TEST(AnimationInfo, ARearAnimationEndsWithRear) {
  AnimationInfo info;
  info.identifier = "a_walk_rear";
  info.filename_36053 = "walk";
  info.skeletonFilename_36053 = "skel";
  // The ending of the identifier decides; the file name, walk, has no such ending. Further down,
  // _rear in the middle of the identifier does not count.
  EXPECT_TRUE(info.IsRearAnimation());
  EXPECT_THAT(info.RequiredFiles(), ElementsAre("walk.json", "skel.json"));
  info.identifier = "a_rear_walk";
  EXPECT_FALSE(info.IsRearAnimation());
  EXPECT_THROW(BehaviorInfo().RequiredFiles(), Engine::InvalidOperation);
  // The tables write imageFormat3 with a capital F, so the lower-case text checks that letter case
  // is ignored.
  EXPECT_EQ(QBPaperDollResourceCollection::AtlasFormatForString("imageformat3"),
            QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_RGB_color);
}

using Looks = ContentFixture;

TEST_F(Looks, ADefaultLookTakesTheCharactersPartsAndOutfit) {
  Load();
  const SavedCharacterInfo look(*registry.CharacterInfos.Find("c_mara"), "Mara");
  EXPECT_EQ(look.characterName, "Mara");
  EXPECT_EQ(look.characterID, "c_mara");
  // Neither skin2 nor skin3 is a row of BodyColor, so a look can hold colour identifiers that lead
  // nowhere.
  EXPECT_EQ(look.faceColor, "skin3") << "kept, though face and nose take the body colour";
  EXPECT_EQ(look.noseColor, "skin2");
  EXPECT_THAT(look.clothes, ElementsAre(ClothingItem("shirt", "blue"), ClothingItem("vest", "")));

  EXPECT_EQ(look.BodyInfo()->bodyType, "4fGeneric");
  EXPECT_EQ(look.HairInfo()->identifier, "hair1");
  EXPECT_EQ(look.FaceEyesColorInfo()->identifier, "ec1");
  EXPECT_EQ(look.BodyColorInfo()->identifier, "skin1");

  try {
    // The outfit, unlike those colours, has to exist when the look is made, because its pieces
    // fill the look's clothes.
    SavedCharacterInfo(*registry.CharacterInfos.Find("c_ned"), "Ned");
    // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "Missing OutfitInfo o_gone in ObjectInfoManager");
  }
}

TEST_F(Looks, AccessorsNameWhatTheyCannotFind) {
  Load();
  SavedCharacterInfo look(*registry.CharacterInfos.Find("c_mara"), "Mara");
  // An empty identifier and an unknown one fail with different texts, which tells a part that was
  // never set from one whose row is missing.
  look.hair = "";
  try {
    look.HairInfo();
    FAIL();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "HairInfo is null for character");
  }
  look.hair = "mohawk";
  try {
    look.HairInfo();
    FAIL();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "Missing HairInfo mohawk in ObjectInfoManager");
  }

  // For a body colour these two texts are valid and give a null row, so a caller has to check the
  // pointer before using it. An unknown colour such as green still throws.
  for (const char* white : {"", "white_artificial"}) {
    look.bodyColor = white;
    EXPECT_EQ(look.BodyColorInfo(), nullptr) << white;
  }
  look.bodyColor = "green";
  EXPECT_THROW(look.BodyColorInfo(), Engine::ArgumentError);
}

TEST_F(Looks, TheOutfitsCollectionsSkipWhatIsMissing) {
  Load();
  SavedCharacterInfo look(*registry.CharacterInfos.Find("c_mara"), "Mara");
  // The clothes become shirt in blue, cloak in red and vest in mauve. The cloak sits in the middle
  // to show that skipping it leaves the vest with its own colour entry.
  look.clothes.insert(look.clothes.begin() + 1, ClothingItem("cloak", "red"));
  look.clothes.back().ClothingColorID = "mauve";

  const auto pieces = look.OutfitResource();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->Identifier(), "shirt");
  EXPECT_EQ(pieces[0]->Color->identifier, "blue");
  // An outfit row logs an error for an unknown colour, but a look does not; the only error taken
  // below is the cloak's.
  EXPECT_EQ(pieces[1]->Color->identifier, ColorInfo::WhiteColorIdentifier) << "an unknown colour is white, quietly";
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Missing clothing info cloak"));
}

TEST_F(Looks, ALookReadsBackFromItsJsonForm) {
  Load();
  const SavedCharacterInfo look(*registry.CharacterInfos.Find("c_mara"), "Mara");
  const Engine::Json json = look.ToJson();
  EXPECT_EQ(json["hairColor"], "hc1");
  EXPECT_EQ(json["clothes"][0]["ClothingID"], "shirt");
  // Goes through written text and back, not just through the Json object, so that values lost in
  // writing or parsing would show.
  EXPECT_EQ(SavedCharacterInfo::FromJson(Engine::ParseJson(Engine::WriteJson(json))), look);

  // Members that are absent or null leave their fields empty, while a member of the wrong kind,
  // such as a number for clothes, throws.
  const auto sparse = SavedCharacterInfo::FromJson({{"characterName", "Kit"}, {"hair", nullptr}});
  EXPECT_EQ(sparse.characterName, "Kit");
  EXPECT_EQ(sparse.hair, "");
  EXPECT_THAT(sparse.clothes, IsEmpty());
  EXPECT_THROW(SavedCharacterInfo::FromJson({{"clothes", 3}}), Engine::FormatError);
}

} // namespace
