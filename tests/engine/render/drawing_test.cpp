#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "engine/core/scope_exit.h"
#include "render_fixture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using namespace Engine;
using namespace Testing;

const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};

TEST_F(GlRenderTest, SpritesDrawInLayerOrderAndDistance) {
  SortingLayers::Set({"Back", "Default", "Front"});
  // Three overlapping squares: order beats distance, the layer beats order.
  MakeSprite("Near", Solid(20, 20, red), {-10, 0, -5}, 1);
  MakeSprite("Far", Solid(20, 20, green), {0, 0, 5}, 1);
  MakeSprite("Behind", Solid(20, 20, blue), {10, 0, 0}, 0).SetSortingLayer("Front");
  auto& faded = MakeSprite("Faded", Solid(8, 8, Colors::white), {-25, 20, 0});
  faded.SetAlpha(0.5f);

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -18, 0), "#FF0000FF");
  EXPECT_EQ(At(frame, -3, 0), "#FF0000FF") << "the nearer of one order is drawn over the farther";
  EXPECT_EQ(At(frame, 3, 0), "#0000FFFF") << "a later sorting layer is drawn over a higher order";
  EXPECT_EQ(At(frame, 0, 15), "#000000FF") << "the camera's colour around the sprites";
  EXPECT_EQ(At(frame, -25, 20), "#808080FF");
}

TEST_F(GlRenderTest, ASortingGroupDrawsItsPartsTogether) {
  // Two characters of two parts each: the one in front keeps all its parts in front, whatever their own orders.
  const auto character = [&](std::string name, int groupOrder, float x, Color body, Color hat) {
    Ref<Object> root = CreateObject(std::move(name));
    root->AddComponent<SortingGroup>().SetSortingOrder(groupOrder);
    MakeSprite("Body", Solid(20, 20, body), {x, 0, 0}, 5).GetObject().SetParent(root.Get());
    MakeSprite("Hat", Solid(10, 10, hat), {x, 0, 0}, 6).GetObject().SetParent(root.Get());
    return root;
  };
  character("Front", 1, 5, red, green);
  Ref<Object> back = character("Back", 0, -5, blue, Colors::white);

  auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, 2, 0), "#00FF00FF") << "the front character's hat";
  EXPECT_EQ(At(frame, -2, 8), "#FF0000FF") << "its body over the other's body and hat";
  EXPECT_EQ(At(frame, -12, 0), "#0000FFFF");
  back->GetComponent<SortingGroup>()->SetSortingOrder(2);
  frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -2, 0), "#FFFFFFFF");
  EXPECT_EQ(At(frame, 2, 0), "#0000FFFF") << "the back character's body now covers the front one's hat";
}

TEST_F(GlRenderTest, ASmoothPictureDrawnSmallerBlendsItsPixels) {
  // One white column in four, a texel to a pixel: drawn at its size first, each column stays as it is; drawn at a
  // quarter of it afterwards, a pixel on screen is the average of its four columns, not a sample between two.
  constexpr int side = 32;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t value = x % 4 == 1 ? 255 : 0;
      pixels.insert(pixels.end(), {value, value, value, 255});
    }
  }
  SpriteRenderer& sprite = MakeSprite("Columns", std::make_shared<Texture>(side, side, std::move(pixels)), {0, 0, 0});
  auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -14.5f, 0), "#FFFFFFFF");
  EXPECT_EQ(At(frame, -13.5f, 0), "#000000FF");
  sprite.GetObject().SetLocalScale({0.25f, 0.25f, 1});
  frame = Rendering::Capture();
  for (const float x : {-3.5f, -0.5f, 2.5f})
    EXPECT_NEAR(Pixel(frame, x, 0)[0], 64, 3) << "at x " << x;
}

TEST_F(RenderTest, ASpriteFindsTheSortingGroupAboveItAgainWhenTheTreesChange) {
  SpriteRenderer& sprite = MakeSprite("Hat", Solid(2, 2, red), {0, 0, 0});
  const auto groupOf = [&] { return sprite.Order(View{}).group; };
  const auto serialOf = [](const SortingGroup& group) { return group.GetLifetime()->serial; };
  Ref<Object> character = CreateObject("Character");
  Ref<Object> other = CreateObject("Other");
  SortingGroup& second = other->AddComponent<SortingGroup>();
  EXPECT_EQ(groupOf(), 0u);
  sprite.GetObject().SetParent(character.Get());
  EXPECT_EQ(groupOf(), 0u) << "under an object without a group";
  SortingGroup& first = character->AddComponent<SortingGroup>();
  EXPECT_EQ(groupOf(), serialOf(first)) << "a group added above it";
  sprite.GetObject().SetParent(other.Get());
  EXPECT_EQ(groupOf(), serialOf(second)) << "moved under another group";
  Ref<Object> head = CreateObject("Head", other.Get());
  SortingGroup& nearer = head->AddComponent<SortingGroup>();
  sprite.GetObject().SetParent(head.Get());
  EXPECT_EQ(groupOf(), serialOf(nearer)) << "the nearest group counts";
  nearer.SetEnabled(false);
  EXPECT_EQ(groupOf(), 0u) << "a disabled group leaves it on its own";
  nearer.SetEnabled(true);
  Destroy(&nearer);
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(groupOf(), serialOf(second)) << "its group destroyed, the next one up";
}

TEST_F(RenderTest, CamerasConvertBetweenTheWorldAndTheScreen) {
  // Looking down on the ground from above, as the town's camera does: world x is screen x, world z is screen y.
  camera->GetObject().SetLocalPosition({10, 20, 30});
  camera->GetObject().SetLocalEulerAngles({90, 0, 0});
  camera->SetOrthographicSize(8);
  const Vec3 onScreen = camera->WorldToScreenPoint({12, 0, 34});
  EXPECT_NEAR(onScreen.x, 32 + 2 * 4, 1e-3);
  EXPECT_NEAR(onScreen.y, 32 + 4 * 4, 1e-3);
  EXPECT_NEAR(onScreen.z, 20, 1e-3) << "the distance ahead";
  const Vec3 back = camera->ScreenToWorldPoint(onScreen);
  EXPECT_NEAR(glm::distance(back, Vec3(12, 0, 34)), 0, 1e-3);

  // A viewport over the right half: the centre of the view is at three quarters of the screen.
  camera->SetViewport({0.5f, 0, 0.5f, 1});
  EXPECT_NEAR(camera->WorldToScreenPoint({10, 0, 30}).x, 48, 1e-3);
  EXPECT_NEAR(camera->ScreenToWorldPoint({48, 32, 5}).y, 15, 1e-3);
  EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(GlRenderTest, ANineSliceKeepsItsBordersAndAFlipMirrors) {
  // A 6 x 6 sprite with a 1-pixel red border around green, stretched to 40 x 20.
  auto texture = Solid(6, 6, red, green);
  auto sprite = std::make_shared<Sprite>(*Sprite::Of(texture, 1));
  sprite->border = {1, 1, 1, 1};
  auto& sliced = MakeSprite("Sliced", texture, {0, 0, 0});
  sliced.SetSprite(sprite);
  sliced.SetDrawMode(SpriteRenderer::DrawMode::Sliced);
  sliced.SetSize({40, 20});

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -19.5f, 0), "#FF0000FF") << "left border, one pixel wide";
  EXPECT_EQ(At(frame, -18.5f, 0), "#00FF00FF");
  EXPECT_EQ(At(frame, 19.5f, 0), "#FF0000FF");
  EXPECT_EQ(At(frame, 0, 9.5f), "#FF0000FF");
  EXPECT_EQ(At(frame, 0, 8.5f), "#00FF00FF");
  EXPECT_EQ(At(frame, 0, -9.5f), "#FF0000FF");
  EXPECT_EQ(At(frame, 20.5f, 0), "#000000FF");

  // Left half red, right half blue: flipped, blue comes first.
  std::vector<uint8_t> pixels;
  for (int x = 0; x < 4; ++x)
    for (const int channel : x < 2 ? std::array{255, 0, 0, 255} : std::array{0, 0, 255, 255})
      pixels.push_back(static_cast<uint8_t>(channel));
  sliced.GetObject().SetActive(false);
  auto halves = std::make_shared<Texture>(4, 1, pixels);
  halves->SetFilter(Texture::Filter::Pixelated);

  // Tiled across 10 units, the 4-unit picture repeats, and the last repeat is cut short.
  auto& tiled = MakeSprite("Tiled", halves, {0, 0, 0});
  tiled.SetDrawMode(SpriteRenderer::DrawMode::Tiled);
  tiled.SetSize({10, 4});
  const auto third = Rendering::Capture();
  EXPECT_EQ(At(third, -4.5f, 0), "#FF0000FF");
  EXPECT_EQ(At(third, -2.5f, 1.5f), "#0000FFFF");
  EXPECT_EQ(At(third, -0.5f, -1.5f), "#FF0000FF");
  EXPECT_EQ(At(third, 2.5f, 0), "#0000FFFF");
  EXPECT_EQ(At(third, 4.5f, 0), "#FF0000FF");
  EXPECT_EQ(At(third, 5.5f, 0), "#000000FF");
  tiled.GetObject().SetActive(false);

  auto& flipped = MakeSprite("Flipped", halves, {0, 0, 0});
  flipped.GetObject().SetLocalScale({10, 10, 1});
  flipped.SetFlipX(true);
  const auto second = Rendering::Capture();
  EXPECT_EQ(At(second, -15, 0), "#0000FFFF");
  EXPECT_EQ(At(second, 15, 0), "#FF0000FF");
}

TEST_F(GlRenderTest, MasksShowSpritesOnlyInsideOrOnlyOutside) {
  // A mask over the left half of the screen; one sprite shows inside it, another (above) outside it.
  Ref<Object> maskObject = CreateObject("Hole");
  maskObject->SetLocalPosition({-16, 0, 0});
  maskObject->AddComponent<SpriteMask>().SetSprite(Sprite::Of(Solid(32, 64, Colors::white), 1));
  MakeSprite("Inside", Solid(64, 20, red), {0, 10, 0}).SetMaskInteraction(MaskInteraction::VisibleInsideMask);
  MakeSprite("Outside", Solid(64, 20, blue), {0, -10, 0}).SetMaskInteraction(MaskInteraction::VisibleOutsideMask);
  MakeSprite("Plain", Solid(64, 4, green), {0, 25, 0});

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -10, 10), "#FF0000FF");
  EXPECT_EQ(At(frame, 10, 10), "#000000FF");
  EXPECT_EQ(At(frame, -10, -10), "#000000FF");
  EXPECT_EQ(At(frame, 10, -10), "#0000FFFF");
  EXPECT_EQ(At(frame, -10, 25), "#00FF00FF") << "a sprite that ignores masks is drawn everywhere";
  EXPECT_EQ(At(frame, 10, 25), "#00FF00FF");
}

/// A smooth white square of 32 texels, opaque but for a transparent hole of 8 in its middle, or quite opaque.
std::shared_ptr<Texture> WhiteSquare(bool holed) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool hole = holed && x >= 12 && x < 20 && y >= 12 && y < 20;
      pixels.insert(pixels.end(), {255, 255, 255, static_cast<uint8_t>(hole ? 0 : 255)});
    }
  }
  return std::make_shared<Texture>(32, 32, std::move(pixels));
}

TEST_F(GlRenderTest, OnlyWhatIsOpaqueHidesWhatIsBehindIt) {
  // Over a red floor: the holed square at its size and at half of it, each showing the floor through its hole, and
  // the square without a hole at half its size. A mask with the same hole shows a blue sprite around it, not in it.
  MakeSprite("Floor", Solid(64, 64, red), {0, 0, 0}, 0);
  MakeSprite("Holed", WhiteSquare(true), {-16, 16, 0}, 1);
  MakeSprite("Small", WhiteSquare(true), {12, 20, 0}, 1).GetObject().SetLocalScale({0.5f, 0.5f, 1});
  MakeSprite("Whole", WhiteSquare(false), {24, 20, 0}, 1).GetObject().SetLocalScale({0.5f, 0.5f, 1});
  Ref<Object> mask = CreateObject("Mask");
  mask->SetLocalPosition({0, -16, 0});
  mask->AddComponent<SpriteMask>().SetSprite(Sprite::Of(WhiteSquare(true), 1));
  MakeSprite("Masked", Solid(64, 32, blue), {0, -16, 0}, 2).SetMaskInteraction(MaskInteraction::VisibleInsideMask);

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -16, 16), "#FF0000FF") << "the floor through the hole";
  EXPECT_EQ(At(frame, -26, 16), "#FFFFFFFF");
  EXPECT_EQ(At(frame, 12, 20), "#FF0000FF") << "the floor through the hole of the square drawn at half its size";
  EXPECT_EQ(At(frame, 8.5f, 20), "#FFFFFFFF");
  EXPECT_EQ(At(frame, 24, 20), "#FFFFFFFF") << "the square without a hole covers the floor";
  EXPECT_EQ(At(frame, 0, -16), "#FF0000FF") << "the mask's hole lets nothing through";
  EXPECT_EQ(At(frame, -10, -16), "#0000FFFF");
  EXPECT_EQ(At(frame, 24, -16), "#FF0000FF") << "nothing shows outside the mask";
}

TEST_F(GlRenderTest, APictureDrawnAtAQuarterOfItsSizeIsSharpAgainAtItsOwn) {
  // One white column in four: at a quarter of its size each pixel is their average; then, at its size again, each
  // column is as it was.
  constexpr int side = 32;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t value = x % 4 == 1 ? 255 : 0;
      pixels.insert(pixels.end(), {value, value, value, 255});
    }
  }
  SpriteRenderer& sprite = MakeSprite("Columns", std::make_shared<Texture>(side, side, std::move(pixels)), {0, 0, 0});
  sprite.GetObject().SetLocalScale({0.25f, 0.25f, 1});
  auto frame = Rendering::Capture();
  for (const float x : {-3.5f, -0.5f, 2.5f})
    EXPECT_NEAR(Pixel(frame, x, 0)[0], 64, 3) << "at x " << x;
  sprite.GetObject().SetLocalScale({1, 1, 1});
  frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -14.5f, 0), "#FFFFFFFF");
  EXPECT_EQ(At(frame, -13.5f, 0), "#000000FF");
}

TEST_F(GlRenderTest, APictureWithClearMarginsShowsTheSameWithoutThem) {
  // A white square of 8 texels in the middle of 128 clear ones, drawn at a third of its size over blue: its smoothed
  // edge is as wide as with a speck at the corner that keeps the clear texels from being left out.
  const auto picture = [](bool speck) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        const bool inside = x >= 60 && x < 68 && y >= 60 && y < 68;
        const uint8_t alpha = inside ? 255 : speck && x == 0 && y == 0 ? 1 : 0;
        pixels.insert(pixels.end(), {255, 255, 255, alpha});
      }
    }
    return std::make_shared<Texture>(128, 128, std::move(pixels));
  };
  MakeSprite("Floor", Solid(64, 64, blue), {0, 0, 0}, 0);
  SpriteRenderer& square = MakeSprite("Square", picture(false), {0, 0, 0}, 1);
  square.GetObject().SetLocalScale({0.3f, 0.3f, 1});
  const auto trimmed = Rendering::Capture();
  square.SetSprite(Sprite::Of(picture(true), 1));
  const auto whole = Rendering::Capture();
  int edge = 0;
  for (float x = -12.5f; x <= 12.5f; x += 1) {
    for (float y = -12.5f; y <= 12.5f; y += 1) {
      const auto shown = Pixel(trimmed, x, y), expected = Pixel(whole, x, y);
      for (int channel = 0; channel < 4; ++channel)
        ASSERT_NEAR(shown[channel], expected[channel], 1) << "at " << x << ", " << y;
      if (shown[0] > 0 && shown[0] < 255) ++edge;
    }
  }
  EXPECT_GT(edge, 8) << "the square's edge is smoothed";
  EXPECT_EQ(At(trimmed, 20, 20), "#0000FFFF");
}

TEST_F(GlRenderTest, APictureOfOneColourDrawnSmallerKeepsItsColourAndALineAcrossAnother) {
  // Two smooth squares of 64 texels in one colour, drawn at a third of their size: the second has a white column of
  // two texels down its middle, which still shows, blended with its neighbours.
  const auto square = [](bool line) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (line && (x == 31 || x == 32))
          pixels.insert(pixels.end(), {255, 255, 255, 255});
        else
          pixels.insert(pixels.end(), {0x20, 0x60, 0xa0, 255});
      }
    }
    return std::make_shared<Texture>(64, 64, std::move(pixels));
  };
  MakeSprite("Plain", square(false), {-16, 0, 0}).GetObject().SetLocalScale({0.3f, 0.3f, 1});
  MakeSprite("Lined", square(true), {16, 0, 0}).GetObject().SetLocalScale({0.3f, 0.3f, 1});

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -16.5f, 0.5f), "#2060A0FF");
  EXPECT_EQ(At(frame, -22.5f, -6.5f), "#2060A0FF");
  EXPECT_GT(Pixel(frame, 16.5f, 0.5f)[0], 0x40) << "the white line, blended";
  EXPECT_EQ(At(frame, 10.5f, 0.5f), "#2060A0FF") << "away from the line";
}

TEST_F(GlRenderTest, CamerasCullByLayerAndStackOverlays) {
  auto& hidden = MakeSprite("Hidden", Solid(10, 10, red), {-10, 0, 0});
  hidden.GetObject().SetLayer(5);
  MakeSprite("Shown", Solid(10, 10, green), {10, 0, 0});
  camera->SetCullingMask(~(1 << 5));
  Camera& overlay = MakeCamera("Story Camera", 0);
  overlay.SetRenderType(Camera::RenderType::Overlay);
  overlay.SetCullingMask(1 << 5);

  auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -10, 0), "#000000FF") << "an overlay camera outside a stack draws nothing";
  EXPECT_EQ(At(frame, 10, 0), "#00FF00FF");

  camera->Stack().push_back(&overlay);
  overlay.GetObject().SetLocalPosition({5, 0, -10});
  frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -15, 0), "#FF0000FF") << "the stacked camera draws its layer from where it stands";
  EXPECT_EQ(At(frame, 10, 0), "#00FF00FF");

  // A second base camera of higher depth over the right half, clearing to white.
  Camera& right = MakeCamera("Right", 1);
  right.SetViewport({0.5f, 0, 0.5f, 1});
  right.SetBackgroundColor(Colors::white);
  right.SetCullingMask(0);
  frame = Rendering::Capture();
  EXPECT_EQ(At(frame, 10, 0), "#FFFFFFFF");
  EXPECT_EQ(At(frame, -15, 0), "#FF0000FF");
}

TEST_F(GlRenderTest, SharedStateIsOneDrawCallAndTexturesUploadOnceAndOnChange) {
  auto atlas = Solid(4, 4, red);
  for (int index = 0; index < 10; ++index)
    MakeSprite("Piece", atlas, {-30.0f + index * 6, 0, 0});
  Rendering::DrawFrame();
  EXPECT_EQ(Rendering::Current()->Stats().drawCalls, 1);
  EXPECT_EQ(Rendering::Current()->Stats().items, 10);
  EXPECT_EQ(Rendering::Current()->Stats().textureUploads, 1);

  Rendering::DrawFrame();
  EXPECT_EQ(Rendering::Current()->Stats().textureUploads, 0);

  auto changing = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 0, 255, 255});
  auto& sprite = MakeSprite("Changing", changing, {0, 20, 0});
  sprite.GetObject().SetLocalScale({8, 8, 1});
  Rendering::DrawFrame();
  changing->SetPixels(1, 1, {0, 255, 0, 255});
  const auto frame = Rendering::Capture();
  EXPECT_EQ(Rendering::Current()->Stats().textureUploads, 1);
  EXPECT_EQ(At(frame, 0, 20), "#00FF00FF");

  sprite.SetSprite(nullptr);
  changing.reset();
  Rendering::DrawFrame();
  EXPECT_EQ(Rendering::Current()->Stats().texturesFreed, 1);
}

TEST_F(GlRenderTest, APictureFromAFileIsHeldByGlAloneOnceUploadedAndReadAgainIfAskedFor) {
  // Four quarters of four colours, top left first, so that drawing shows which way up the pixels went.
  TemporaryFolder content;
  const std::array<std::array<uint8_t, 4>, 4> quarters{
      {{0, 200, 255, 255}, {255, 100, 0, 255}, {10, 20, 30, 255}, {40, 50, 60, 255}}};
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const auto& colour = quarters[static_cast<size_t>((y / 2) * 2 + x / 4)];
      pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
  }
  Rendering::WritePng(content.Path() / "Tile.png", 8, 4, pixels);
  Resources::Mount({content.Path()});
  const ScopeExit unmount([] { Resources::Mount({}); });
  auto fromFile = Texture::Load("Tile");
  ASSERT_TRUE(fromFile);
  auto inMemory = Solid(4, 2, green);
  MakeSprite("FromFile", fromFile, {-10, 0, 0}).GetObject().SetLocalScale({2, 2, 1});
  MakeSprite("InMemory", inMemory, {10, 0, 0});

  const auto frame = Rendering::Capture();
  EXPECT_EQ(Rendering::Current()->Stats().textureUploads, 2);
  EXPECT_EQ(At(frame, -14, 2), "#00C8FFFF") << "the top left, drawn from the pixels handed over";
  EXPECT_EQ(At(frame, -6, -2), "#28323CFF") << "the bottom right";
  EXPECT_EQ(At(frame, 10, 0), "#00FF00FF");
  EXPECT_EQ(fromFile->Pixels(), pixels) << "read again from the file";
  EXPECT_EQ(inMemory->Pixels().size(), 4u * 2 * 4) << "pixels made in memory are kept";

  // Let go of while hidden, a picture from a file is freed by the renderer and read again when it is next drawn, the
  // same; one made in memory has nowhere to be read from, and stays.
  fromFile->Unload();
  inMemory->Unload();
  const auto again = Rendering::Capture();
  EXPECT_EQ(Rendering::Current()->Stats().texturesFreed, 1);
  EXPECT_EQ(Rendering::Current()->Stats().textureUploads, 1);
  EXPECT_EQ(again, frame);
  EXPECT_EQ(inMemory->Pixels().size(), 4u * 2 * 4);

  // Pixels set anew belong to the texture: they are kept, and the file no longer counts.
  std::const_pointer_cast<Texture>(fromFile)->SetPixels(1, 1, {1, 2, 3, 255});
  Rendering::DrawFrame();
  EXPECT_EQ(fromFile->Pixels(), (std::vector<uint8_t>{1, 2, 3, 255}));
}

/// A screen-sized panel of the overlay, as a canvas draws, clipped to a rectangle if it has one.
struct Panel final : Drawable {
  Panel(Color color, int order, std::optional<Rect> clip) : color(color), order(order), clip(clip) {
    Drawables::Add(*this);
  }
  ~Panel() override { Drawables::Remove(*this); }

  int CullingLayer() const override { return 0; }
  bool IsOverlay() const override { return true; }
  DrawOrder Order(const View&) const override { return {.order = order}; }
  void Draw(DrawList& list, const View& view) const override {
    const Vec2 size = view.viewport.size;
    list.AddQuad(nullptr, {Vec3(0, 0, 0), Vec3(size.x, 0, 0), Vec3(size.x, size.y, 0), Vec3(0, size.y, 0)}, {0, 0},
                 {1, 1}, color, clip);
  }

  Color color;
  int order;
  std::optional<Rect> clip;
};

TEST_F(GlRenderTest, TheOverlayDrawsLastInItsOwnOrderAndClips) {
  MakeSprite("Under", Solid(64, 64, blue), {0, 0, 0});
  const Panel front(green, 1, Rect{{0, 0}, {32, 64}});
  const Panel back(red.WithAlpha(0.5f), 0, std::nullopt);

  const auto frame = Rendering::Capture();
  EXPECT_EQ(At(frame, -10, 0), "#00FF00FF");
  EXPECT_EQ(At(frame, 10, 0), "#80007FFF") << "half of the red panel over the camera's sprite";
}

// The sanitizers hold freed memory back, so that there the memory held says nothing of what the driver queues.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DRAWING_TEST_SANITIZED
#endif
#endif
#ifdef DRAWING_TEST_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

/// The memory that the process holds, in MiB.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

TEST_F(GlRenderTest, FramesThatNothingPresentsDoNotPileUpInTheDriver) {
  // Offscreen, as playtest and bench draw, nothing swaps buffers: unless the renderer sends each frame off and waits
  // for the one before, the software driver keeps every frame's commands and vertices queued.
  if (sanitized) GTEST_SKIP() << "the sanitizers keep freed memory";
  const auto piece = Solid(2, 2, red);
  for (int index = 0; index < 400; ++index)
    MakeSprite("Piece", piece, {float(index % 60) - 30, float(index / 60) * 8 - 28, 0}, index % 2);
  for (int frame = 0; frame < 20; ++frame)
    Rendering::DrawFrame();
  const double before = ResidentMb();
  for (int frame = 0; frame < 400; ++frame)
    Rendering::DrawFrame();
  EXPECT_LT(ResidentMb() - before, 8) << "MiB more after 400 frames";
}

TEST_F(RenderTest, ANullRendererCountsTheSameWhetherTheVerticesAreBuiltOrNot) {
  // Simple, nine-slice and tiled sprites, one of no size, a mask with the sprites that it masks, and an overlay
  // quad: counted without their vertices, they give the calls, items and vertices that building them gives.
  const auto plain = Solid(6, 6, red, green);
  auto bordered = std::make_shared<Sprite>(*Sprite::Of(plain, 1));
  bordered->border = {1, 1, 1, 1};
  MakeSprite("Simple", plain, {-20, 0, 0});
  for (const auto& [name, mode, size] : {std::tuple{"Sliced", SpriteRenderer::DrawMode::Sliced, Vec2(40, 20)},
                                         std::tuple{"Tiled", SpriteRenderer::DrawMode::Tiled, Vec2(10, 4)},
                                         std::tuple{"Empty", SpriteRenderer::DrawMode::Sliced, Vec2(0, 4)}}) {
    auto& drawn = MakeSprite(name, plain, {0, 0, 0}, 1);
    drawn.SetSprite(bordered);
    drawn.SetDrawMode(mode);
    drawn.SetSize(size);
  }
  Ref<Object> mask = CreateObject("Mask");
  mask->AddComponent<SpriteMask>().SetSprite(Sprite::Of(Solid(8, 8, Colors::white), 1));
  MakeSprite("Inside", Solid(4, 4, blue), {0, 10, 0}, 2).SetMaskInteraction(MaskInteraction::VisibleInsideMask);
  MakeSprite("Outside", Solid(4, 4, blue), {0, -10, 0}, 2).SetMaskInteraction(MaskInteraction::VisibleOutsideMask);
  const Panel overlay(green, 0, std::nullopt);

  RenderStats built, counted;
  for (const auto& [geometry, stats] : {std::pair{NullGeometry::Built, &built}, {NullGeometry::Counted, &counted}}) {
    Rendering::Use(CreateNullRenderer(geometry));
    Loop::Frame(1.0f / 60);
    *stats = Rendering::Current()->Stats();
  }
  // One quad each for the simple sprite, the mask, the masked sprites and the overlay; nine for the nine-slice; the
  // tiled one's 4 x 4 middle fills its 8 x 2 units in two columns and one row cut short, within its borders.
  EXPECT_EQ(built.items, 7) << "the sprite of no size draws nothing";
  EXPECT_EQ(built.vertices, 4 * (5 + 9 + 4 * 3));
  EXPECT_EQ(counted.items, built.items);
  EXPECT_EQ(counted.vertices, built.vertices);
  EXPECT_EQ(counted.drawCalls, built.drawCalls);
}

TEST(DrawList, AnItemBuiltInTheRoomOfAnEarlierOneStartsEmptyAndTheListLetsGoOfTextures) {
  DrawList list;
  auto texture = std::make_shared<const Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  DrawItem& first = list.Next();
  first.texture = texture;
  first.vertices.resize(4);
  first.indices = {0, 1, 2};
  first.clip = Rect{{0, 0}, {1, 1}};
  first.stencil = spriteMaskStencil;
  first.additive = true;
  first.unbuiltVertices = 4;
  list.Clear();
  EXPECT_TRUE(list.Items().empty());
  EXPECT_EQ(texture.use_count(), 1) << "a cleared list holds no texture of its last frame";

  const DrawItem& again = list.Next();
  EXPECT_EQ(again.VertexCount(), 0u);
  EXPECT_TRUE(again.indices.empty());
  EXPECT_FALSE(again.clip);
  EXPECT_EQ(again.stencil, Stencil{});
  EXPECT_FALSE(again.additive);
  EXPECT_FALSE(again.texture || again.material);
  EXPECT_EQ(list.Items().size(), 1u);
}

TEST_F(RenderTest, TheNullRendererCountsBatchesAndHasNoPixels) {
  Rendering::Use(CreateNullRenderer());
  const auto first = Solid(2, 2, red);
  const auto second = Solid(2, 2, blue);
  for (int index = 0; index < 6; ++index)
    MakeSprite("Alternating", index % 2 ? first : second, {0, 0, 0}, index);
  MakeSprite("Culled", first, {0, 0, 0}).GetObject().SetLayer(3);
  camera->SetCullingMask(~(1 << 3));

  Loop::Frame(1.0f / 60);
  EXPECT_EQ(Rendering::Current()->Stats().drawCalls, 6) << "neighbours in order alternate textures";
  EXPECT_EQ(Rendering::Current()->Stats().items, 6);
  EXPECT_THROW(Rendering::Capture(), InvalidOperation);
}

} // namespace
