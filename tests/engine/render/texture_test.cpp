#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/scope_exit.h"
#include "engine/render/rendering.h"
#include "engine/render/texture.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace Engine;
using namespace Testing;

/// A picture whose every pixel tells where it is, so that a mix-up between two pictures or two rows shows.
std::vector<uint8_t> PixelsOf(int width, int height, uint8_t seed) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), seed, uint8_t(255 - seed)});
  }
  return pixels;
}

class TextureFileTest : public testing::Test {
protected:
  TextureFileTest() { Resources::Mount({content.Path()}); }
  ~TextureFileTest() override { Resources::Mount({}); }

  TemporaryFolder content;
};

TEST_F(TextureFileTest, ManyPicturesLoadedAtOnceEachGetTheirOwnPixels) {
  // More pictures than there are workers, so that some wait and the main thread takes some of them itself.
  constexpr int count = 40;
  for (int index = 0; index < count; ++index)
    Rendering::WritePng(content.Path() / ("Picture" + std::to_string(index) + ".png"), 30 + index, 20,
                        PixelsOf(30 + index, 20, uint8_t(index)));
  Rendering::WritePng(content.Path() / "Unread.png", 50, 20, PixelsOf(50, 20, 20));
  Resources::Mount({content.Path()});
  std::vector<std::shared_ptr<const Texture>> textures;
  for (int index = 0; index < count; ++index)
    textures.push_back(Texture::Load("Picture" + std::to_string(index)));
  for (int index = count - 1; index >= 0; --index) {
    const Texture& texture = *textures[static_cast<size_t>(index)];
    ASSERT_EQ(texture.Width(), 30 + index) << "the size is known before the pixels";
    ASSERT_EQ(texture.Height(), 20);
    EXPECT_EQ(texture.Pixels(), PixelsOf(30 + index, 20, uint8_t(index))) << "picture " << index;
  }
  EXPECT_EQ(Texture::Load("Picture3"), textures[3]) << "one loaded key is one texture";

  // The form to upload, made by a worker for a file that nothing has read yet, and here for pixels in memory, is the
  // same; the worker makes the smaller copies too, as they are made from pixels in memory when they are uploaded.
  const auto fresh = Texture::Load("Unread");
  const Texture::UploadPixels fromWorker = fresh->TakeUploadPixels();
  const Texture::UploadPixels inMemory = Texture(50, 20, PixelsOf(50, 20, 20)).TakeUploadPixels();
  EXPECT_EQ(fromWorker.pixels, inMemory.pixels);
  EXPECT_TRUE(inMemory.smallerCopies.empty());
  std::vector<uint8_t> copies;
  Texture::SmallerCopies(50, 20, inMemory.pixels.data(), copies);
  EXPECT_EQ(fromWorker.smallerCopies, copies);
  EXPECT_EQ(fresh->Pixels(), PixelsOf(50, 20, 20)) << "straight again, read from the file";

  // Handed over and read again, or replaced before they were ever decoded.
  EXPECT_EQ(textures[5]->TakePixels(), PixelsOf(35, 20, 5));
  EXPECT_EQ(textures[5]->Pixels(), PixelsOf(35, 20, 5));
  const auto replaced = Texture::Load("Picture39");
  textures.clear();
  std::const_pointer_cast<Texture>(replaced)->SetPixels(1, 1, {1, 2, 3, 4});
  EXPECT_EQ(replaced->Pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(TextureFileTest, APictureWithoutAlphaIsReadOpaqueInEitherForm) {
  // Two rows of two RGB pixels, as a picture with no transparency is stored.
  const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb), 2, 2, 24, 6, SDL_PIXELFORMAT_RGB24);
  ASSERT_TRUE(surface);
  ASSERT_EQ(IMG_SavePNG(surface, (content.Path() / "Opaque.png").c_str()), 0);
  SDL_FreeSurface(surface);
  Resources::Mount({content.Path()});
  const auto texture = Texture::Load("Opaque");
  EXPECT_EQ(texture->TakeUploadPixels().pixels,
            (std::vector<uint8_t>{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
  EXPECT_EQ(texture->Pixels(), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
}

TEST_F(TextureFileTest, APictureDecodedAheadButNotDrawnLetsGoOfItAndIsReadAgainWhenDrawn) {
  Rendering::WritePng(content.Path() / "Ahead.png", 64, 32, PixelsOf(64, 32, 3));
  Rendering::WritePng(content.Path() / "Shown.png", 64, 32, PixelsOf(64, 32, 4));
  Resources::Mount({content.Path()});
  const auto ahead = Texture::Load("Ahead");
  const auto shown = Texture::Load("Shown");
  const Texture::UploadPixels drawnAtOnce = shown->TakeUploadPixels();
  EXPECT_FALSE(drawnAtOnce.smallerCopies.empty()) << "drawn as it was decoded, with the copies made beside it";
  // Frames go by, far more than a worker takes to decode so small a picture, and nothing draws it.
  for (int frame = 0; frame < 3000; ++frame) {
    Texture::LetGoOfUndrawn();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const Texture::UploadPixels drawnLate = ahead->TakeUploadPixels();
  EXPECT_TRUE(drawnLate.smallerCopies.empty()) << "its decoded pixels went, and it was read again";
  EXPECT_EQ(drawnLate.pixels, Texture(64, 32, PixelsOf(64, 32, 3)).TakeUploadPixels().pixels);
  EXPECT_EQ(ahead->Pixels(), PixelsOf(64, 32, 3));
}

TEST(TextureUploadTest, PixelsAreUploadedMultipliedByTheirAlphaWithTheBottomRowFirst) {
  const Texture texture(1, 2, {200, 100, 0, 128, 10, 20, 30, 255});
  EXPECT_EQ(texture.TakeUploadPixels().pixels, (std::vector<uint8_t>{10, 20, 30, 255, 100, 50, 0, 128}));
  EXPECT_EQ(texture.Pixels(), (std::vector<uint8_t>{200, 100, 0, 128, 10, 20, 30, 255})) << "pixels in memory stay";
}

TEST(TextureUploadTest, EachSmallerCopyHalvesTheOneAboveDownToOneTexel) {
  // Texel values along one row, one channel shown: 4 x 2 halves evenly into the average of each square, then of the
  // two left; 3 x 1 does not, and its one texel is the middle one of the three, not their average.
  const auto row = [](std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> pixels;
    for (const uint8_t value : values)
      pixels.insert(pixels.end(), {value, value, value, 255});
    return pixels;
  };
  struct Case {
    int width, height;
    std::vector<uint8_t> pixels, copies;
  };
  const Case cases[] = {
      {4, 2, row({0, 100, 200, 255, 50, 150, 0, 0}), row({75, 114, 95})},
      {3, 1, row({0, 90, 255}), row({90})},
      {1, 1, row({7}), {}},
      {1, 4, row({0, 40, 80, 120}), row({20, 100, 60})},
  };
  for (const Case& each : cases) {
    std::vector<uint8_t> copies;
    Texture::SmallerCopies(each.width, each.height, each.pixels.data(), copies);
    EXPECT_EQ(copies, each.copies) << each.width << " x " << each.height;
    EXPECT_EQ(copies.size(), Texture::SmallerCopiesSize(each.width, each.height));
  }
}

TEST_F(TextureFileTest, APictureLetGoOfBeforeItIsDecodedIsNoTrouble) {
  for (int index = 0; index < 20; ++index)
    Rendering::WritePng(content.Path() / ("Dropped" + std::to_string(index) + ".png"), 64, 64, PixelsOf(64, 64, 1));
  Resources::Mount({content.Path()});
  for (int index = 0; index < 20; ++index)
    EXPECT_TRUE(Texture::Load("Dropped" + std::to_string(index)));
  // Loaded again once let go of: a new texture, decoded anew.
  EXPECT_EQ(Texture::Load("Dropped7")->Pixels(), PixelsOf(64, 64, 1));
}

TEST_F(TextureFileTest, ADamagedPictureIsLoggedAndDrawnAsNothingAndOneThatIsNoPictureFailsAtOnce) {
  // A real header over damaged data: its size is believed, its pixels are not.
  Rendering::WritePng(content.Path() / "Whole.png", 6, 4, PixelsOf(6, 4, 9));
  std::ifstream whole(content.Path() / "Whole.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  bytes.resize(40);
  bytes += std::string(30, 'x');
  content.Write("Damaged.png", bytes);
  content.Write("Text.png", "this is no picture at all");
  Resources::Mount({content.Path()});

  LogCapture log;
  const auto damaged = Texture::Load("Damaged");
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->Width(), 6);
  EXPECT_EQ(damaged->Pixels(), std::vector<uint8_t>(6 * 4 * 4, 0)) << "transparent, at the size it gave";
  const auto errors = log.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Damaged.png"), std::string::npos) << errors[0];
  EXPECT_EQ(damaged->TakePixels().size(), 6u * 4 * 4) << "it has no file to read again";
  EXPECT_TRUE(log.TakeErrors().empty()) << "logged once";

  EXPECT_THROW(Texture::Load("Text"), FormatError);
  EXPECT_FALSE(Texture::Load("Missing"));
}

} // namespace
