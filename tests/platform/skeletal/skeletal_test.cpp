/*
 * Checks the skeletal runtime from its text inputs to drawn vertices, using one small skeleton and
 * one small atlas held as strings. The fixture parses both again for each test. Tests then pose a
 * Skeleton by hand, through an Animation, through an AnimationState or through a scene component,
 * and compare the outcome with numbers worked out from the two strings, so changing a number in
 * either string shifts expectations in several tests. Parsed attachments start without an atlas
 * region, so a test that draws gives them one, on a copied skin because the parsed skeleton is
 * shared.
 */
#include "engine/core/errors.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_animation.h"
#include "platform/skeletal/skeleton_drawing.h"

#include <gmock/gmock.h>

namespace {

using namespace Skeletal;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;
using testing::Pointwise;

// A hip at (0, 100), and an arm bone turned a quarter counter-clockwise, 10 to the right of it.
constexpr std::string_view skeletonJson = R"({
  "bones": [
    { "name": "root" },
    { "name": "hip", "parent": "root", "y": 100 },
    { "name": "arm", "parent": "hip", "x": 10, "rotation": 90 }
  ],
  "slots": [
    { "name": "body", "bone": "hip", "attachment": "x_body" },
    { "name": "hand", "bone": "arm", "color": "#FF000080", "attachment": "x_handL" },
    { "name": "footFlatL", "bone": "hip" }
  ],
  "skins": [ { "name": "default", "attachments": {
    "body": { "x_body": { "width": 20, "height": 40 } },
    "hand": { "x_handL": { "type": "mesh", "width": 10, "height": 10,
                           "vertices": [ 0, 0, 10, 0, 10, 10, 0, 10 ], "uvs": [ 0, 0, 1, 0, 1, 1, 0, 1 ],
                           "triangles": [ 0, 1, 2, 2, 3, 0 ] },
              "y_handL": { "width": 5, "height": 5 } },
    "footFlatL": { "x_footFlatL": { "width": 8, "height": 4 } }
  } } ],
  "animations": {
    "wave": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 2, "angle": 90 } ] },
                         "hip": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 2, "x": 4, "y": -8 } ] } } },
    "nod": { "bones": { "hip": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 2, "y": 3 } ] } } }
  }
})";

// A 100 x 50 page: a plain region, one stored rotated, and one that lost 2 pixels left and 4 below of a 12 x 14
// picture.
constexpr std::string_view atlasText = "# parts\n"
                                       "page x_hd.png 100 50\n"
                                       "region x_body 0 0 20 40\n"
                                       "region x_handL 20 0 10 10 rotated\n"
                                       "region y_handL 40 10 10 10 trim 2 4 12 14\n"
                                       "region tiny 60 0 1 1\n";

// Flattens positions into x, y, x, y and so on, the layout that WorldVertices also gives, so drawn
// vertices compare against the same kind of list. Colours and texture coordinates are dropped.
std::vector<float> Pairs(const std::vector<Engine::Vertex>& vertices) {
  std::vector<float> values;
  for (const auto& vertex : vertices) {
    values.insert(values.end(), {vertex.position.x, vertex.position.y});
  }
  return values;
}

class SkeletalTest : public testing::Test {
protected:
  // Held as const and shared by the skeletons a test makes. A test that wants to change an
  // attachment has to copy the skin first.
  std::shared_ptr<const SkeletonData> data = SkeletonData::Parse(skeletonJson, "test");
  // 100 x 50 pixels at four bytes each make 20000 bytes, and the size agrees with the atlas's page
  // line. It must stay declared above the asset, because members are initialised in that order and
  // the asset takes this pointer.
  std::shared_ptr<Engine::Texture> texture = std::make_shared<Engine::Texture>(100, 50, std::vector<uint8_t>(20000));
  std::shared_ptr<AtlasAsset> asset = AtlasAsset::Create("x_hd", std::string(atlasText), {{texture, nullptr}});
};

// The atlas text counts y down from the page's top, while v runs up from its bottom. For x_body,
// at y 0 with height 40 on a page 50 high, v is 1 - 40/50 = 0.2 and v2 is 1 - 0/50 = 1.
TEST_F(SkeletalTest, AtlasRegionsKnowTheirPlaceRotationAndTrim) {
  const auto body = asset->atlas->FindRegion("x_body");
  ASSERT_TRUE(body);
  // The region refers to its page weakly, so the page has to be locked before its texture can be
  // compared.
  EXPECT_EQ(body->page.lock()->drawnWith.texture, texture);
  EXPECT_THAT((std::vector{body->u, body->v, body->u2, body->v2}),
              Pointwise(FloatNear(1e-6), {0.0f, 0.2f, 0.2f, 1.0f}));

  const auto rotated = asset->atlas->FindRegion("x_handL");
  EXPECT_TRUE(rotated->rotated);
  // x_handL starts at pixel 20 and is 10 wide, so it spans 20/100 to 30/100 of the page. It is
  // square, so the rotation does not alter the area it covers.
  EXPECT_THAT((std::vector{rotated->u, rotated->u2}), Pointwise(FloatNear(1e-6), {0.2f, 0.3f}));

  const auto trimmed = asset->atlas->FindRegion("y_handL");
  EXPECT_EQ(trimmed->offsetX, 2);
  EXPECT_EQ(trimmed->originalWidth, 12);
  EXPECT_EQ(trimmed->originalHeight, 14);
  EXPECT_FALSE(asset->atlas->FindRegion("x_head"));
}

TEST_F(SkeletalTest, AMalformedAtlasNamesItsLine) {
  const struct {
    std::string text;
    std::string says;
  } cases[] = {
      {"region a 0 0 1 1", "line 1: a region comes after its page"},
      {"page p.png 10 10\nregion a 5 5 6 2", "line 2: the region lies outside its page"},
      {"page p.png 10 10\nregion a 0 0 2 2 trim 1 1 2 2",
       "line 2: the trimmed picture lies outside its untrimmed size"},
      {"page p.png 10 10\nregion a 0 0 -2 2", "line 2: the width must be a whole number"},
      {"page p.png 10 10\nregion a 0 0 2 2\nregion a 2 2 2 2", "line 3: the region a appears twice"},
      {"pages p.png 10 10", "line 1: unknown entry \"pages\""},
  };
  for (const auto& [text, says] : cases) {
    try {
      Atlas::Parse(text, "broken", {});
      // Reached only if the parse returned without throwing. It records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << text;
    } catch (const Engine::FormatError& error) {
      EXPECT_THAT(error.what(), HasSubstr("Atlas broken, " + says)) << text;
    }
  }
}

// Messages name a place in the data rather than a line. A parent that does not exist gets the same
// message as one that comes too late, since in both cases it is not among the bones already read.
// The mesh case has a single vertex, so its triangle 0, 1, 2 points past the end. The last case is
// JSON that stops after its first character.
TEST_F(SkeletalTest, AMalformedSkeletonNamesThePlace) {
  const struct {
    std::string json;
    std::string says;
  } cases[] = {
      {R"({"bones": [{"name": "a", "parent": "b"}]})", "bone 0: the parent must come before the bone"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "c"}]})", "slot 0: no such bone"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
           "skins": [{"name": "d", "attachments": {"s": {"m": {"type": "mesh", "vertices": [0, 0], "uvs": [0, 0],
                                                              "triangles": [0, 1, 2]}}}}]})",
       "skin d, slot s, attachment m: a triangle names a vertex"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"spin": []}}}}})",
       "animation x, bone a, spin: a bone animates"},
      {R"({"bones": [{"name": "a", "x": "far"}]})", "\"x\" must be a number"},
      {"{", "Skeleton broken, the top"},
  };
  for (const auto& [json, says] : cases) {
    try {
      SkeletonData::Parse(json, "broken");
      ADD_FAILURE() << json;
    } catch (const Engine::FormatError& error) {
      EXPECT_THAT(error.what(), HasSubstr(says)) << json;
    }
  }
}

TEST_F(SkeletalTest, BonesAndAttachmentsArePlacedInTheSkeletonsSpace) {
  Skeleton skeleton(data);
  // World positions are computed from the bones' local values here, so this has to run before
  // LocalToWorld or WorldVertices is asked for anything.
  skeleton.UpdateWorldTransform();

  const Bone& arm = skeleton.Bones()[2];
  // The arm's origin is the hip's (0, 100) plus 10 to the right, so (10, 100). A quarter turn
  // takes the local point (5, 0) to (0, 5), which lands on (10, 105).
  EXPECT_THAT(arm.LocalToWorld({5, 0}).x, FloatNear(10, 1e-5));
  EXPECT_THAT(arm.LocalToWorld({5, 0}).y, FloatNear(105, 1e-5)) << "turned a quarter counter-clockwise";

  // The region attachment, untrimmed, spans 20 x 40 around the hip.
  Slot& body = *skeleton.FindSlot("body");
  // Corners run bottom left, top left, top right, bottom right. Half of 20 x 40 on each side of
  // (0, 100) gives x from -10 to 10 and y from 80 to 120.
  EXPECT_THAT(body.GetAttachment()->WorldVertices(body),
              Pointwise(FloatNear(1e-4), {-10.0f, 80.0f, -10.0f, 120.0f, 10.0f, 120.0f, 10.0f, 80.0f}));

  // The mesh's corners ride on the turned arm.
  Slot& hand = *skeleton.FindSlot("hand");
  // A quarter turn maps (x, y) to (-y, x) before the arm's (10, 100) is added. The mesh corner
  // (10, 10) becomes (-10, 10) and ends at (0, 110).
  EXPECT_THAT(hand.GetAttachment()->WorldVertices(hand),
              Pointwise(FloatNear(1e-4), {10.0f, 100.0f, 10.0f, 110.0f, 0.0f, 110.0f, 0.0f, 100.0f}));
  EXPECT_EQ(skeleton.FindSlot("footFlatL")->GetAttachment(), nullptr) << "it has no setup attachment";
  EXPECT_EQ(skeleton.FindSlotIndex("hand"), 1);
  // An unknown name gives -1, so a caller must check the index before using it.
  EXPECT_EQ(skeleton.FindSlotIndex("nose"), -1);
  EXPECT_EQ(skeleton.SlotsByName().size(), 3u);
}

TEST_F(SkeletalTest, ATrimmedRegionKeepsItsPlaceInTheUntrimmedRectangle) {
  RegionAttachment attachment("y_handL");
  attachment.width = 12;
  attachment.height = 14;
  // The attachment's size has to be in place first, since the offsets are worked out from it
  // together with the region's trim.
  attachment.SetRegion(asset->atlas->FindRegion("y_handL"));
  // 12 x 14 centred: the kept 10 x 10 starts 2 in from the left and 4 up from the bottom.
  EXPECT_THAT(attachment.Offsets(), Pointwise(FloatNear(1e-5), {-4.0f, -3.0f, -4.0f, 7.0f, 6.0f, 7.0f, 6.0f, -3.0f}));
  // Same corner order as the offsets. The region sits at pixel (40, 10) with size 10 x 10, so u
  // runs from 0.4 to 0.5, and v from 1 - 20/50 = 0.6 to 1 - 10/50 = 0.8.
  EXPECT_THAT(attachment.Uvs(), Pointwise(FloatNear(1e-6), {0.4f, 0.6f, 0.4f, 0.8f, 0.5f, 0.8f, 0.5f, 0.6f}));
}

TEST_F(SkeletalTest, AMeshOnARotatedRegionTurnsItsTextureCoordinates) {
  // The copy keeps the region off the shared skeleton's own mesh. The 1 is the index of the hand
  // slot, as skins are keyed by slot index and attachment name.
  auto mesh = std::dynamic_pointer_cast<MeshAttachment>(data->DefaultSkin()->Get(1, "x_handL")->Copy());
  mesh->SetRegion(asset->atlas->FindRegion("x_handL"));
  // The region covers u 0.2 to 0.3 and v 0.8 to 1; the picture's bottom left lies at the page's top left.
  EXPECT_THAT(mesh->Uvs(), Pointwise(FloatNear(1e-6), {0.2f, 1.0f, 0.2f, 0.8f, 0.3f, 0.8f, 0.3f, 1.0f}));
  // With the rotation, the mesh's v moves along the page's u and its u moves down the page's v.
  // The corner (1, 0) gives u = 0.2 + 0 x 0.1 = 0.2 and v = 1 - 1 x 0.2 = 0.8, the second pair
  // above.
  EXPECT_EQ(mesh->regionRotated, true);
}

TEST_F(SkeletalTest, ACopiedSkinIsDeepAndSettingItFillsTheSlots) {
  const auto copy = data->DefaultSkin()->Copy("customSkin");
  copy->Get(0, "x_body")->SetRegion(asset->atlas->FindRegion("x_body"));
  copy->Get(0, "x_body")->color = Engine::Colors::red;
  EXPECT_FALSE(data->DefaultSkin()->Get(0, "x_body")->region) << "the shared skeleton is untouched";
  EXPECT_EQ(data->DefaultSkin()->Get(0, "x_body")->color, Engine::Colors::white);
  EXPECT_EQ(copy->FirstAttachmentName(1), "x_handL");
  // A slot index that the skin has nothing for gives no name instead of failing.
  EXPECT_EQ(copy->FirstAttachmentName(7), std::nullopt);

  Skeleton skeleton(data);
  // Setting a skin puts one of its attachments into each slot it covers, even into footFlatL,
  // which has none in its setup pose. The hand has two candidates and ends up with the later one.
  skeleton.SetSkin(copy);
  EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), copy->Get(0, "x_body"));
  EXPECT_EQ(skeleton.FindSlot("hand")->GetAttachment(), copy->Get(1, "y_handL")) << "the slot's last one";
  EXPECT_TRUE(skeleton.FindSlot("footFlatL")->GetAttachment());

  // Going back to the setup pose looks attachments up by their setup names, in the skin just set.
  // That swaps y_handL for x_handL and empties footFlatL again, so code that wants the setup look
  // must call this after SetSkin.
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(skeleton.FindSlot("hand")->GetAttachment(), copy->Get(1, "x_handL")) << "from the skeleton's own skin";
  EXPECT_FALSE(skeleton.FindSlot("footFlatL")->GetAttachment());
}

TEST_F(SkeletalTest, PosedSlotsDrawInOrderWithTheirColoursUntilTheirAtlasIsDestroyed) {
  Skeleton skeleton(data);
  skeleton.SetSkin(data->DefaultSkin()->Copy("customSkin"));
  skeleton.SetSlotsToSetupPose();
  // Regions go onto the attachments the slots already hold, so this may follow the setup pose. The
  // name is compared as a std::string because comparing two char pointers would compare addresses.
  for (const char* name : {"x_body", "x_handL"}) {
    skeleton.GetSkin()
        ->Get(skeleton.FindSlotIndex(name == std::string("x_body") ? "body" : "hand"), name)
        ->SetRegion(asset->atlas->FindRegion(name));
  }
  skeleton.GetSkin()->Get(1, "x_handL")->color = {0.5f, 1, 1, 1};
  skeleton.UpdateWorldTransform();

  Engine::DrawList list;
  // The material map is keyed by slot index, so 1 covers the hand alone and the body is drawn
  // without a material. The matrix moves each vertex by (1, 2): the body's corner (-10, 80)
  // arrives at (-9, 82).
  DrawSkeleton(skeleton, glm::translate(Engine::Mat4(1), {1, 2, 0}), {{1, std::make_shared<Engine::Material>()}}, list);
  ASSERT_EQ(list.Items().size(), 2u);
  EXPECT_THAT(Pairs(list.Items()[0].vertices),
              Pointwise(FloatNear(1e-4), {-9.0f, 82.0f, -9.0f, 122.0f, 11.0f, 122.0f, 11.0f, 82.0f}));
  EXPECT_EQ(list.Items()[0].texture, texture);
  EXPECT_EQ(list.Items()[0].material, nullptr);
  EXPECT_NE(list.Items()[1].material, nullptr) << "the slot's own material";
  // The slot's #FF000080 is (1, 0, 0, 128/255). Multiplied channel by channel with the
  // attachment's (0.5, 1, 1, 1) it gives this colour.
  EXPECT_EQ(list.Items()[1].vertices[0].color, (Engine::Color{0.5f, 0, 0, 128 / 255.0f})) << "slot times attachment";
  EXPECT_THAT(list.Items()[1].indices, ElementsAre(0, 1, 2, 2, 3, 0));

  // Destroying the atlas does not reset the attachments' region pointers. Drawing code therefore
  // has to ask HasRenderingRegion, as a region that is still set may no longer be drawable.
  asset->Destroy();
  EXPECT_TRUE(skeleton.GetSkin()->Get(0, "x_body")->region) << "attachments still point at their regions";
  EXPECT_FALSE(skeleton.GetSkin()->Get(0, "x_body")->HasRenderingRegion());
  EXPECT_TRUE(PoseGeometry(skeleton).empty());
  EXPECT_FALSE(asset->atlas->FindRegion("x_body"));
}

TEST_F(SkeletalTest, AnAnimationPosesBonesFromTheirSetupPose) {
  Skeleton skeleton(data);
  const Animation* wave = data->FindAnimation("wave");
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->Duration(), 2);

  // Keys are interpolated linearly and added to the setup pose. Halfway through two seconds the
  // arm has 90 + 45 = 135 degrees, and the hip has moved by (2, -4) from (0, 100).
  wave->Apply(skeleton, 1, false);
  EXPECT_FLOAT_EQ(skeleton.Bones()[2].rotation, 135);
  EXPECT_FLOAT_EQ(skeleton.Bones()[1].x, 2);
  EXPECT_FLOAT_EQ(skeleton.Bones()[1].y, 96);

  // Looping, time 3 wraps to 3 - 2 = 1 and gives the same pose as before. Applying again does not
  // accumulate, because each call starts from the setup values.
  wave->Apply(skeleton, 3, true);
  EXPECT_FLOAT_EQ(skeleton.Bones()[2].rotation, 135) << "a loop wraps";
  wave->Apply(skeleton, 3, false);
  EXPECT_FLOAT_EQ(skeleton.Bones()[2].rotation, 180) << "past its end it holds the last key";

  // Scale y goes from 1 to 3 in a second, so half a second gives 2. This animation has no keys for
  // the arm, which keeps its 180 degrees until the setup pose is restored.
  data->FindAnimation("nod")->Apply(skeleton, 0.5f, false);
  EXPECT_FLOAT_EQ(skeleton.Bones()[1].scaleY, 2);
  skeleton.SetToSetupPose();
  EXPECT_FLOAT_EQ(skeleton.Bones()[2].rotation, 90);
  EXPECT_EQ(data->FindAnimation("dance"), nullptr);
}

TEST_F(SkeletalTest, OneTrackPlaysQueuesAndReportsEnds) {
  AnimationState state(data);
  std::vector<std::string> heard;
  state.Completed.Add([&](const TrackEntry& entry) { heard.push_back("completed " + entry.animation->Name()); });
  state.Ended.Add([&](const TrackEntry& entry) { heard.push_back("ended " + entry.animation->Name()); });

  EXPECT_EQ(state.SetAnimation("dance", true), nullptr);
  EXPECT_EQ(state.Current(), nullptr) << "an unknown animation plays nothing";

  ASSERT_TRUE(state.SetAnimation("wave", true));
  // The wave lasts 2 seconds and is left at 1.5 when the next animation is queued. After 0.4 more
  // it stands at 1.9, and after another 0.2 it passes its end by 0.1, which the queued nod takes
  // over as its own time.
  state.Update(1.5f);
  ASSERT_TRUE(state.AddAnimation("nod", false, 0));
  state.Update(0.4f);
  EXPECT_EQ(state.Current()->animation->Name(), "wave") << "the next waits for the round to end";
  state.Update(0.2f);
  EXPECT_EQ(state.Current()->animation->Name(), "nod");
  EXPECT_THAT(state.Current()->time, FloatNear(0.1f, 1e-5));

  Skeleton skeleton(data);
  state.Apply(skeleton);
  // Scale x goes from 1 to 2 in a second, so 0.1 seconds in it is 1.1.
  EXPECT_THAT(skeleton.Bones()[1].scaleX, FloatNear(1.1f, 1e-5));

  state.Update(1);
  state.SetAnimation("wave", false);
  state.ClearTracks();
  EXPECT_EQ(state.Current(), nullptr);
  // The failed request for an unknown animation leaves no trace here. The second wave is cleared
  // before any time passes, so it ends without completing.
  EXPECT_THAT(heard, ElementsAre("completed wave", "ended wave", "completed nod", "ended nod", "ended wave"));
}

TEST_F(SkeletalTest, TheComponentAnimatesEachFrameAndDrawsItsLastMesh) {
  // A scene is created before the component's game object is made.
  Engine::Scenes::Create("Test");
  auto& figure = SkeletonAnimation::NewSkeletonAnimationGameObject(
      std::make_shared<SkeletonDataAsset>("figure", std::string(skeletonJson)));
  EXPECT_EQ(figure.GetObject().Name(), "figure");
  EXPECT_THAT(Engine::Drawables::All(), testing::Contains(&figure));

  Skeleton& skeleton = figure.GetSkeleton();
  skeleton.SetSkin(data->DefaultSkin()->Copy("customSkin"));
  skeleton.SetSlotsToSetupPose();
  // Only the hand's attachment gets a region. The body still has its attachment, but nothing to
  // draw it with.
  skeleton.GetSkin()->Get(1, "x_handL")->SetRegion(asset->atlas->FindRegion("x_handL"));

  figure.PlayAnimation("wave", true);
  EXPECT_TRUE(figure.loop);
  EXPECT_FLOAT_EQ(skeleton.Bones()[2].rotation, 90) << "posed at once, at its start";
  Engine::Loop::Frame(1);
  EXPECT_FLOAT_EQ(skeleton.Bones()[2].rotation, 135);

  Engine::DrawList list;
  figure.Draw(list, {});
  ASSERT_EQ(list.Items().size(), 1u) << "only the slot with a region";
  // The arm is at (10 + 2, 96) after a second, turned to 135 degrees; a pixel is a hundredth of a unit.
  EXPECT_THAT(list.Items()[0].vertices[0].position.x, FloatNear(0.12f, 1e-5));
  // The wave has shifted the hip by (2, -4), so the arm's origin is at (12, 96). The mesh's first
  // corner is that origin, and a hundredth of it is (0.12, 0.96).
  EXPECT_THAT(list.Items()[0].vertices[0].position.y, FloatNear(0.96f, 1e-5));

  asset->Destroy();
  list.Clear();
  figure.Draw(list, {});
  EXPECT_TRUE(list.Items().empty()) << "a destroyed atlas draws nothing, even before the next rebuild";

  // Asking for an unknown animation also stops the one that was playing.
  figure.PlayAnimation("dance", false);
  EXPECT_EQ(figure.GetAnimationState().Current(), nullptr);
  figure.GetObject().SetActive(false);
  EXPECT_THAT(Engine::Drawables::All(), testing::Not(testing::Contains(&figure)));
  EXPECT_THROW(SkeletonAnimation::NewSkeletonAnimationGameObject(
                   std::make_shared<SkeletonDataAsset>("broken", "{\"bones\": 3}")),
               Engine::FormatError);
  // The loop is reached without an instance and so outlives the fixture. The reset keeps this
  // test's frame from carrying over into the next one.
  Engine::Loop::Reset();
}

} // namespace
