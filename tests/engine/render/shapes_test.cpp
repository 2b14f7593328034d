/*
 * Draws materials, lines, particles, trails and deformed sprites through the engine and measures
 * what comes out. The tests built on the GL fixture capture a whole frame and compare pixels at
 * world points, where one unit is one pixel and the origin is the middle of the screen. Those
 * built on the effects fixture choose no renderer: they step the loop by fixed times and read
 * counts or the vertices that a drawable adds to a draw list. Expected values therefore follow
 * from frame times and sizes, so changing a step length changes the counts too.
 */
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shaders.h"
#include "engine/render/squash_and_stretch.h"
#include "engine/render/trail_renderer.h"
#include "render_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;

TEST_F(GlRenderTest, MaterialsNameShadersAndRenderersOverrideTheirValues) {
  // The fragment shader samples no texture and writes an alpha of 1 itself, so a pixel shows
  // nothing but the two uniforms. That is why colours set below with a fourth value of 0 still
  // read back as FF.
  Shaders::Add({.name = "Test/Tint", .fragment = R"(#version 300 es
precision mediump float;
uniform vec4 u_baseColor;
uniform float u_strength;
out vec4 o_color;
void main() { o_color = vec4(u_baseColor.rgb * u_strength, 1.0); }
)"});
  auto tint = std::make_shared<Material>();
  tint->shader = "Test/Tint";
  tint->Set("u_baseColor", Vec4(0, 1, 0, 0));
  tint->Set("u_strength", 1.0f);

  auto& shared = MakeSprite("Left", Solid(16, 16, Colors::white), {-16, 0, 0});
  shared.SetMaterial(tint);
  auto& own = MakeSprite("Right", Solid(16, 16, Colors::white), {16, 0, 0});
  own.SetMaterial(tint);
  own.SetProperty("u_baseColor", Vec4(1, 0, 1, 0));

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -16, 0), "#00FF00FF");
  EXPECT_EQ(At(frame, 16, 0), "#FF00FFFF") << "a renderer's own value is over the shared material's";

  // Editing gives this renderer a material of its own, here with a strength of 0, which turns any
  // base colour black while alpha stays 1.
  own.EditMaterial().Set("u_strength", 0.0f);
  EXPECT_EQ(At(Rendering::Capture(), 16, 0), "#000000FF");
  // A single float reads back as a vector with the number first and zeros after it.
  EXPECT_EQ(tint->Get("u_strength"), Vec4(1, 0, 0, 0)) << "the edited copy is the renderer's alone";

  // A shader that does not compile is reported once, and its drawings fall back to the plain sprite.
  own.EditMaterial().shader = "Test/Broken";
  // The material names the shader before it is added, which works because nothing is drawn in
  // between.
  Shaders::Add({.name = "Test/Broken", .fragment = "not a shader"});
  EXPECT_EQ(At(Rendering::Capture(), 16, 0), "#FFFFFFFF");
  // A second drawing with the same broken shader, so that the count below would be 2 if the error
  // were reported at every frame.
  Rendering::DrawFrame();
  EXPECT_EQ(log.TakeErrors().size(), 1u);
}

TEST_F(GlRenderTest, ALineHasItsWidthAndItsColoursFromStartToEnd) {
  Ref<Object> object = CreateObject("Line");
  auto& line = object->AddComponent<LineRenderer>();
  line.SetPosition(0, {-20, 0, 0});
  line.SetPosition(1, {20, 0, 0});
  line.SetWidth(6, 6);
  line.SetColors({1, 0, 0, 1}, {0, 0, 1, 1});

  const auto frame = Rendering::Capture();
  // Half a pixel from each end, the colour is an eightieth of the way along.
  EXPECT_NEAR(Pixel(frame, -19.5f, 2.5f)[0], 252, 2);
  // An eightieth of 255 is about 3, which leaves 252 for the nearer end's colour. The sample at
  // 2.5 lies just inside the half width of 3, and the one at 3.5 further down just outside.
  EXPECT_NEAR(Pixel(frame, -19.5f, 2.5f)[2], 3, 2);
  EXPECT_NEAR(Pixel(frame, 19.5f, -2.5f)[0], 3, 2);
  EXPECT_NEAR(Pixel(frame, 19.5f, -2.5f)[2], 252, 2);
  EXPECT_EQ(At(frame, 0, 3.5f), "#000000FF");
  EXPECT_EQ(At(frame, 21, 0), "#000000FF");
}

TEST_F(GlRenderTest, ALineInItsObjectsSpaceWidensWithItAndOneOnTheOverlayDrawsAfterTheCameras) {
  Ref<Object> scaled = CreateObject("Scaled");
  scaled->SetLocalPosition({0, -8, 0});
  scaled->SetLocalScale({4, 4, 4});
  auto& line = scaled->AddComponent<LineRenderer>();
  line.SetUseWorldSpace(false);
  // The object's scale of 4 applies to both length and width: points at -4 and 4 land on -16 and
  // 16, and 1.5 becomes 6, so the line covers y from -11 to -5.
  line.SetPositions({{-4, 0, 0}, {4, 0, 0}});
  line.SetWidth(1.5f, 1.5f);
  line.SetColors({1, 0, 0, 1}, {1, 0, 0, 1});

  // Its points are screen pixels from the bottom left: the middle column, over the red line.
  Ref<Object> onTop = CreateObject("OnTop");
  auto& overlay = onTop->AddComponent<LineRenderer>();
  overlay.SetOverlay(true);
  overlay.SetPositions({{32, 0, 0}, {32, 64, 0}});
  overlay.SetWidth(2, 2);
  overlay.SetColors({0, 1, 0, 1}, {0, 1, 0, 1});

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -8, -8 + 2.5f), "#FF0000FF") << "six units wide";
  EXPECT_EQ(At(frame, -8, -8 - 2.5f), "#FF0000FF");
  EXPECT_EQ(At(frame, -8, -8 + 3.5f), "#000000FF");
  EXPECT_EQ(At(frame, 15.5f, -8), "#FF0000FF") << "32 units long";
  EXPECT_EQ(At(frame, 16.5f, -8), "#000000FF");
  // The overlay is 2 pixels wide around column 32, which is world x from -1 to 1. It hides the red
  // line at 0.5 and no longer reaches 1.5.
  EXPECT_EQ(At(frame, 0.5f, -8), "#00FF00FF");
  EXPECT_EQ(At(frame, 0.5f, 20), "#00FF00FF");
  EXPECT_EQ(At(frame, 1.5f, 20), "#000000FF");
}

class EffectsTest : public RenderTest {
protected:
  static void Frames(int count, float seconds = 0.1f) {
    for (int frame = 0; frame < count; ++frame)
      Loop::Frame(seconds);
  }

  /// The centres of the quads that a drawable adds.
  static std::vector<Vec3> Centres(const Drawable& drawable) {
    DrawList list;
    drawable.Draw(list, {});
    std::vector<Vec3> centres;
    for (const DrawItem& item : list.Items()) {
      // Four vertices make a quad, and corners 0 and 2 lie opposite each other, so their average
      // is the centre.
      for (size_t corner = 0; corner + 4 <= item.vertices.size(); corner += 4) {
        centres.push_back((item.vertices[corner].position + item.vertices[corner + 2].position) * 0.5f);
      }
    }
    return centres;
  }
};

TEST_F(EffectsTest, ParticlesBurstEmitOverTimeLiveTheirLivesAndFall) {
  Ref<Object> object = CreateObject("Sparks");
  // Kept inactive until the settings are read, as activation starts the effect and the burst at
  // time 0 must already be configured.
  object->SetActive(false);
  auto& sparks = object->AddComponent<ParticleSystem>();
  Json settings = Json::parse(R"({"duration": 1, "looping": false, "lifetime": 0.55, "speed": 0, "rate": 10,
                                  "bursts": [{"time": 0, "count": 5}], "gravity": 1, "space": "World"})");
  LoadContext context("test");
  const TypeInfo& type = *Types::Find("Engine.ParticleSystem");
  for (const auto& [name, value] : settings.items())
    type.FindField(name)->read(&sparks, value, context);
  object->SetActive(true);

  EXPECT_EQ(sparks.ParticleCount(), 5) << "the burst at the start";
  Frames(3);
  // Three frames of 0.1 s at a rate of 10 add 3 particles to the burst's 5.
  EXPECT_EQ(sparks.ParticleCount(), 8);
  object->SetLocalPosition({100, 0, 0});
  Frames(3);
  // At 0.6 s the burst is older than its 0.55 s, while the first particle of the steady rate is
  // about 0.5 s old. That leaves 3 emitted before the move and 3 after it.
  EXPECT_EQ(sparks.ParticleCount(), 6) << "the burst has lived out its life";
  int left = 0;
  float lowest = 0;
  for (const Vec3& centre : Centres(sparks)) {
    left += centre.x < 1;
    lowest = std::min(lowest, centre.y);
    EXPECT_LE(centre.y, 0);
  }
  EXPECT_EQ(left, 3) << "in world space particles stay where they were emitted";
  EXPECT_LT(lowest, -1) << "and fall";
  // This brings the time to 1.1 s, past the duration of 1, but the last particles still live. The
  // 6 frames after it outlast their 0.55 s.
  Frames(5);
  EXPECT_FALSE(sparks.IsPlaying()) << "one cycle, not looping";
  EXPECT_TRUE(sparks.IsAlive());
  Frames(6);
  EXPECT_FALSE(sparks.IsAlive());

  sparks.Play();
  sparks.Stop();
  EXPECT_TRUE(sparks.IsAlive()) << "the start's burst lives on after a stop";
  EXPECT_EQ(sparks.ParticleCount(), 5);
  object->SetActive(false);
  EXPECT_FALSE(sparks.IsAlive()) << "a pooled effect put away ends its particles";
}

TEST_F(EffectsTest, LocalParticlesMoveWithTheirObject) {
  Ref<Object> object = CreateObject("Smoke");
  auto& smoke = object->AddComponent<ParticleSystem>();
  smoke.Emit(3);
  EXPECT_EQ(smoke.ParticleCount(), 3);
  object->SetLocalPosition({0, 50, 0});
  // So short a frame that the particles hardly travel by themselves: a height near 50 has to come
  // from the object's move.
  Frames(1, 0.01f);
  for (const Vec3& centre : Centres(smoke))
    EXPECT_GT(centre.y, 49);
}

TEST_F(EffectsTest, ATrailLeavesPointsThatFadeAfterItsTime) {
  Ref<Object> object = CreateObject("Comet");
  auto& trail = object->AddComponent<TrailRenderer>();
  for (int step = 0; step < 5; ++step) {
    object->SetLocalPosition({step * 1.0f, 0, 0});
    // An eighth of a second is exact in binary, so four frames add up to exactly 0.5 s and the
    // first point is gone after the fifth.
    Frames(1, 0.125f);
  }
  EXPECT_EQ(trail.PointCount(), 4) << "one point a frame, each for 0.5 s";
  Frames(1, 0.125f);
  EXPECT_EQ(trail.PointCount(), 3) << "standing still leaves no point, and the oldest has gone";
  Frames(5, 0.125f);
  EXPECT_EQ(trail.PointCount(), 1) << "a trail that has faded starts again where the object is";
  trail.Clear();
  EXPECT_EQ(trail.PointCount(), 0);
}

TEST_F(EffectsTest, SquashAndStretchDeformsOnlyTheDrawingOfAMovingSprite) {
  auto& sprite = MakeSprite("Piece", Solid(10, 10, Colors::white), {0, 0, 0});
  auto& effect = sprite.GetObject().AddComponent<SquashAndStretch>();
  // Measures the quad's edges from corner 0 to corners 1 and 3, so the deformation is seen even
  // though the object's scale stays at 1.
  const auto drawnSize = [&] {
    DrawList list;
    sprite.Draw(list, {});
    const auto& corners = list.Items().front().vertices;
    return Vec2(corners[1].position.x - corners[0].position.x, corners[3].position.y - corners[0].position.y);
  };
  // Ten units a second to the right: stretched by the most, 40 %, keeping the area.
  for (int step = 1; step <= 2; ++step) {
    sprite.GetObject().SetLocalPosition({step * 1.0f, 0, 0});
    Frames(1);
  }
  EXPECT_NEAR(drawnSize().x, 14, 1e-3);
  EXPECT_NEAR(drawnSize().y, 10 / 1.4f, 1e-3);
  EXPECT_EQ(sprite.GetObject().LocalScale(), Vec3(1)) << "the object's own scale is left to its tweens";

  Frames(1);
  // The same 40 % is now taken off the width of 10.
  EXPECT_NEAR(drawnSize().x, 6, 1e-3) << "stopping short squashes";
  Frames(10);
  EXPECT_NEAR(drawnSize().x, 10, 0.05) << "and the squash fades";

  effect.SetStretchEnabled(false);
  effect.SetSquashEnabled(false);
  // A jump and a further step, either of which would stretch the sprite if the effect were still
  // enabled.
  sprite.GetObject().SetLocalPosition({5, 0, 0});
  Frames(1);
  sprite.GetObject().SetLocalPosition({6, 0, 0});
  Frames(1);
  EXPECT_NEAR(drawnSize().x, 10, 1e-3);
}

} // namespace
