/*
 * Covers the lookups that tie skeletons to body parts and animations, plus the path and rectangle
 * helpers beside them. A data resource works its tables out from the skeleton when it is
 * constructed, so those tests build one and read the result. The animation manager instead gathers
 * its knowledge call by call, and its answers depend on which animation came first.
 */
#include "characters/content/object_info.h"
#include "characters/view/skeletal_configuration.h"
#include "characters/view/skeletal_resources.h"
#include "engine/core/errors.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

using Skeletal::SkinKey;
using testing::ElementsAre;

// Slot indices follow the order here: head 0, mouth 1, teeth 2, hat 3. They are the numbers in the
// expected keys.
constexpr std::string_view figure = R"({
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "head", "bone": "root" }, { "name": "mouth", "bone": "root" }, { "name": "teeth", "bone": "root" },
             { "name": "hat", "bone": "root" } ],
  "skins": [ { "name": "default", "attachments": {
    "head": { "a_head": {} },
    "mouth": { "b_head": {}, "smile": {} },
    "teeth": { "x_teeth": {}, "x_": {} }
  } } ]
})";

// The part comes from the attachment's name after the underscore, not from the slot that holds it.
// "b_head" sits in the mouth slot and is still listed under "head", with slot index 1 in its key.
TEST(SkeletalDataResource, MapsEachPartToTheAttachmentsNamedAfterIt) {
  const SkeletalDataResource resource(std::make_shared<Skeletal::SkeletonDataAsset>("f", std::string(figure)));
  ASSERT_TRUE(resource.SlotToAttachmentKeysMapping);
  EXPECT_THAT(resource.SlotToAttachmentKeysMapping->at("head"),
              ElementsAre(SkinKey{0, "a_head"}, SkinKey{1, "b_head"}));
  EXPECT_THAT(resource.SlotToAttachmentKeysMapping->at("teeth"), ElementsAre(SkinKey{2, "x_teeth"}));
  EXPECT_EQ(resource.SlotToAttachmentKeysMapping->size(), 2u) << "\"smile\" and \"x_\" name no part";
  // Teeth are gathered by slot instead, so "x_" counts here although it names no part.
  EXPECT_THAT(*resource.TeethAttachmentKeys, ElementsAre(SkinKey{2, "x_teeth"}, SkinKey{2, "x_"}));

  const SkeletalDataResource toothless(std::make_shared<Skeletal::SkeletonDataAsset>(
      "g", R"({"bones": [{"name": "root"}], "slots": [{"name": "head", "bone": "root"}],
               "skins": [{"name": "default", "attachments": {"head": {"a_head": {}}}}]})"));
  // A skin without teeth gives a list that exists and is empty, unlike the cases below, where
  // there is no list at all. Test the pointer before reading through it.
  EXPECT_THAT(*toothless.TeethAttachmentKeys, testing::IsEmpty());

  const SkeletalDataResource none(nullptr);
  EXPECT_FALSE(none.SlotToAttachmentKeysMapping);
  EXPECT_FALSE(none.TeethAttachmentKeys);
  const SkeletalDataResource skinless(std::make_shared<Skeletal::SkeletonDataAsset>("h", R"({"bones": []})"));
  EXPECT_FALSE(skinless.TeethAttachmentKeys);
}

TEST(NarrataSkeletalAnimationManager, NotesOneSkeletonForEachBodyTypeAndSide) {
  Testing::LogCapture log;
  NarrataSkeletalAnimationManager manager;
  AnimationInfo walk;
  walk.identifier = "a_walk";
  walk.skeletonFilename_36053 = "skel_f";
  // Copied from walk so that the identifier and skeleton are all that differ.
  AnimationInfo other = walk;
  other.identifier = "a_run";
  other.skeletonFilename_36053 = "skel_other";
  AnimationInfo rear = walk;
  rear.identifier = "a_walk_rear";
  rear.skeletonFilename_36053 = "skel_f_rear";

  manager.CheckOrSetSkeletonForBodyType("4fGeneric", walk);
  // The first skeleton noted for a key stays. This second one is reported and dropped, while the
  // rear animation has a key of its own and causes no warning.
  manager.CheckOrSetSkeletonForBodyType("4fGeneric", other);
  manager.CheckOrSetSkeletonForBodyType("4fGeneric", rear);
  EXPECT_EQ(manager.SkeletonFilenameForBodyType("4fGeneric", false), "skel_f");
  EXPECT_EQ(manager.SkeletonFilenameForBodyType("4fGeneric", true), "skel_f_rear");
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning),
              ElementsAre("Animation a_run is for a different skeleton skel_other than existing skeleton skel_f for "
                          "bodyType 4fGeneric_front"));

  // An empty body type is logged and answered with nothing, but a body type that was never noted
  // throws.
  EXPECT_EQ(manager.SkeletonFilenameForBodyType("", false), std::nullopt);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Attempting to get skeleton path for nil bodyType."));
  EXPECT_THROW(manager.SkeletonFilenameForBodyType("4mGeneric", false), Engine::ArgumentError);
}

TEST(NarrataUtils, PathsAndRectangles) {
  // The cut is made at the dot even though a slash follows it, so a dot in a folder name loses the
  // rest of the path.
  EXPECT_EQ(NarrataUtils::StringByDeletingPathExtension("a.b/c"), "a");
  EXPECT_EQ(NarrataUtils::StringByDeletingPathExtension("x_hd.png"), "x_hd");
  EXPECT_EQ(NarrataUtils::StringByDeletingPathExtension("plain"), "plain");
  EXPECT_EQ(NarrataUtils::JoinPath("A/B", "x_hd.png"), "A/B/x_hd.png");
  EXPECT_EQ(NarrataUtils::JoinPath("A/B/", "x_hd.png"), "A/B/x_hd.png");
  EXPECT_EQ(NarrataUtils::JoinPath("", "x_hd.png"), "x_hd.png");
  // A negative width runs leftwards from the origin: 10 - 4 = 6 becomes the left edge and the
  // width turns to 4. The height is positive and stays as it is.
  EXPECT_EQ(NarrataUtils::NormalizeBoundingBox({{10, 10}, {-4, 6}}), (Engine::Rect{{6, 10}, {4, 6}}));
  EXPECT_EQ(NarrataSkeletalAnimationManager::KeyForBodyType("4fGeneric", true), "4fGeneric_rear");
}

} // namespace
