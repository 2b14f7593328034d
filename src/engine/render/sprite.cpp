/*
 * Turns content keys into shared sprites, and works out where a sprite's region lies in its
 * texture. A load asks the cache first, then the atlas of the key's folder, and last a texture of
 * its own; the latter two end in the same reader of settings. Sprites are cached weakly and go
 * with their last user, while atlas listings stay, each cache behind its own mutex. Damaged
 * settings come out as a `FormatError` that names the key, and a key without a picture gives null,
 * which is not cached.
 */
#include "engine/render/sprite.h"

#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace Engine {

namespace {

struct SpriteCache {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<const Sprite>, std::less<>> loaded;
};

SpriteCache& Sprites() {
  // Never destroyed, so sprites can still be asked for while other statics are torn down at exit.
  static auto& cache = *new SpriteCache;
  return cache;
}

/// An atlas's listing, read once for all the sprites that it packs, and again only if its file changes.
struct AtlasListing {
  std::filesystem::file_time_type written;
  std::shared_ptr<const Json> members;
};

std::shared_ptr<const Json> AtlasMembers(const std::filesystem::path& file) {
  static std::mutex mutex;
  static auto& listings = *new std::map<std::filesystem::path, AtlasListing>;
  std::error_code failure;
  // Taken before the file is read: a write in between leaves the older time stored, so the next
  // call reads again.
  const auto written = std::filesystem::last_write_time(file, failure);
  const std::lock_guard lock(mutex);
  AtlasListing& listing = listings[file];
  if (!listing.members || failure || listing.written != written) {
    // A parse that throws leaves the entry as it was, so the next call tries again.
    listing.members = std::make_shared<const Json>(ParseJson(Files::Read(file).value_or("{}")));
    listing.written = written;
  }
  return listing.members;
}

Vec4 Numbers4(const Json& settings, const char* name, Vec4 fallback) {
  if (!settings.contains(name)) return fallback;
  const Json& value = settings[name];
  if (!value.is_array() || value.size() != 4) throw FormatError(Format("\"{0}\" takes four numbers.", name));
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

/// Reads the settings that the content build writes beside each picture, or into an atlas's listing.
std::shared_ptr<Sprite> FromSettings(const Json& settings, std::string name, std::shared_ptr<const Texture> texture) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->texture = std::move(texture);
  sprite->region = {{0, 0}, {float(sprite->texture->Width()), float(sprite->texture->Height())}};
  if (settings.contains("region")) {
    const Vec4 region = Numbers4(settings, "region", {});
    // Position, then size: [32, 0, 64, 48] starts 32 pixels from the left and is 64 wide and 48
    // high.
    sprite->region = {{region.x, region.y}, {region.z, region.w}};
  }
  if (settings.contains("pivot")) {
    const Json& pivot = settings["pivot"];
    if (!pivot.is_array() || pivot.size() != 2) throw FormatError("\"pivot\" takes two numbers.");
    sprite->pivot = {pivot[0].get<float>(), pivot[1].get<float>()};
  }
  sprite->pixelsPerUnit = settings.value("pixelsPerUnit", 100.0f);
  // `SizeInUnits` divides by this.
  if (sprite->pixelsPerUnit <= 0) throw FormatError("\"pixelsPerUnit\" must be above 0.");
  sprite->border = Numbers4(settings, "border", Vec4(0));
  return sprite;
}

// For "ui/icons/star" the member "star" of the atlas "ui/icons" is tried first, so a packed
// picture wins over a lone one of the same key. A key without a slash skips the atlas.
std::shared_ptr<const Sprite> LoadUncached(std::string_view key) {
  const size_t slash = key.rfind('/');
  if (slash != std::string_view::npos) {
    const std::string_view folder = key.substr(0, slash);
    if (const auto atlas = Resources::Find(folder, {".atlas"})) {
      const std::string member(key.substr(slash + 1));
      // Held here so that the listing stays alive if another thread replaces it.
      const auto members = AtlasMembers(*atlas);
      const Json& listing = *members;
      if (listing.contains(member)) {
        auto texture = Texture::Load(std::string(folder) + ".atlas");
        if (!texture) throw FormatError(Format("The atlas {0} has no picture.", std::string(folder)));
        return FromSettings(listing[member], member, std::move(texture));
      }
    }
  }
  auto texture = Texture::Load(key);
  if (!texture) return nullptr;
  const auto settingsFile = Resources::Find(key, {".sprite"});
  const Json settings = settingsFile ? ParseJson(Files::Read(*settingsFile).value_or("{}")) : Json::object();
  const std::string name(slash == std::string_view::npos ? key : key.substr(slash + 1));
  return FromSettings(settings, name, std::move(texture));
}

} // namespace

std::shared_ptr<const Sprite> Sprite::Load(std::string_view key) {
  SpriteCache& cache = Sprites();
  {
    const std::lock_guard lock(cache.mutex);
    if (const auto found = cache.loaded.find(key); found != cache.loaded.end()) {
      if (auto sprite = found->second.lock()) return sprite;
    }
  }
  std::shared_ptr<const Sprite> sprite;
  try {
    // No lock is held while files are read, so two threads may load the same key at once; the
    // later one's sprite stays in the cache.
    sprite = LoadUncached(key);
  } catch (const FormatError& error) {
    throw FormatError(Format("The sprite {0} cannot be used: {1}", std::string(key), std::string(error.what())));
  }
  if (!sprite) return nullptr;
  const std::lock_guard lock(cache.mutex);
  cache.loaded[std::string(key)] = sprite;
  return sprite;
}

std::shared_ptr<const Sprite> Sprite::Of(std::shared_ptr<const Texture> texture, float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = texture->Name();
  sprite->region = {{0, 0}, {float(texture->Width()), float(texture->Height())}};
  sprite->pixelsPerUnit = pixelsPerUnit;
  // Moved last, since the lines above still read `texture`.
  sprite->texture = std::move(texture);
  return sprite;
}

// Regions count y from the top and v grows upwards, so the region's lower edge gives the smaller
// v. In a 256 x 128 texture, a region at (32, 0) of 64 x 48 runs from (0.125, 0.625) to (0.375,
// 1).
Vec2 Sprite::UvMin() const {
  const Vec2 size{float(texture->Width()), float(texture->Height())};
  return {region.min.x / size.x, 1 - (region.min.y + region.size.y) / size.y};
}

Vec2 Sprite::UvMax() const {
  const Vec2 size{float(texture->Width()), float(texture->Height())};
  return {(region.min.x + region.size.x) / size.x, 1 - region.min.y / size.y};
}

} // namespace Engine
