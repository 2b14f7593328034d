/*
 * Covers the store of saved looks, the resource collections built from a look, and the loading of
 * skeletons. Values written through the state manager are read back through it, and collections
 * are changed in place while the test compares three things: what is drawn, what the look holds
 * and what the store has kept. Only the test without a state manager builds a whole figure. The
 * state manager, the resource manager and the registry are reached through shared instances, so a
 * test that needs a certain starting point sets it first.
 */
#include "characters/view/character_body_resources.h"
#include "characters/view/resource_manager.h"
#include "figure_fixture.h"

namespace {

using testing::ElementsAre;
using Testing::FigureTest;

TEST_F(FigureTest, LooksMappingsAndSpotsGoThroughTheStore) {
  EXPECT_FALSE(states->getStateForCharacter("Mara"));
  // The look is a separate object made from the table's row, so changing its hair leaves the row
  // as it was; the store learns of the change with the update call.
  SavedCharacterInfo look(*ObjectInfoManager::Instance().CharacterInfosByName.Find("Mara"), "Mara");
  look.hair = "hair_bun";
  states->UpdateCharacterState("Mara", look);
  EXPECT_EQ(states->getStateForCharacter("Mara"), look);
  EXPECT_FALSE(states->getStateForCharacter("Ned"));

  EXPECT_EQ(states->getCharacterIDforStoryScriptActorID("ELLIOT"), std::nullopt) << "none, not an empty text";
  states->UpdateActorMapping("ELLIOT", "Ned");
  EXPECT_EQ(states->getCharacterIDforStoryScriptActorID("ELLIOT"), "Ned");
  EXPECT_EQ(states->getCharacterIDforStoryScriptActorID("YOU"), std::nullopt);

  EXPECT_EQ(states->GetApparelForSpot("bench"), std::nullopt);
  states->UpdateApparelSpot("bench", "prop_flowers");
  EXPECT_EQ(states->GetApparelForSpot("bench"), "prop_flowers");
}

TEST_F(FigureTest, TheCollectionsOfALookTakeTheirColoursAndKeepTheLookInStep) {
  const auto& registry = ObjectInfoManager::Instance();
  CharacterBodyResources resources(SavedCharacterInfo(*registry.CharacterInfosByName.Find("Ned"), "Ned"));
  EXPECT_TRUE(states->getStateForCharacter("Ned")) << "building the collections saves the look";
  // Compared below as a pointer, so face and nose must hold the very colour object of the body and
  // not just an equal one.
  const auto body = resources.BodyViewResource()->Color;
  EXPECT_EQ(body->identifier, "skin_tan");
  EXPECT_EQ(resources.FaceViewResource()->Color, body);
  EXPECT_EQ(resources.NoseViewResource()->Color, body);
  EXPECT_EQ(resources.FaceEyesViewResource()->Color->identifier, "eye_timber");
  EXPECT_EQ(resources.FaceMouthViewResource()->Color->identifier, "lip_apricot");
  EXPECT_EQ(resources.HairViewResource()->Color->identifier, "hair_ink");
  EXPECT_EQ(resources.ApparelSet().size(), 9u) << "three pieces and six features";
  EXPECT_EQ(resources.AllAtlasImageFileNames().front(), "body_m_hd.png");

  auto flowers = registry.PropInfosByName.Find("Flowers")->CreateApparelResource(nullptr);
  // Three pieces less the jacket plus the flowers leave three drawn but two saved. The call after
  // it passes no identifiers to remove, and the drawn count stays at three.
  resources.ModifyOutift({flowers}, std::vector<std::string>{"top_jacket"});
  EXPECT_EQ(resources.OutfitViewResources().back(), flowers);
  EXPECT_THAT(states->getStateForCharacter("Ned")->clothes,
              ElementsAre(ClothingItem("bottom_trousers", "cl_timber"), ClothingItem("shoes_boot", "cl_timber")))
      << "the prop is drawn but not saved";
  resources.ModifyOutift({}, std::nullopt);
  EXPECT_EQ(resources.OutfitViewResources().size(), 3u) << "no list of identifiers removes nothing";

  // The false keeps the change out of the store: the look in memory moves on to hair_bob while the
  // saved one still says hair_crop. The collection was made without a colour, which the look
  // records as white_artificial.
  resources.SetHairViewResource(registry.HairInfos.Find("hair_bob")->CreateApparelResource(nullptr), false);
  EXPECT_EQ(resources.Look().hair, "hair_bob");
  EXPECT_EQ(resources.Look().hairColor, "white_artificial");
  EXPECT_EQ(states->getStateForCharacter("Ned")->hair, "hair_crop") << "not persisted";

  const QBPaperDollResourceCollection copy(*resources.HairViewResource());
  EXPECT_EQ(copy.AtlasDescriptor, resources.HairViewResource()->AtlasDescriptor);
  EXPECT_EQ(copy.Resources.size(), 2u);
  EXPECT_FALSE(copy.Color) << "a copy takes no colour";

  auto nameless = registry.ClothingInfos.Find("top_tee")->CreateApparelResource(nullptr);
  // Without a descriptor there is no atlas name to check, so the check must return false and log
  // one error that names the apparel type, rather than follow the null pointer.
  nameless->AtlasDescriptor = nullptr;
  EXPECT_FALSE(CharacterBodyResources::CheckIfApparelAtlasFilenameIsValid(*nameless));
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("Atlas filename is invalid for apparel type: s4Top")));
}

TEST_F(FigureTest, WithoutTheStateManagerLooksAreBuiltButNotKept) {
  // The fixture's own pointer still holds the manager, so the test can look into it afterwards and
  // see that the build wrote nothing there.
  AppInterface::Instance().CharacterStateManager = nullptr;
  auto& mara = Build("Mara");
  EXPECT_TRUE(mara.GetActor());
  EXPECT_FALSE(states->getStateForCharacter("Mara"));
}

} // namespace

namespace {

TEST_F(FigureTest, EachBodyTypesSkeletonLoadsOnceAndOnlyTheTwoBodyTypesHaveOne) {
  ResourceManager& resources = ResourceManager::Instance();
  // Loaded skeletons are kept from one test to the next, so the kept one is dropped to make the
  // first request below a real load. The second must then return the same object.
  resources.female = nullptr;
  const auto first = Await(resources.GetSkeletonDataAsset("4fGeneric"));
  ASSERT_TRUE(first);
  EXPECT_EQ(Await(resources.GetSkeletonDataAsset("4fGeneric")), first);
  // The name is matched by case: 4FGeneric differs from 4fGeneric in one letter and yields null.
  EXPECT_EQ(Await(resources.GetSkeletonDataAsset("4FGeneric")), nullptr);
  EXPECT_EQ(ResourceManager::AssetAddressForSkeletalAssetFile("x_hd.png"), "Characters/Assets/x_hd.png");

  const auto idle = ObjectInfoManager::Instance().AnimationInfos.Find("a_4fGeneric_idle");
  EXPECT_TRUE(Await(SkeletalCharacterViewController::AnimationAndSkeletonFilesExistFor(idle)));
  // A copy is altered because the row found above is shared with the registry, and a wrong
  // skeleton name there would reach later users of that row.
  auto lost = std::make_shared<AnimationInfo>(*idle);
  lost->skeletonFilename_36053 = "4xGeneric";
  EXPECT_FALSE(Await(SkeletalCharacterViewController::AnimationAndSkeletonFilesExistFor(lost)));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre("Missing skeleton file for 4xGeneric"));
}

} // namespace
