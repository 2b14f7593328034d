/*
 * Walks the shipped character tables and resolves the names in them against the built asset files
 * and skeletons. The fixture mounts the built content, empties the registry singleton and loads
 * the tables, so each test starts from rows that were just read. One helper collects the regions
 * of a piece's atlas and another the parts a skeleton has attachments for, and the test of the
 * pieces crosses the two. The last test fills the same registry again from the story bundle and
 * compares both states as JSON.
 */
#include "app/options.h"
#include "characters/content/content_tables.h"
#include "characters/content/json_fields.h"
#include "characters/content/object_info_manager.h"
#include "characters/content/saved_character_info.h"
#include "characters/view/skeletal_configuration.h"
#include "characters/view/skeletal_resources.h"
#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "platform/skeletal/skeleton_data_asset.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using testing::IsEmpty;

/// The game's own character content: a name that does not line up draws nothing, so every one is checked here.
class CharacterContent : public testing::Test {
protected:
  CharacterContent() {
    Engine::Resources::Mount({App::BuiltContentFolder()});
    // The registry outlives each test, so an empty one is assigned over it first; otherwise rows
    // left by an earlier test could hide one that fails to load.
    ObjectInfoManager::Instance() = {};
    registry.InitializeInfoModels().Get();
  }

  static std::string AssetKey(std::string_view name) {
    return NarrataUtils::JoinPath(SkeletalConfiguration::SkeletalCharacterAssetsDirectory(), name);
  }

  /// The regions of a piece's atlas.
  static std::set<std::string> RegionsOf(const QBPaperDollAtlasDescriptor& descriptor) {
    // The key carries no extension because the region list and the picture are looked up under the
    // same one, first as .plist and then as .png.
    const auto key = AssetKey(NarrataUtils::StringByDeletingPathExtension(descriptor.AtlasPlistFilename()));
    const auto file = Engine::Resources::Find(key, {".plist"});
    EXPECT_TRUE(file) << key;
    // EXPECT lets the function go on after a failure, so this return keeps the missing file from
    // being dereferenced. The empty set then also fails the caller's check that something is
    // drawn.
    if (!file) return {};
    EXPECT_TRUE(Engine::Resources::Find(key, {".png"})) << key;
    std::set<std::string> names;
    const auto atlas = Skeletal::Atlas::Parse(*Engine::Files::Read(*file), key, {});
    for (const auto& region : atlas->Regions())
      names.insert(region->name);
    return names;
  }

  /// The part names that the skeleton's default skin has attachments for.
  static std::set<std::string> PartsOf(const std::string& bodyType) {
    const SkeletalDataResource resource(Skeletal::SkeletonDataAsset::Load(AssetKey(bodyType)));
    EXPECT_TRUE(resource.SlotToAttachmentKeysMapping) << bodyType;
    std::set<std::string> parts;
    // A missing mapping has already failed the expectation above; the empty fallback makes the
    // loop run zero times instead of throwing. The loop keeps that temporary alive.
    for (const auto& [part, keys] :
         resource.SlotToAttachmentKeysMapping.value_or(decltype(resource.SlotToAttachmentKeysMapping)::value_type{}))
      parts.insert(part);
    EXPECT_THAT(*resource.TeethAttachmentKeys, testing::SizeIs(1)) << bodyType;
    return parts;
  }

  ObjectInfoManager& registry = ObjectInfoManager::Instance();
  // Members are constructed before the constructor's body runs, so the capture is already there
  // while the tables load, and a test can ask for the warnings of that load.
  Testing::LogCapture log;
};

TEST_F(CharacterContent, TheTablesLoadWholeAndEveryLookResolves) {
  EXPECT_TRUE(registry.infoLoaded);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), IsEmpty()) << "every column of every row class is there";
  EXPECT_EQ(registry.CharacterInfos.Size(), 3u);
  for (const char* outfit : {"Outfit2", "4f_dynamic"}) {
    EXPECT_TRUE(registry.OutfitInfosByName.Contains(outfit)) << outfit;
  }
  EXPECT_TRUE(registry.PropInfosByName.Contains("Flowers"));

  for (const auto& [identifier, character] : registry.CharacterInfos) {
    const SavedCharacterInfo look(*character, character->name);
    // The parts throw when they are not there.
    EXPECT_TRUE(look.BodyInfo() && look.FaceInfo() && look.FaceEyesInfo() && look.FaceMouthInfo() && look.NoseInfo() &&
                look.EyebrowsInfo() && look.HairInfo())
        << identifier;
    EXPECT_TRUE(look.BodyColorInfo() && look.HairColorInfo() && look.FaceEyesColorInfo() && look.FaceMouthColorInfo() &&
                look.EyebrowsColorInfo())
        << identifier;
    EXPECT_EQ(look.OutfitResource().size(), look.clothes.size()) << identifier;
  }
  // The returned resources are dropped: the call is made for the errors it may log, which the
  // check after the loop collects.
  for (const auto& [identifier, outfit] : registry.OutfitInfos) {
    outfit->ApparelResourcesFromClothingInfos();
  }
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(CharacterContent, EveryPartOfEveryPieceHasItsRegionAndItsSlot) {
  std::map<std::string, std::set<std::string>> partsOfBody;
  for (const auto& [identifier, body] : registry.BodyInfos) {
    partsOfBody[body->bodyType] = PartsOf(body->bodyType);
  }
  // The parts of all body types are pooled, because a piece's row is not matched to one skeleton
  // here; a part passes as soon as one skeleton has it.
  std::set<std::string> everyPart;
  for (const auto& [bodyType, parts] : partsOfBody)
    everyPart.insert(parts.begin(), parts.end());

  // Works in both directions. With regions {a, b} and resources naming a and c, drawn becomes {a}:
  // c is tolerated, since a piece may lack some parts, but b is reported as a region that no part
  // uses.
  const auto check = [&](const QBPaperDollResourceCollection& collection, const std::string& name) {
    const auto regions = RegionsOf(*collection.AtlasDescriptor);
    std::set<std::string> drawn;
    for (const auto& [part, resource] : collection.Resources) {
      EXPECT_TRUE(everyPart.contains(part)) << name << " draws " << part << ", which no skeleton has a slot for";
      if (regions.contains(resource->HdAttachmentName)) drawn.insert(resource->HdAttachmentName);
    }
    EXPECT_FALSE(drawn.empty()) << name << " draws nothing";
    for (const auto& region : regions) {
      EXPECT_TRUE(drawn.contains(region)) << name << "'s region " << region << " is no part of it";
    }
  };
  for (const auto& [identifier, body] : registry.BodyInfos) {
    check(*body->CreateBodyResourceWithColorInfo(nullptr), identifier);
  }
  const auto pieces = [&](const auto& table) {
    for (const auto& [identifier, piece] : table)
      check(*piece->CreateApparelResource(nullptr), identifier);
  };
  pieces(registry.ClothingInfos);
  pieces(registry.EyebrowsInfos);
  pieces(registry.FaceInfos);
  pieces(registry.FaceEyesInfos);
  pieces(registry.FaceMouthInfos);
  pieces(registry.HairInfos);
  pieces(registry.NoseInfos);
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(CharacterContent, EveryBehaviourIsAnAnimationOfEachBodyType) {
  for (const auto& [identifier, body] : registry.BodyInfos) {
    const auto data = Skeletal::SkeletonDataAsset::Load(AssetKey(body->bodyType))->GetSkeletonData();
    EXPECT_GE(data->FindSlotIndex("teeth"), 0);
    EXPECT_GE(data->FindSlotIndex("sclera"), 0);
    for (const auto& [behaviour, row] : registry.BehaviorInfos) {
      // For the body type 4fGeneric and the behaviour idle this gives a_4fGeneric_idle, which must
      // be both an animation in the skeleton's data and a row of the animation table.
      const std::string name = "a_" + body->bodyType + "_" + behaviour;
      const auto* animation = data->FindAnimation(name);
      EXPECT_TRUE(animation && animation->Duration() > 0) << name;
      EXPECT_TRUE(registry.AnimationInfos.Contains(name)) << name;
    }
  }
  for (const auto& [identifier, animation] : registry.AnimationInfos) {
    EXPECT_TRUE(Engine::Resources::Exists(AssetKey(animation->Filename()))) << identifier;
    EXPECT_TRUE(Engine::Resources::Exists(AssetKey(animation->SkeletonFilename()))) << identifier;
  }
}

TEST_F(CharacterContent, TheStoryBundleHoldsTheSameRowsAsTheTables) {
  // Every row of every table, as JSON.
  const auto everything = [&] {
    Engine::Json all = Engine::Json::object();
    // The fold visits the tables one after another and files each row under its table's name and
    // its identifier. A table's key is made by its first row, so the count of 20 below also fails
    // when a table comes out empty.
    std::apply(
        [&](const auto&... table) {
          ((std::ranges::for_each(registry.*table.rows,
                                  [&](const auto& entry) {
                                    JsonFields::WriteFields(*entry.second, all[std::string(table.name)][entry.first]);
                                  })),
           ...);
        },
        contentTables);
    return all;
  };
  // Taken before the registry is emptied, because registry refers to the singleton itself and
  // shows the bundle's rows afterwards.
  const Engine::Json fromTables = everything();
  EXPECT_EQ(fromTables.size(), 20u);
  const auto props = registry.PropInfosByName.Size();

  ObjectInfoManager::Instance() = {};
  registry.InitializeFromStoryBundle().Get();
  EXPECT_TRUE(registry.infoLoaded);
  EXPECT_EQ(everything(), fromTables);
  EXPECT_EQ(registry.PropInfosByName.Size(), props);
  EXPECT_EQ(registry.CharacterInfosByName.Size(), 3u);
}

} // namespace
