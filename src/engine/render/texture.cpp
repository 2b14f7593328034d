#include "engine/render/texture.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <SDL_image.h>

#include <map>
#include <mutex>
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

} // namespace

/// Reads a texture's pixels from its file.
struct TextureFile {
  static std::shared_ptr<const Texture> Load(const std::filesystem::path& file, std::string name) {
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
  if (pixels.empty() && !file.empty() && width > 0 && height > 0) TextureFile::Reload(*this);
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
