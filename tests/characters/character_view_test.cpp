/*
 * Builds figures through their controller and checks them from outside: the colours of rendered
 * points, the names of the atlases in use, the look that was saved and the number of assets still
 * loaded. Most tests build a character, await a change of outfit, prop or feature, and then
 * compare what is drawn with what is stored, since the two may differ on purpose. Destroyed
 * objects and dropped loads are settled by running frames, so the counts are read after a frame or
 * polled. A few tests call static helpers directly, without a figure.
 */
#include "characters/avatars/character_information.h"
#include "characters/view/example_skeletal_setup_manager.h"
#include "figure_fixture.h"

#include <cstdlib>

// GoogleTest finds this by argument-dependent lookup in the namespace of ClothingItem, so it has
// to stay outside the unnamed namespace below; inside it, failures would print raw bytes.
void PrintTo(const ClothingItem& item, std::ostream* out) {
  *out << item.ClothingID << " in " << item.ClothingColorID;
}

namespace {

using testing::ElementsAre;
using Testing::FigureTest;
using testing::HasSubstr;
using testing::IsEmpty;

/// Whether "#RRGGBB" is within a few steps of the expected colour in every channel.
MATCHER_P(Near, expected, "") {
  // Channel i starts at character 1 + 2 * i, after the hash sign. For #174E56 the pairs are 17, 4E
  // and 56, which read as hexadecimal give 23, 78 and 86.
  const auto channel = [](const std::string& colour, int i) {
    return std::stoi(colour.substr(1 + 2 * i, 2), nullptr, 16);
  };
  // The limit is inclusive: a channel that is off by 6 still matches and one off by 7 does not.
  // That leaves room for rounding and blending in the rendered picture.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(channel(arg, i) - channel(expected, i)) > 6) return false;
  }
  return true;
}

TEST_F(FigureTest, AFigureShowsSkinPupilsEyeWhitesAndTeethInTheirColoursAlsoAfterASwap) {
  auto& mara = Build("Mara");
  ASSERT_TRUE(mara.GetActor());
  EXPECT_THAT(Names(mara._atlasAssets),
              ElementsAre("body_f_hd", "face_soft_hd", "eyes_round_hd", "mouth_smile_hd", "nose_button_hd",
                          "hair_bob_hd", "brows_arch_hd", "top_blouse_hd", "bottom_skirt_hd", "shoes_sneaker_hd"));
  ASSERT_TRUE(mara._pupilAsset && mara._teethAsset);
  EXPECT_NE(mara._pupilAsset, mara._atlasAssets[2]) << "the eyes are loaded a second time, for the pupils";

  // Used twice: the point itself lies on the pupil, and the one 10 units to its right on the eye
  // white. Together they show that the two parts of one eye are coloured separately.
  const Engine::Vec3 pupil = CentreOf(mara, "pupilL");
  EXPECT_EQ(ColourAt(CentreOf(mara, "head")), "#FFC183") << "the complex skin colour's base, through the tint shader";
  EXPECT_THAT(ColourAt(pupil), Near("#174E56")) << "the pupil's dark grey in the eye colour";
  EXPECT_THAT(ColourAt(pupil + Engine::Vec3(10, 0, 0)), Near("#F2F7FF"))
      << "the eye white keeps its own colour, though the eyes' atlas is tinted with the skin";

  auto& ned = Build("Ned");
  // Moved far to the side so that the two figures do not overlap where colours are read.
  ned.GetObject().SetLocalPosition({4000, 0, 0});
  EXPECT_THAT(ColourAt(CentreOf(ned, "teeth")), Near("#FFFDF6")) << "white teeth, not in the lip colour";

  // New eyes in another colour, and a grin whose teeth the old mouth's atlas lacks.
  const auto& registry = ObjectInfoManager::Instance();
  // A swap has to replace the atlas in the list and also the separate pupil or teeth asset. If the
  // old one stayed behind, the new eyes or mouth would be drawn from a picture that lacks their
  // regions.
  Await(mara.changeEyes({registry.FaceEyesInfos.Find("eyes_almond"), registry.FaceEyesColorInfos.Find("eye_leaf")}));
  Await(mara.changeMouth({registry.FaceMouthInfos.Find("mouth_grin"), nullptr}));
  EXPECT_THAT(ColourAt(CentreOf(mara, "pupilL")), Near("#28501C")) << "the new pupils in the new eye colour";
  EXPECT_THAT(ColourAt(CentreOf(mara, "pupilL") + Engine::Vec3(10, 0, 0)), Near("#F2F7FF"));
  EXPECT_THAT(ColourAt(CentreOf(mara, "teeth")), Near("#FFFDF6")) << "the new mouth's teeth, white";
  EXPECT_THAT(Names(mara._atlasAssets), testing::Contains("eyes_almond_hd"));
  EXPECT_THAT(Names(mara._atlasAssets), testing::Not(testing::Contains("eyes_round_hd")));
  EXPECT_EQ(mara._pupilAsset->name, "eyes_almond_hd");
  EXPECT_EQ(mara._teethAsset->name, "mouth_grin_hd");
  const auto saved = states->getStateForCharacter("Mara");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->eyes, "eyes_almond");
  EXPECT_EQ(saved->eyesColor, "eye_leaf");
  EXPECT_EQ(saved->mouthColor, "white_artificial") << "a mouth given no colour is white";
}

TEST_F(FigureTest, EveryLoadIsHandedBackWhenTheFigureGoesAlsoInTheMiddleOfItsLoads) {
  // The skeletons are kept for the run; everything else goes back.
  Build("Mara");
  Build("Ned");
  // Ends the first scene and waits for its assets to go. Mara and Ned have different body types,
  // so two skeletons remain, and 2 is the base that the later counts must come back to.
  Engine::Loop::Reset();
  Engine::Scenes::Create("Again");
  ASSERT_TRUE(PumpUntil([] { return Engine::Addressed::LoadedAssetCount() == 2; }));

  auto& built = Build("Mara");
  EXPECT_GT(Engine::Addressed::LoadedAssetCount(), 2u);
  Await(built.ChangeOutfit("Outfit2"));
  Await(built.AddProp("Flowers"));
  Engine::Destroy(&built.GetObject());
  // The count is read after a frame, so that the destruction has taken effect and the figure has
  // given back its assets.
  Frame();
  EXPECT_EQ(Engine::Addressed::LoadedAssetCount(), 2u);

  auto& leaving = MakeController("Ivy");
  const auto build = leaving.Initialize("Ivy");
  EXPECT_FALSE(build.IsDone());
  // Destroyed while its loads are still under way. The task must end as cancelled instead of
  // staying open, and loads that finish later have nobody left to release them, so the count shows
  // whether they were given back all the same.
  Engine::Destroy(&leaving.GetObject());
  Frame();
  EXPECT_TRUE(PumpUntil([&] { return build.IsDone(); }));
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(build.Failure()));
  EXPECT_EQ(Engine::Addressed::LoadedAssetCount(), 2u) << "the loads that ended after it went were handed back";
}

TEST_F(FigureTest, AnOutfitsPreloadedPicturesAndTextsStayLoadedAfterTheFigureThatWoreItGoes) {
  // A figure is built and destroyed first so that its skeleton is already loaded; otherwise that
  // load would be counted among the six of the preload.
  Engine::Destroy(&Build("Mara").GetObject());
  Frame();
  const size_t skeletons = Engine::Addressed::LoadedAssetCount();
  Await(ObjectInfoManager::Instance().OutfitInfos.Find("outfit_mara2")->PreloadAssets());
  EXPECT_EQ(Engine::Addressed::LoadedAssetCount(), skeletons + 6) << "a picture and a text for each of three pieces";

  // The figure wears the same outfit that was preloaded. Its going may give back only its own hold
  // on those assets, not the one that the preload took.
  auto& mara = Build("Mara");
  Await(mara.ChangeOutfit("Outfit2"));
  Engine::Destroy(&mara.GetObject());
  Frame();
  EXPECT_EQ(Engine::Addressed::LoadedAssetCount(), skeletons + 6) << "what the preload keeps outlives the figure";
}

TEST_F(FigureTest, ARepeatedInitializeLetsGoOfTheFirstFigure) {
  auto& mara = Build("Mara");
  // Counted before the prop is added, so the equal count at the end proves that the first figure's
  // flowers were released along with the rest of it.
  const size_t loaded = Engine::Addressed::LoadedAssetCount();
  Await(mara.AddProp("Flowers"));
  // This reference does not keep the view alive: it turns false once the view is destroyed, which
  // is how the test sees it go.
  const Engine::Ref<SkeletalPaperDollView> first = mara.skeletalActor;
  Await(mara.Initialize("Mara"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains(HasSubstr("Already Inited")));
  Frame();
  EXPECT_FALSE(first) << "the first view went";
  EXPECT_TRUE(mara.GetActor());
  EXPECT_EQ(mara.GetObject().Children().size(), 1u);
  EXPECT_EQ(Engine::Addressed::LoadedAssetCount(), loaded);
  EXPECT_FALSE(mara.PropID()) << "the new figure carries nothing";
  // Adding the same prop is skipped while it counts as carried, so a prop identifier left over
  // from the first figure would make this call do nothing.
  Await(mara.AddProp("Flowers"));
  EXPECT_THAT(Names(mara._atlasAssets), testing::Contains("prop_flowers_hd"));
}

TEST_F(FigureTest, AFigureInASceneFindsItsCharacterFromItsInformationOnceTheTablesAreThere) {
  states->UpdateActorMapping("HARBOURMASTER", "Ned");
  ObjectInfoManager::Instance().infoLoaded = false;

  const Engine::Ref<Engine::Object> mapped = Engine::CreateObject("Mapped");
  // Kept inactive while the components are added and filled in, so that they do not start with
  // half of their values. Activating both objects further down sets them off.
  mapped->SetActive(false);
  auto& information = mapped->AddComponent<CharacterInformation>();
  information.characterID = "Mara";
  // Both identifiers are set and point to different characters. The mapping from HARBOURMASTER to
  // Ned has to win over the plain character identifier, Mara.
  information.storyScriptActorID = "HARBOURMASTER";
  auto& byActor = mapped->AddComponent<SkeletalCharacterViewController>();
  // An empty name is not the same as an unset one: the empty name is filled in from the
  // information component, while the unset one on the second object stays unset and no figure is
  // built.
  byActor.Name = "";
  const Engine::Ref<Engine::Object> unnamed = Engine::CreateObject("Unnamed");
  unnamed->SetActive(false);
  unnamed->AddComponent<CharacterInformation>().characterID = "Ivy";
  auto& unset = unnamed->AddComponent<SkeletalCharacterViewController>();
  mapped->SetActive(true);
  unnamed->SetActive(true);

  Frame();
  EXPECT_FALSE(byActor.GetActor()) << "it waits for the tables";
  ObjectInfoManager::Instance().infoLoaded = true;
  EXPECT_TRUE(PumpUntil([&] {
    Frame();
    return byActor.GetActor() != nullptr;
  }));
  EXPECT_EQ(byActor.Name, "Ned") << "the story actor's character";
  EXPECT_EQ(byActor.BodyType, "4mGeneric");
  EXPECT_FALSE(unset.Name) << "an unset name looks for nothing";
  EXPECT_FALSE(unset.GetActor());
}

TEST_F(FigureTest, WithoutAFigureBehavioursAreOnlyNotedAndTheOtherCallsDoNothing) {
  auto& nobody = Build("Nobody");
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("Missing character info for Nobody")));
  EXPECT_FALSE(nobody.GetActor());

  // Five calls in a row on a controller without a view. None may follow the null pointer, and all
  // of them together leave a single warning.
  nobody.Behave("idle", true);
  nobody.QueueBehavior("idle");
  nobody.AnimateToFrame("idle", false, 0.5f);
  nobody.RedressCharacter();
  nobody.BehaveAsync("idle", true);
  // The asynchronous call still leaves a task behind, already cancelled, so that code awaiting the
  // behaviour does not hang.
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(nobody.BehaveTask().Failure()));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre("Animation for behaviorID idledoes not exist"));
  Await(nobody.ChangeOutfit("Outfit2"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(HasSubstr("ChangeOutfit()")));
  Await(nobody.UpdateOutfit());
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(FigureTest, BehavioursPlayTheBodyTypesAnimationsAndPoseAtAFraction) {
  auto& ned = Build("Ned");
  ned.Behave("idle", true);
  EXPECT_EQ(ned.currentAnimationId, "a_4mGeneric_idle");
  const Skeletal::TrackEntry* playing = ned.GetActor()->GetAnimationState().Current();
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->animation->Name(), "a_4mGeneric_idle");
  EXPECT_TRUE(playing->loop);

  // A behaviour that does not loop comes to an end, so its task can be awaited and yields true.
  // The unknown one after it fails at once as cancelled.
  ned.BehaveAsync("run_athletic_neutral_loop", false);
  EXPECT_TRUE(Await(ned.BehaveTask()));
  ned.BehaveAsync("moonwalk", false);
  EXPECT_TRUE(Engine::ErrorAs<Engine::Cancelled>(ned.BehaveTask().Failure()));
  log.Take(Engine::Log::Level::Warning);

  // Halfway through the dance, the skeleton stands as the animation has it then.
  const auto data = ned.GetActor()->SkeletonDataAssetOf()->GetSkeletonData();
  const Skeletal::Animation* dance = data->FindAnimation("a_4mGeneric_sing_dance_energetic_loop");
  ASSERT_TRUE(dance);
  // A second skeleton made from the same data is posed by hand at half the duration. Sharing the
  // data gives both the same bones in the same order, so they can be compared by index.
  Skeletal::Skeleton expected(data);
  dance->Apply(expected, dance->Duration() * 0.5f, false);
  ned.AnimateToFrame("sing_dance_energetic_loop", false, 0.5f);
  for (size_t i = 0; i < expected.Bones().size(); ++i) {
    EXPECT_FLOAT_EQ(ned.GetActor()->GetSkeleton().Bones()[i].rotation, expected.Bones()[i].rotation) << i;
  }
  // No track may be left playing, or the next update would move the figure out of the pose.
  EXPECT_FALSE(ned.GetActor()->GetAnimationState().Current());
  ned.AnimateToFrame("moonwalk", false, 0.5f);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("animation not found - moonwalk"));

  // Called twice because one call could not tell setting from flipping: a toggle would have the
  // scale back at a positive x here.
  ned.ChangeLookDirection(true);
  ned.ChangeLookDirection(true);
  EXPECT_LT(ned.GetActor()->GetObject().LocalScale().x, 0) << "looking left is not a toggle";
  // A negative x scale reverses the winding of the triangles, which makes a mirrored figure vanish
  // wherever back faces are culled.
  EXPECT_THAT(ColourAt(CentreOf(ned, "head")), Near("#E3B27A")) << "a mirrored figure is still drawn";
  ned.ChangeLookDirection(false);
  EXPECT_GT(ned.GetActor()->GetObject().LocalScale().x, 0);
}

TEST_F(FigureTest, OutfitsAndPropsChangeWhatIsDrawnAndWhatIsKept) {
  const auto& registry = ObjectInfoManager::Instance();
  auto& mara = Build("Mara");
  Await(mara.ChangeOutfit("outfit_mara2")); // An identifier, not a display name.
  EXPECT_THAT(Names(mara._atlasAssets), testing::IsSupersetOf({"top_tee_hd", "bottom_trousers_hd", "shoes_boot_hd"}));
  EXPECT_THAT(Names(mara._atlasAssets), testing::Not(testing::Contains("top_blouse_hd")));
  const auto clothes = [&] { return states->getStateForCharacter("Mara")->clothes; };
  EXPECT_THAT(clothes(), ElementsAre(ClothingItem("top_tee", "cl_sun"), ClothingItem("bottom_trousers", "cl_cobalt"),
                                     ClothingItem("shoes_boot", "cl_timber")));

  Await(mara.AddProp("Flowers"));
  EXPECT_EQ(mara.PropID(), "prop_flowers");
  // The size is noted with the flowers in hand. Adding them again and asking for an unknown prop
  // must both leave it unchanged.
  const size_t withProp = mara._atlasAssets.size();
  Await(mara.AddProp("Flowers"));
  Await(mara.AddProp("Umbrella")); // No such prop.
  EXPECT_EQ(mara._atlasAssets.size(), withProp);
  EXPECT_EQ(clothes().size(), 3u) << "a carried prop is never saved";

  // A new outfit takes the prop off, so that it can be carried again.
  Await(mara.ChangeOutfit("4f_dynamic"));
  EXPECT_FALSE(mara.PropID());
  Await(mara.AddProp("Flowers"));
  EXPECT_THAT(Names(mara._atlasAssets), testing::Contains("prop_flowers_hd"));
  Await(mara.RemoveProp());
  // The second removal finds nothing in hand and has to pass quietly.
  Await(mara.RemoveProp());
  EXPECT_THAT(Names(mara._atlasAssets), testing::Not(testing::Contains("prop_flowers_hd")));

  // Pieces taken off and put on; a full build afterwards keeps what is still worn.
  Await(mara.modifyOutfit(std::vector{ClothingItem("top_tee", "cl_coral")}, std::vector<std::string>{"top_jacket"}));
  EXPECT_THAT(clothes(),
              ElementsAre(ClothingItem("bottom_shorts", "cl_leaf"), ClothingItem("shoes_sneaker", "white_artificial"),
                          ClothingItem("top_tee", "cl_coral")));
  mara.RedressCharacter();
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
  // A piece that only the figure wears goes with the next full build, and the pieces of the look stay drawn.
  Await(mara.ModifyOutfit(ApparelCollections{registry.PropInfosByName.Find("Flowers")->CreateApparelResource(nullptr)},
                          std::nullopt));
  EXPECT_THAT(Names(mara._atlasAssets), testing::Contains("prop_flowers_hd"));
  mara.RedressCharacter();
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
  EXPECT_THAT(Names(mara._atlasAssets), testing::Not(testing::Contains("prop_flowers_hd")));
  EXPECT_THAT(Names(mara._atlasAssets), testing::IsSupersetOf({"top_tee_hd", "bottom_shorts_hd", "shoes_sneaker_hd"}));
  EXPECT_THAT(ColourAt(CentreOf(mara, "topTorso")), Near("#E9524B")) << "the tee in coral, drawn after the redress";

  const auto failed = mara.modifyOutfit(std::vector{ClothingItem("cape", "")}, std::nullopt);
  EXPECT_TRUE(PumpUntil([&] { return failed.IsDone(); }));
  // The inner block checks the message and throws again, so that EXPECT_THROW can still check the
  // type; without the second throw it would report that nothing was thrown.
  EXPECT_THROW(
      try { failed.Get(); } catch (const Engine::InvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Outfit modification failed");
        throw;
      },
      Engine::InvalidOperation);

  Await(mara.ChangeOutfit("Outfit9"));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Missing outfit info for Outfit9"));

  // Puts back the clothes of Mara's own table row, whatever was worn or saved in between: the same
  // blouse, skirt and sneakers as in a first build.
  Await(mara.RestoreDefaults());
  EXPECT_THAT(clothes(), ElementsAre(ClothingItem("top_blouse", "cl_sea"), ClothingItem("bottom_skirt", "cl_cream"),
                                     ClothingItem("shoes_sneaker", "cl_coral")));
}

TEST_F(FigureTest, AHairSwapThatIsNotPersistedChangesOnlyTheFigure) {
  auto& ivy = Build("Ivy");
  const auto& registry = ObjectInfoManager::Instance();
  // The false keeps the swap out of the store. The null colour leaves hair_coral in place, whereas
  // a mouth swapped without a colour turns white.
  Await(ivy.changeHair({registry.HairInfos.Find("hair_bun"), nullptr}, false));
  EXPECT_EQ(ivy.characterBodyResources->Look().hair, "hair_bun");
  EXPECT_EQ(ivy.characterBodyResources->Look().hairColor, "hair_coral") << "no colour keeps the hair's";
  EXPECT_EQ(states->getStateForCharacter("Ivy")->hair, "hair_curls");
  EXPECT_THAT(Names(ivy._atlasAssets), testing::Contains("hair_bun_hd"));
}

TEST_F(FigureTest, ASwapToNoCollectionLeavesTheFigureAsItIs) {
  auto& ned = Build("Ned");
  SkeletalPaperDollView& view = *ned.GetActor();
  const auto names = Names(ned._atlasAssets);
  // The braced list compiles only while all six methods have the same signature. Each is given
  // null and must return a task that is already done and has not failed, with no frame run in
  // between.
  for (const auto& swap :
       {&SkeletalPaperDollView::changeEyes, &SkeletalPaperDollView::changeMouth, &SkeletalPaperDollView::changeBrows,
        &SkeletalPaperDollView::changeFace, &SkeletalPaperDollView::changeHair, &SkeletalPaperDollView::changeNose}) {
    const auto task = (view.*swap)(nullptr);
    EXPECT_TRUE(task.IsDone() && !task.Failure());
  }
  EXPECT_EQ(Names(ned._atlasAssets), names);
  EXPECT_THAT(ColourAt(CentreOf(ned, "head")), Near("#E3B27A"));
}

TEST_F(FigureTest, AnAtlasIsFoundByItsOwnNameBeforeOneThatContainsIt) {
  // The order matters: tanktop_hd contains top_hd and stands first, so a plain search for a part
  // of the name would return the wrong atlas. The whole name is tried first, and a part such as
  // tank is accepted after that.
  const AtlasAssets assets = {Skeletal::AtlasAsset::Create("tanktop_hd", "", {}),
                              Skeletal::AtlasAsset::Create("top_hd", "", {})};
  EXPECT_EQ(SkeletalPaperDollView::FindAtlasAssetWithName("top_hd", assets), assets[1]);
  EXPECT_EQ(SkeletalPaperDollView::FindAtlasAssetWithName("tank", assets), assets[0]);
  EXPECT_EQ(SkeletalPaperDollView::FindAtlasAssetWithName("vest_hd", assets), nullptr);
}

TEST_F(FigureTest, BodyPartRectanglesAndTheirFailures) {
  auto& mara = Build("Mara");
  SkeletalPaperDollView& view = *mara.GetActor();
  const Engine::Rect face = view.FaceRect();
  EXPECT_FALSE(face.IsEmpty());
  EXPECT_EQ(face.min, view.RectForBodyPart("head").min);
  EXPECT_EQ(face.size, view.RectForBodyPart("head").size);

  // Both failures give a rectangle of size zero and one error each, so a caller can go on with the
  // result.
  for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
           {"", "Attempting to find rect for nil body part."}, {"tail", "No slot for tail"}}) {
    const Engine::Rect rect = view.RectForBodyPart(name);
    EXPECT_EQ(rect.size, Engine::Vec2(0)) << name;
    EXPECT_THAT(log.TakeErrors(), ElementsAre(message));
  }
  // A slot that exists but holds no attachment is an ordinary state, so it is noted at the info
  // level and not as an error, with the same empty rectangle.
  view.GetSkeleton().FindSlot("propR")->SetAttachment(nullptr);
  EXPECT_EQ(view.RectForBodyPart("propR").size, Engine::Vec2(0));
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), testing::Contains("No attachment for slot with name propR"));
}

TEST(PaperDollHelpers, SkinEntryNamesBoxesAndSlotNames) {
  Testing::LogCapture log;
  // Trailing digits are read as a decimal number, so 07 gives 7, and a side letter without digits
  // gives 0. The two -1 cases are the ones that log, in the order of this list.
  for (const auto& [name, index] : std::vector<std::pair<std::string, int>>{
           {"hand12", 12}, {"hand07", 7}, {"handL", 0}, {"footR", 0}, {"ab", -1}, {"hand1x", -1}}) {
    EXPECT_EQ(SkeletalPaperDollViewHelpers::IndexFromSkinEntryName(name), index) << name;
  }
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre("Not a valid entry name.", "Assumption incorrect for the index for attachmentName hand1x"));
  // With a single key the index is 0 whatever the name ends in; with two keys the number in the
  // name counts, so x_03 gives 3.
  EXPECT_EQ(SkeletalPaperDollViewHelpers::GetIndexFor("x_03", {"a"}), 0);
  EXPECT_EQ(SkeletalPaperDollViewHelpers::GetIndexFor("x_03", {"a", "b"}), 3);
  EXPECT_EQ(SkeletalPaperDollViewHelpers::InferredSlotNameFromSlot("hair2back"), "hair");
  EXPECT_EQ(SkeletalPaperDollViewHelpers::InferredSlotNameFromSlot("hair"), "hair");

  // The count is in floats, not in points: 6 covers (1, 5), (-2, 7) and (4, 6). They span -2 to 4
  // and 5 to 7, hence the size 6 by 2, and the pair of 99s beyond the count must not widen the
  // box.
  const Engine::Rect box =
      SkeletalPaperDollViewHelpers::FindBoundingBoxForVerticesAndCount({1, 5, -2, 7, 4, 6, 99, 99}, 6);
  EXPECT_EQ(box.min, Engine::Vec2(-2, 5));
  EXPECT_EQ(box.size, Engine::Vec2(6, 2));
}

TEST_F(FigureTest, TheExampleShowsTheCharactersThatItCanAndSwitchesTheFirstOnesOutfit) {
  std::vector<Engine::Ref<SkeletalCharacterViewController>> controllers;
  for (const char* name : {"Mara", "Nobody", "Ivy"}) {
    const Engine::Ref<Engine::Object> object = Engine::CreateObject(name);
    // Left inactive so that the example itself brings the figures to life; the first one is
    // expected to be active once loading has finished.
    object->SetActive(false);
    controllers.emplace_back(&object->AddComponent<SkeletalCharacterViewController>());
    controllers.back()->Name = name;
  }
  auto& example = Engine::CreateObject("Example")->AddComponent<ExampleSkeletalSetupManager>();
  example.character1 = controllers[0];
  // The character in the middle has no table row. It costs one error, and the example must still
  // finish loading and start the other two.
  example.character2 = controllers[1];
  example.character3 = controllers[2];
  EXPECT_TRUE(PumpUntil([&] {
    Frame();
    return example.IsLoaded();
  }));
  EXPECT_EQ(controllers[0]->currentAnimationId, "a_4fGeneric_sing_dance_energetic_loop");
  EXPECT_EQ(controllers[2]->currentAnimationId, "a_4fGeneric_cry_sob_sad_loop");
  EXPECT_FALSE(controllers[1]->GetActor());
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Missing character info for Nobody"));
  EXPECT_TRUE(controllers[0]->GetObject().IsActiveInHierarchy());

  example.ChangeOutfit2();
  // The switch hands back no task here, so the test runs the loop until the saved look starts with
  // the jacket.
  EXPECT_TRUE(
      PumpUntil([&] { return states->getStateForCharacter("Mara")->clothes.front().ClothingID == "top_jacket"; }));
  Frame();
  EXPECT_EQ(controllers[0]->GetObject().Children().size(), 1u) << "shown, then never built twice";

  // The next run, over the same store file, dresses her as she was left.
  store->Dispose();
  store = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
  AppInterface::Instance().DataManager = store;
  AppInterface::Instance().CharacterStateManager = states = std::make_shared<CharacterStateManager>(store);
  auto& again = Build("Mara");
  EXPECT_THAT(Names(again._atlasAssets), testing::IsSupersetOf({"top_jacket_hd", "bottom_shorts_hd"}));
}

} // namespace
