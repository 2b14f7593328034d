/*
 * Exercises a paper doll view on small skeletons written as JSON, without any art. A body
 * collection, an atlas and a skeleton go into a view; the tests then place regions, pose the
 * skeleton and read slots, skins and rectangles back. Order matters in the first test, where
 * regions are placed before the skin is worn, and hidden parts are removed before flat feet are
 * attached. The log is captured throughout, because a missing rectangle is reported there as well
 * as in the returned value.
 */
#include "characters/view/skeletal_paper_doll_view.h"
#include "engine/core/format.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// A body whose drawn part hides the left foot, with flat feet to put in its place, and a hand found only as "Rear".
constexpr std::string_view skeletonJson = R"({
  "bones": [ { "name": "root" } ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "x_body" },
    { "name": "footL", "bone": "root", "attachment": "x_footL" },
    { "name": "footR", "bone": "root", "attachment": "x_footR" },
    { "name": "footFlatL", "bone": "root" },
    { "name": "footFlatR", "bone": "root" },
    { "name": "handRear", "bone": "root", "attachment": "x_handRear" }
  ],
  "skins": [ { "name": "default", "attachments": {
    "body": { "x_body": { "width": 10, "height": 10 } },
    "footL": { "x_footL": { "width": 4, "height": 4 } },
    "footR": { "x_footR": { "width": 4, "height": 4 } },
    "footFlatL": { "x_footFlatL": { "width": 1, "height": 2 } },
    "footFlatR": { "x_footFlatR": { "width": 4, "height": 2 } },
    "handRear": { "x_handRear": { "width": 3, "height": 3 } }
  } } ]
})";

// The right foot's region is a single pixel, so it is not placed; the left flat foot's, 1 x 2, is.
constexpr std::string_view atlasText = "page x_hd.png 64 64\n"
                                       "region x_body_hd 0 0 10 10\n"
                                       "region x_footL_hd 10 0 4 4\n"
                                       "region x_footR_hd 20 0 1 1\n"
                                       "region x_footFlatL_hd 30 0 1 2\n"
                                       "region x_footFlatR_hd 40 0 4 2\n"
                                       "region x_handRear_hd 50 0 3 3\n";

// Every test gets a fresh view on the standard skeleton. Tests that need other slots or meshes
// make a second view with MakeView and leave this one alone.
class PaperDollView : public testing::Test {
protected:
  PaperDollView() { Engine::Scenes::Create("Doll"); }
  ~PaperDollView() override { Engine::Loop::Reset(); }

  // The part names are the plain ones, so "hand" is listed here although the skeleton has just a
  // "handRear" slot. That gap is what the slot lookup has to bridge.
  static std::shared_ptr<QBPaperDollBodyPartResourceCollection> Body() {
    PartResources parts;
    for (const char* name : {"body", "footL", "footR", "footFlatL", "footFlatR", "hand"}) {
      // The list names the parts that a drawn part disconnects. With "footL" on the body alone, it
      // is the one name that can turn up in DisconnectedBodyParts.
      const std::vector<std::string> hides =
          std::string_view(name) == "body" ? std::vector<std::string>{"footL"} : std::vector<std::string>{};
      parts.emplace_back(
          name, QbPaperDollBodyQbPaperDollPartResource::Create(name, std::string("x_") + name + ".png", false, hides));
    }
    return QBPaperDollBodyPartResourceCollection::Create(std::move(parts), nullptr, nullptr);
  }

  // Each call wraps the JSON in a data resource of its own but passes the same body, so views made
  // here differ in their skeleton and not in their parts.
  SkeletalPaperDollView& MakeView(std::string_view json) {
    return SkeletalPaperDollView::NewSkeletalPaperDollViewObject(
        std::make_shared<SkeletalDataResource>(
            std::make_shared<const Skeletal::SkeletonDataAsset>("doll", std::string(json))),
        body, "4fGeneric");
  }

  Testing::LogCapture log;
  // Members are initialised in the order of declaration, and MakeView reads body. Moving view
  // above body would hand it a shared pointer that is not yet constructed.
  std::shared_ptr<QBPaperDollBodyPartResourceCollection> body = Body();
  SkeletalPaperDollView& view = MakeView(skeletonJson);
  // Regions in the atlas text end in "_hd" and attachments do not: "x_body_hd" has to supply the
  // picture for the attachment "x_body".
  SkeletalAtlasResource atlas{Skeletal::Atlas::Parse(atlasText, "x_hd", {}), true, "x_hd"};
};

TEST_F(PaperDollView, DrawnPartsHideWhatTheyDisconnectAndFlatFeetTakeTheirPlace) {
  view.SetRendererRegionsForResource(body, atlas, nullptr);
  const auto attachment = [&](const char* slot, const char* name) {
    // A skin is looked up by slot index and attachment name together, so the slot's name is turned
    // into its index first.
    return view.CustomSkin()->Get(view.GetSkeleton().FindSlotIndex(slot), name);
  };
  EXPECT_TRUE(attachment("body", "x_body")->region);
  EXPECT_FALSE(attachment("footR", "x_footR")->region) << "a 1 x 1 region is not placed";
  EXPECT_TRUE(attachment("footFlatL", "x_footFlatL")->region) << "a 1 x 2 one is";
  // Index 0 is the "body" slot, the first in the JSON. The default skin belongs to the skeleton
  // data, and a region written there would reach whatever else uses that data.
  EXPECT_FALSE(view.DataResource()->SkeletonDataAsset->GetSkeletonData()->DefaultSkin()->Get(0, "x_body")->region)
      << "regions go into the view's own copy of the skin";

  Skeletal::Skeleton& skeleton = view.GetSkeleton();
  // The custom skin goes on before the slots are reset, so that the setup pose is taken with the
  // skin that holds the regions. The flat foot slots name no attachment in the JSON and therefore
  // start empty.
  skeleton.SetSkin(view.CustomSkin());
  skeleton.SetSlotsToSetupPose();
  EXPECT_FALSE(skeleton.FindSlot("footFlatL")->GetAttachment());
  // The body is drawn and lists "footL", so this step records that name and empties its slot.
  // Before it runs, nothing has been disconnected.
  view.RemoveAlternateBodyParts();
  EXPECT_THAT(view.DisconnectedBodyParts, ElementsAre("footL"));
  EXPECT_FALSE(skeleton.FindSlot("footL")->GetAttachment());
  // An assertion that stops the test, since the attachments checked below are put in place only if
  // flat feet are called for.
  ASSERT_TRUE(view.NeedAttachFlatFeet());
  view.AttachFlatFeetIfNecessary();
  EXPECT_TRUE(skeleton.FindSlot("footFlatL")->GetAttachment());
  EXPECT_TRUE(skeleton.FindSlot("footFlatR")->GetAttachment());

  // No slot is called "hand", so the lookup falls back to the name with "Rear" added. A part with
  // neither slot gives null, which callers have to expect.
  EXPECT_EQ(view.SlotForBodyPart("hand"), skeleton.FindSlot("handRear"));
  EXPECT_EQ(view.SlotForBodyPart("wing"), nullptr);
}

TEST_F(PaperDollView, OutfitsWaitForTheFirstBuildAndFlippingIsNoToggle) {
  // This view has been made but given no regions yet. Neither changing nor modifying the outfit
  // may leave clothes behind at this stage.
  view.ChangeOutfit({}, std::nullopt);
  view.ModifyOutfit(std::nullopt, std::nullopt, std::vector<std::string>{"x"});
  EXPECT_TRUE(view.ClothesResource().empty());

  view.SetFlipX(true);
  // The repeated call is the point: a toggle would be back at a positive x scale after two calls,
  // while a setter stays negative.
  view.SetFlipX(true);
  EXPECT_LT(view.GetObject().LocalScale().x, 0);
  view.SetFlipX(false);
  EXPECT_GT(view.GetObject().LocalScale().x, 0);
}

// Either foot is enough: footRearL alone, then footL alone, give true. With no attachment on
// either the answer is false, and the last case shows that a skeleton lacking the footL slot
// altogether is handled too.
TEST_F(PaperDollView, EitherFootWithASetupAttachmentCallsForFlatFeet) {
  for (
      const auto& [slots, expected] : std::vector<std::pair<std::string, bool>>{
          {R"({ "name": "footL", "bone": "root" }, { "name": "footRearL", "bone": "root", "attachment": "x_footRearL" })",
           true},
          {R"({ "name": "footL", "bone": "root", "attachment": "x_footL" }, { "name": "footRearL", "bone": "root" })",
           true},
          {R"({ "name": "footL", "bone": "root" }, { "name": "footRearL", "bone": "root" })", false},
          {R"({ "name": "footRearL", "bone": "root" })", false}}) {
    // The skin holds x_footRearL and no x_footL, yet the second case expects true. The attachment
    // named in the slot decides, not whether the skin can supply it.
    const std::string json = R"({ "bones": [ { "name": "root" } ], "slots": [ )" + slots + R"( ],
      "skins": [ { "name": "default", "attachments": { "footRearL": { "x_footRearL": { "width": 4 } } } } ] })";
    EXPECT_EQ(MakeView(json).NeedAttachFlatFeet(), expected) << slots;
  }
}

TEST_F(PaperDollView, AMeshOfAnySizeHasItsWholeBoxAndAnEmptyOneNone) {
  // 600 corners, more than any fixed buffer of 1000 values holds; the last lies farthest out.
  std::string vertices, uvs;
  for (int i = 0; i < 600; ++i) {
    // Corners 0 to 598 stay within x 0..9 and y 0..6, and corner 599 lies at (90, 70). A box that
    // missed the end of the list would come out as 9 x 6 instead of 90 x 70.
    vertices += Engine::Format("{0}{1}, {2}", i ? ", " : "", i == 599 ? 90 : i % 10, i == 599 ? 70 : i % 7);
    // One pair for each corner keeps both lists at 1200 numbers. The values themselves do not
    // matter to the box.
    uvs += std::string(i ? ", " : "") + "0, 0";
  }
  const std::string json = R"({ "bones": [ { "name": "root" } ],
    "slots": [ { "name": "cape", "bone": "root", "attachment": "x_cape" },
               { "name": "veil", "bone": "root", "attachment": "x_veil" } ],
    "skins": [ { "name": "default", "attachments": {
      "cape": { "x_cape": { "type": "mesh", "vertices": [ )" +
                           vertices + R"( ], "uvs": [ )" + uvs + R"( ],
                            "triangles": [ 0, 1, 2 ] } },
      "veil": { "x_veil": { "type": "mesh", "vertices": [], "uvs": [], "triangles": [] } } } } ] })";
  SkeletalPaperDollView& meshes = MakeView(json);

  // "cape" is not among the parts of the body collection, so the rectangle has to come from the
  // skeleton's slot and its mesh.
  const Engine::Rect cape = meshes.RectForBodyPart("cape");
  EXPECT_EQ(cape.min, Engine::Vec2(0, 0));
  EXPECT_EQ(cape.size, Engine::Vec2(90, 70));
  // Taken between the two parts, so that an error from the cape cannot be mistaken for the veil's.
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());

  // With no corners there is nothing to measure. The caller gets a zero rectangle at the origin
  // rather than an exception, and the log names the part.
  const Engine::Rect veil = meshes.RectForBodyPart("veil");
  EXPECT_EQ(veil.min, Engine::Vec2(0));
  EXPECT_EQ(veil.size, Engine::Vec2(0));
  EXPECT_THAT(log.TakeErrors(), ElementsAre("ERROR - Unable to properly find rect for body part veil"));
}

} // namespace
