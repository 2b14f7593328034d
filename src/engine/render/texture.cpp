#include "engine/render/texture.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <SDL_image.h>

#include <map>
#include <mutex>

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

std::shared_ptr<const Texture> Decode(const std::filesystem::path& file, std::string name) {
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) throw FormatError(Format("{0} is not a picture: {1}", file, std::string(IMG_GetError())));
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) throw FormatError(Format("{0} cannot be converted: {1}", file, std::string(SDL_GetError())));
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int row = 0; row < rgba->h; ++row) {
    const auto* source = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(row) * rgba->pitch;
    std::copy_n(source, rgba->w * 4, pixels.data() + static_cast<ptrdiff_t>(row) * rgba->w * 4);
  }
  return std::make_shared<const Texture>(rgba->w, rgba->h, std::move(pixels), std::move(name));
}

} // namespace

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
  auto texture = Decode(*file, std::string(key));
  const std::lock_guard lock(cache.mutex);
  cache.loaded[std::string(key)] = texture;
  return texture;
}

std::shared_ptr<const Texture> Texture::White() {
  static const auto white = std::make_shared<const Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "White");
  return white;
}

void Texture::SetPixels(int newWidth, int newHeight, std::vector<uint8_t> rgba) {
  if (newWidth < 0 || newHeight < 0 || rgba.size() != static_cast<size_t>(newWidth) * newHeight * 4) {
    throw ArgumentError(Format("A {0} x {1} texture needs {2} bytes.", newWidth, newHeight, newWidth * newHeight * 4));
  }
  width = newWidth;
  height = newHeight;
  pixels = std::move(rgba);
  ++version;
}

std::vector<uint64_t> Texture::TakeReleased() {
  TextureCache& cache = Textures();
  const std::lock_guard lock(cache.mutex);
  return std::exchange(cache.released, {});
}

} // namespace Engine
