/*
 * Writes scenes, atlases, settings and materials as files into a content folder, loads them
 * through the engine and checks what comes out. A test writes its files first, then calls Remount,
 * then loads a scene or sprite by its name without the extension. The tests cover values that
 * load, an atlas listing that changes while in use, and values that must be refused with a message
 * that locates them.
 */
#include "engine/physics/collider2d.h"
#include "engine/physics/register.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/register.h"
#include "engine/render/rendering.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_fixture.h"

#include <chrono>
#include <filesystem>

namespace {

using namespace Engine;
using namespace Testing;

class RenderContentTest : public SceneTest {
protected:
  RenderContentTest() {
    // Scenes name components by type, and one here mixes drawing components with colliders, so
    // both sets must be registered before loading.
    RegisterRenderTypes();
    RegisterPhysicsTypes();
  }

  ~RenderContentTest() override {
    // The first test puts its own lists in place of both; without a reload they could carry over
    // into later tests.
    SortingLayers::Reload();
    Layers::Reload();
  }
};

TEST_F(RenderContentTest, ScenesSpellEveryDrawingComponent) {
  // A 4 x 2 atlas of two members, "left" and "right", and the settings of one sprite.
  const std::vector<uint8_t> pixels(4 * 2 * 4, 255);
  Rendering::WritePng(content.Path() / "Game.atlas.png", 4, 2, pixels);
  content.Write("Game.atlas", R"({"left": {"region": [0, 0, 2, 2], "pixelsPerUnit": 2},
                                  "right": {"region": [2, 0, 2, 2], "border": [1, 0, 0, 0]}})");
  content.Write("Settings/SortingLayers.json", R"(["Back", "Default", "Pieces"])");
  content.Write("Settings/Layers.json", R"(["Default", "", "Location"])");
  content.Write("Materials/Glow.json", R"({"shader": "Sprite", "values": {"top": [1, 1, 1, 1]}})");
  // Types are accepted with or without the Engine prefix, and the camera's stack refers by id to
  // an object that comes later in the list.
  Write("Scenes/Drawn", R"({"objects": [
    {"name": "Main Camera", "id": "camera", "position": [0, 0, -10], "components": [
      {"type": "Engine.Camera", "orthographicSize": 9.25, "depth": 1, "cullingMask": 3, "clear": "Color",
       "backgroundColor": "#102030", "stack": ["#story"]}]},
    {"name": "Story Camera", "id": "story", "components": [{"type": "Camera", "renderType": "Overlay"}]},
    {"name": "Piece", "layer": 1, "components": [
      {"type": "SpriteRenderer", "sprite": "Game/right", "color": "#FF000080", "drawMode": "Sliced",
       "size": [3, 1], "sortingLayer": "Pieces", "order": 2, "maskInteraction": "VisibleInsideMask"},
      {"type": "BoxCollider2D", "size": [2, 2], "offset": [0.5, 0]}]},
    {"name": "Hole", "components": [{"type": "SpriteMask", "sprite": "Game/left"}, {"type": "CircleCollider2D"}]},
    {"name": "Character", "components": [{"type": "SortingGroup", "sortingLayer": "Back", "order": 3}]},
    {"name": "Line", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [1, 1, 0]], "startWidth": 0.45,
       "material": "Materials/Glow"}]},
    {"name": "Trail", "components": [{"type": "TrailRenderer", "time": 0.3}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "lifetime": [0.5, 1], "speed": 2, "rate": 30, "space": "World",
       "bursts": [{"time": 0.1, "count": 12}], "colorOverLife": ["#FFFFFF", "#FFFFFF00"], "playOnEnable": false}]}
  ]})");
  Remount();
  Scenes::Load("Drawn");

  const Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->OrthographicSize(), 9.25f);
  // The mask 3 is binary 11: layers 0 and 1 are seen, layer 2 is not.
  EXPECT_TRUE(camera->Sees(1));
  EXPECT_FALSE(camera->Sees(2));
  EXPECT_EQ(camera->ClearMode(), Camera::Clear::Color);
  ASSERT_EQ(camera->Stack().size(), 1u);
  EXPECT_EQ(camera->Stack()[0]->GetRenderType(), Camera::RenderType::Overlay);

  const auto* piece = FindObject("Piece")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(piece->GetSprite()->border, Vec4(1, 0, 0, 0));
  EXPECT_EQ(piece->GetSprite()->region.min, Vec2(2, 0));
  // The last two hex digits of #FF000080 are the alpha: 0x80 is 128 of 255.
  EXPECT_EQ(piece->Alpha(), 128 / 255.0f);
  EXPECT_EQ(piece->GetMaskInteraction(), MaskInteraction::VisibleInsideMask);
  // Pieces comes after Default in the settings, so its value must be the larger.
  EXPECT_GT(piece->Order({}).layer, SortingLayers::ValueOf("Default"));
  EXPECT_EQ(SortingLayers::ValueOf("Nobody"), SortingLayers::ValueOf("Default"));
  EXPECT_EQ(Layers::IndexOf("Location"), 2);
  EXPECT_EQ(FindObject("Line")->GetComponent<LineRenderer>()->EditMaterial().Get("top"), Vec4(1))
      << "a material named by its content key";
  // An unknown layer gives -1, while an unknown sorting layer falls back to Default.
  EXPECT_EQ(Layers::IndexOf("Nowhere"), -1);
  EXPECT_EQ(Layers::IndexOf(""), -1);
  // The box is 2 wide and shifted by 0.5, so it covers x from -0.5 to 1.5; 1.2 lies in it but
  // outside the circle, while the origin lies in both.
  EXPECT_EQ(Physics2D::HitsAt({1.2f, 0}).size(), 1u);
  EXPECT_EQ(Physics2D::HitsAt({0, 0}).size(), 2u);

  const auto atlas = SpriteAtlas::Load("Game");
  ASSERT_NE(atlas, nullptr);
  // Two pixels at 2 pixels per unit make 1 unit.
  EXPECT_EQ(atlas->GetSprite("left")->SizeInUnits(), Vec2(1, 1));
  EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
  EXPECT_EQ(SpriteAtlas::Load("Nowhere"), nullptr);

  auto* sparks = FindObject("Sparks")->GetComponent<ParticleSystem>();
  EXPECT_FALSE(sparks->IsPlaying());
  InvokeOperation(*sparks, "Play");
  // At thirty a second, three particles mean that between 0.1 and 0.133 s have passed, which takes
  // in the burst; the shortest lifetime is 0.5 s, so none has died yet.
  Frames(7);
  EXPECT_EQ(sparks->ParticleCount(), 12 + 3) << "the burst at 0.1 s, and thirty a second";
}

TEST_F(RenderContentTest, AnAtlasListingIsReadOnceAndAgainWhenItsFileChanges) {
  Rendering::WritePng(content.Path() / "Board.atlas.png", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
  content.Write("Board.atlas", R"({"left": {"region": [0, 0, 2, 2]}, "right": {"region": [2, 0, 2, 2]}})");
  Remount();
  const auto left = Sprite::Load("Board/left");
  const auto right = Sprite::Load("Board/right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(right->region.min, Vec2(2, 0));
  EXPECT_EQ(left->texture, right->texture) << "the members share the atlas's picture";

  // The packer writes the listing anew: members loaded from then on follow it.
  content.Write("Board.atlas", R"({"middle": {"region": [1, 0, 2, 2]}})");
  const auto file = content.Path() / "Board.atlas";
  // Both writes may fall within one tick of the file clock; moving the time a second on makes the
  // change visible. There is no Remount here: the load itself must notice it.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
  const auto middle = Sprite::Load("Board/middle");
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->region.min, Vec2(1, 0));
  EXPECT_EQ(Sprite::Load("Board/gone"), nullptr);
}

TEST_F(RenderContentTest, ABadValueNamesTheFileAndThePlace) {
  content.Write("Materials/Unknown.json", R"({"shader": "Nothing"})");
  content.Write("Materials/Loose.json", R"({"values": {"tint": [1, 2, 3, 4, 5]}})");
  content.Write("Materials/Extra.json", R"({"colour": [1, 1, 1]})");
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"type": "SpriteRenderer", "drawMode": "Stretched"})", "/objects/0/components/0/drawMode: Expected one of"},
      {R"({"type": "SpriteRenderer", "material": "Materials/Unknown"})", "there is no shader \"Nothing\""},
      {R"({"type": "SpriteRenderer", "material": "Materials/Loose"})", "\"tint\" takes one to four numbers"},
      {R"({"type": "SpriteRenderer", "material": "Materials/Extra"})", "not \"colour\""},
      {R"({"type": "ParticleSystem", "lifetime": [1]})", "/objects/0/components/0/lifetime"},
  };
  for (const auto& [component, message] : cases) {
    // One object with one component fixes the path at /objects/0/components/0, whichever case is
    // written.
    Write("Scenes/Bad", R"({"objects": [{"components": [)" + component + "]}]}");
    Remount();
    try {
      Scenes::Load("Bad");
      // This failure is not fatal, so the remaining cases still run.
      ADD_FAILURE() << component << " loaded";
    } catch (const FormatError& error) {
      // A bad value inside a material file is also reported at the component in the scene that
      // names the material.
      EXPECT_THAT(error.what(), testing::HasSubstr("Scenes/Bad.json: /objects/0/components/0")) << component;
      EXPECT_THAT(error.what(), testing::HasSubstr(message)) << component;
    }
  }
}

} // namespace
