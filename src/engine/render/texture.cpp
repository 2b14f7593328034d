#include "engine/render/texture.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <SDL_image.h>

#include <array>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace Engine {

namespace {

constinit std::atomic<uint64_t> lastTextureId = 0;

struct TextureCache {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<const Texture>, std::less<>> loaded;
  std::vector<uint64_t> released;
};

TextureCache& Textures() {
  static auto& cache = *new TextureCache;
  return cache;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// The picture's pixels, RGBA, rows from the top, with its size.
std::tuple<int, int, std::vector<uint8_t>> Decode(const std::filesystem::path& file) {
  Surface loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) throw FormatError(Format("{0} is not a picture: {1}", file, std::string(IMG_GetError())));
  // Most pictures are RGBA already: only the others are converted, so that a large one is not held twice more.
  if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
    loaded = Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!loaded) throw FormatError(Format("{0} cannot be converted: {1}", file, std::string(SDL_GetError())));
  }
  const SDL_Surface& rgba = *loaded;
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba.w) * rgba.h * 4);
  for (int row = 0; row < rgba.h; ++row) {
    const auto* source = static_cast<const uint8_t*>(rgba.pixels) + static_cast<ptrdiff_t>(row) * rgba.pitch;
    std::copy_n(source, rgba.w * 4, pixels.data() + static_cast<ptrdiff_t>(row) * rgba.w * 4);
  }
  return {rgba.w, rgba.h, std::move(pixels)};
}

/// The width and height in a PNG's header, if the file starts as a PNG does with a size that can be drawn.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  constexpr std::array<unsigned char, 16> start{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (!std::equal(start.begin(), start.end(), header.begin())) return std::nullopt;
  const auto number = [&](size_t at) {
    return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) |
           uint32_t(header[at + 3]);
  };
  // The limit keeps width * height * 4 inside an int, as the decoder's own does.
  constexpr uint32_t largest = 16384;
  const uint32_t width = number(16), height = number(20);
  if (width == 0 || height == 0 || width > largest || height > largest) return std::nullopt;
  return std::pair{int(width), int(height)};
}

} // namespace

/// Reads a texture's pixels from its file.
struct TextureFile {
  /// A PNG's size is read from its header, and its pixels only when they are first asked for: pictures that a scene
  /// loads but never shows (a building's other looks, effects yet to play) take no memory. Other pictures are read
  /// whole, so that one that is not a picture fails here.
  static std::shared_ptr<const Texture> Load(const std::filesystem::path& file, std::string name) {
    if (const auto size = PngSize(file)) {
      auto texture = std::make_shared<Texture>(0, 0, std::vector<uint8_t>{}, std::move(name));
      texture->width = size->first;
      texture->height = size->second;
      texture->file = file.string();
      return texture;
    }
    auto [width, height, pixels] = Decode(file);
    auto texture = std::make_shared<Texture>(width, height, std::move(pixels), std::move(name));
    texture->file = file.string();
    return texture;
  }

  static void Reload(const Texture& texture) {
    auto [width, height, pixels] = Decode(texture.file);
    if (width != texture.width || height != texture.height)
      throw FormatError(Format("{0} changed its size while it was in use.", texture.file));
    texture.pixels = std::move(pixels);
  }
};

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width(width), height(height), pixels(std::move(rgba)), name(std::move(name)), id(++lastTextureId) {
  if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
    throw ArgumentError(
        Format("A {0} x {1} texture needs {2} bytes, not {3}.", width, height, width * height * 4, pixels.size()));
  }
}

Texture::~Texture() {
  TextureCache& cache = Textures();
  const std::lock_guard lock(cache.mutex);
  cache.released.push_back(id);
}

std::shared_ptr<const Texture> Texture::Load(std::string_view key) {
  TextureCache& cache = Textures();
  {
    const std::lock_guard lock(cache.mutex);
    if (const auto found = cache.loaded.find(key); found != cache.loaded.end()) {
      if (auto texture = found->second.lock()) return texture;
    }
  }
  const auto file = Resources::Find(key, {".png"});
  if (!file) return nullptr;
  auto texture = TextureFile::Load(*file, std::string(key));
  const std::lock_guard lock(cache.mutex);
  cache.loaded[std::string(key)] = texture;
  return texture;
}

std::shared_ptr<const Texture> Texture::White() {
  static const auto white = std::make_shared<const Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "White");
  return white;
}

const std::vector<uint8_t>& Texture::Pixels() const {
  if (pixels.empty() && !file.empty() && width > 0 && height > 0) {
    try {
      TextureFile::Reload(*this);
    } catch (const FormatError& error) {
      // A file damaged past its header is found only now: it shows as nothing, and the log says why.
      Log::Error(error.what());
      pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    }
  }
  return pixels;
}

std::vector<uint8_t> Texture::TakePixels() const {
  if (file.empty()) return pixels;
  Pixels();
  return std::exchange(pixels, {});
}

void Texture::SetPixels(int newWidth, int newHeight, std::vector<uint8_t> rgba) {
  if (newWidth < 0 || newHeight < 0 || rgba.size() != static_cast<size_t>(newWidth) * newHeight * 4) {
    throw ArgumentError(Format("A {0} x {1} texture needs {2} bytes.", newWidth, newHeight, newWidth * newHeight * 4));
  }
  width = newWidth;
  height = newHeight;
  pixels = std::move(rgba);
  file.clear();
  ++version;
}

std::vector<uint64_t> Texture::TakeReleased() {
  TextureCache& cache = Textures();
  const std::lock_guard lock(cache.mutex);
  return std::exchange(cache.released, {});
}

} // namespace Engine
