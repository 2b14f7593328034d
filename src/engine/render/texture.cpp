#include "engine/render/texture.h"

#include "engine/assets/resources.h"
#include "engine/async/pool.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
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

/// A colour channel multiplied by its alpha, rounded.
uint8_t TimesAlpha(unsigned channel, unsigned alpha) {
  return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

/// Turns straight pixels, rows from the top, into what a renderer uploads: colours multiplied by their alpha, so that
/// smoothing never brings in the colour of a transparent neighbour, and rows from the bottom, as GL counts them.
void ToUploadForm(int width, int height, std::vector<uint8_t>& pixels) {
  const size_t row = static_cast<size_t>(width) * 4;
  for (size_t at = 0; at < pixels.size(); at += 4) {
    const unsigned alpha = pixels[at + 3];
    for (size_t channel = 0; channel < 3; ++channel)
      pixels[at + channel] = TimesAlpha(pixels[at + channel], alpha);
  }
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top * row),
                     pixels.begin() + static_cast<ptrdiff_t>((top + 1) * row),
                     pixels.begin() + static_cast<ptrdiff_t>(bottom * row));
}

/// Reads a picture file, failing for one that is not a picture, with RGB or RGBA pixels as they lie in memory.
Surface Load(const std::filesystem::path& file) {
  Surface loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) throw FormatError(Format("{0} is not a picture: {1}", file, std::string(IMG_GetError())));
  // Most pictures are RGBA or RGB already: only the others are converted, so that a large one is not held twice more.
  const Uint32 format = loaded->format->format;
  if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_RGB24) {
    loaded = Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!loaded) throw FormatError(Format("{0} cannot be converted: {1}", file, std::string(SDL_GetError())));
  }
  return loaded;
}

/// Appends the picture's rows to `pixels` as RGBA, the bottom row first where `upload` asks for the form that a
/// renderer uploads, with colours multiplied by their alpha.
void AppendRows(const SDL_Surface& surface, bool upload, std::vector<uint8_t>& pixels) {
  const bool withAlpha = surface.format->format == SDL_PIXELFORMAT_RGBA32;
  const size_t width = static_cast<size_t>(surface.w);
  pixels.reserve(pixels.size() + width * surface.h * 4);
  for (int index = 0; index < surface.h; ++index) {
    const int row = upload ? surface.h - 1 - index : index;
    const auto* from = static_cast<const uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(row) * surface.pitch;
    if (withAlpha && !upload) {
      pixels.insert(pixels.end(), from, from + width * 4);
      continue;
    }
    // A row at a time, so that the room is filled while it is at hand.
    const size_t at = pixels.size();
    pixels.resize(at + width * 4);
    uint8_t* to = pixels.data() + at;
    if (!withAlpha) {
      for (size_t x = 0; x < width; ++x, from += 3, to += 4) {
        std::copy_n(from, 3, to);
        to[3] = 255;
      }
      continue;
    }
    for (size_t x = 0; x < width; ++x, from += 4, to += 4) {
      const unsigned alpha = from[3];
      for (int channel = 0; channel < 3; ++channel)
        to[channel] = TimesAlpha(from[channel], alpha);
      to[3] = from[3];
    }
  }
}

/// The picture's pixels, RGBA, rows from the top, with its size; written into `pixels`, whose room is used if it has
/// enough. With `upload`, in the form that a renderer uploads, as `ToUploadForm` makes it.
std::tuple<int, int, std::vector<uint8_t>> Decode(const std::filesystem::path& file, std::vector<uint8_t> pixels = {},
                                                  bool upload = false) {
  const Surface loaded = Load(file);
  pixels.clear();
  AppendRows(*loaded, upload, pixels);
  return {loaded->w, loaded->h, std::move(pixels)};
}

/// The size that a PNG file gives in its header, or nothing for a file that is not one: that is decoded at once.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  uint8_t header[24] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (!std::equal(std::begin(signature), std::end(signature), header)) return std::nullopt;
  const auto number = [&](int at) {
    return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
           uint32_t(header[at + 3]);
  };
  const uint32_t width = number(16), height = number(20);
  // A size past what a texture can be is left to the decoder to refuse.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
  return std::pair{int(width), int(height)};
}

/// Gives back what a worker's decoding held ahead of drawing, once its picture is taken or has gone.
void GiveBackAhead(size_t bytes);

} // namespace

/// A picture that a worker decodes, into the form that a renderer uploads, while the scene that asked for it goes on
/// loading. Whoever needs the pixels first takes them: the main thread decodes the picture itself if no worker has
/// begun it.
struct PendingPicture {
  enum class Stage { Waiting, Decoding, Done };

  /// The room for the pixels and their smaller copies is taken here, on the main thread, which frees them after their
  /// upload: memory that a worker took would stay with the worker's own heap, where the main thread could not use it
  /// again.
  PendingPicture(std::filesystem::path file, int width, int height)
      : file(std::move(file)),
        bytes(static_cast<size_t>(width) * height * 4 + Texture::SmallerCopiesSize(width, height)) {
    room.reserve(static_cast<size_t>(width) * height * 4);
    copiesRoom.reserve(Texture::SmallerCopiesSize(width, height));
  }

  PendingPicture(const PendingPicture&) = delete;

  ~PendingPicture() {
    if (counted) GiveBackAhead(bytes);
  }

  /// The pixels, or why there are none.
  struct Outcome {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> smallerCopies;
    std::string error;
  };

  /// By a worker, which counted it against what may be decoded ahead: decodes the picture unless it was taken.
  void Run() {
    {
      std::unique_lock lock(mutex);
      if (stage != Stage::Waiting) {
        lock.unlock();
        GiveBackAhead(bytes);
        return;
      }
      stage = Stage::Decoding;
      counted = true;
    }
    Outcome outcome = Read();
    {
      const std::lock_guard lock(mutex);
      result = std::move(outcome);
      stage = Stage::Done;
    }
    finished.notify_all();
  }

  /// Decoded here if no worker has begun, else as soon as the worker is done.
  Outcome Take() {
    std::unique_lock lock(mutex);
    if (stage == Stage::Waiting) {
      stage = Stage::Decoding;
      lock.unlock();
      return Read();
    }
    finished.wait(lock, [this] { return stage == Stage::Done; });
    Outcome taken = std::move(result);
    const bool givenBack = std::exchange(counted, false);
    lock.unlock();
    if (givenBack) GiveBackAhead(bytes);
    return taken;
  }

  /// Whether a worker has decoded it, and nobody has taken it yet.
  bool Decoded() const {
    const std::lock_guard lock(mutex);
    return stage == Stage::Done;
  }

  const std::filesystem::path file;
  /// What its decoding holds until it is taken: its pixels and their smaller copies.
  const size_t bytes;

private:
  Outcome Read() {
    Outcome outcome;
    try {
      std::tie(outcome.width, outcome.height, outcome.pixels) = Decode(file, std::move(room), true);
      // Nearly every picture is drawn smaller than its size, at least at first: the copies that smoothing draws from
      // are made here, so that the main thread only uploads them.
      outcome.smallerCopies = std::move(copiesRoom);
      outcome.smallerCopies.clear();
      Texture::SmallerCopies(outcome.width, outcome.height, outcome.pixels.data(), outcome.smallerCopies);
    } catch (const std::exception& error) {
      outcome.error = error.what();
    }
    return outcome;
  }

  mutable std::mutex mutex;
  std::condition_variable finished;
  Stage stage = Stage::Waiting;
  std::vector<uint8_t> room;
  std::vector<uint8_t> copiesRoom;
  Outcome result;
  /// Whether a worker's decoding of it counts against what may be decoded ahead: until it is taken, or has gone.
  bool counted = false;
};

namespace {

/// The pictures that wait for a worker, first come first served, by a few jobs on the pool at a time, so that a
/// scene's many pictures do not each take a thread. A picture whose texture has gone is skipped. What workers have
/// decoded and nothing has drawn yet is held in memory: past `aheadBudget` of it, the next picture waits until some is
/// drawn or let go of, or is decoded by whoever draws it first.
class Decoders {
public:
  static Decoders& Instance() {
    static auto& decoders = *new Decoders;
    return decoders;
  }

  void Add(const std::shared_ptr<PendingPicture>& picture) {
    std::unique_lock lock(mutex);
    waiting.push_back(picture);
    StartWorker(lock);
  }

  void GiveBack(size_t bytes) {
    std::unique_lock lock(mutex);
    ahead -= bytes;
    StartWorker(lock);
  }

private:
  /// One more worker for the pictures that wait, if there are any and room for it; the lock is let go of first.
  void StartWorker(std::unique_lock<std::mutex>& lock) {
    if (waiting.empty() || working >= mostWorking) return;
    ++working;
    lock.unlock();
    Pool::Post([this, place = std::make_shared<Place>(*this)] { Drain(*place); });
  }

  /// A worker's place, given back if the pool drops the job before it runs.
  struct Place {
    explicit Place(Decoders& decoders) : decoders(decoders) {}
    Place(const Place&) = delete;
    ~Place() {
      if (given) return;
      const std::lock_guard lock(decoders.mutex);
      --decoders.working;
    }
    Decoders& decoders;
    bool given = false;
  };

  void Drain(Place& place) {
    const std::stop_token stopping = Pool::Stopping();
    while (true) {
      std::shared_ptr<PendingPicture> next;
      {
        const std::lock_guard lock(mutex);
        if (waiting.empty() || stopping.stop_requested()) {
          --working;
          place.given = true;
          return;
        }
        next = waiting.front().lock();
        if (next && ahead > 0 && ahead + next->bytes > aheadBudget) {
          // It stays first in line, for the worker that the next picture given back starts.
          --working;
          place.given = true;
          return;
        }
        waiting.pop_front();
        if (next) ahead += next->bytes;
      }
      if (next) next->Run();
    }
  }

  /// A few: each holds a whole picture twice while it decodes, and the main thread decodes too.
  const int mostWorking = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
  /// A town's pictures, with their smaller copies, fit.
  static constexpr size_t aheadBudget = size_t(64) << 20;
  std::mutex mutex;
  std::deque<std::weak_ptr<PendingPicture>> waiting;
  int working = 0;
  size_t ahead = 0;
};

void GiveBackAhead(size_t bytes) {
  Decoders::Instance().GiveBack(bytes);
}

} // namespace

/// Reads a texture's pixels from its file.
struct TextureFile {
  /// A PNG's size is read from its header, and its pixels by a worker while the scene goes on loading. Other pictures
  /// are read whole, so that one that is not a picture fails here.
  static std::shared_ptr<const Texture> Load(const std::filesystem::path& file, std::string name) {
    const auto size = PngSize(file);
    if (!size) {
      auto [width, height, pixels] = Decode(file);
      auto texture = std::make_shared<Texture>(width, height, std::move(pixels), std::move(name));
      texture->file = file.string();
      return texture;
    }
    // Its size is known now; its pixels are decoded by a worker, and waited for when they are first needed.
    auto texture = std::make_shared<Texture>(0, 0, std::vector<uint8_t>{}, std::move(name));
    texture->width = size->first;
    texture->height = size->second;
    texture->file = file.string();
    texture->pending = std::make_shared<PendingPicture>(file, size->first, size->second);
    Decoders::Instance().Add(texture->pending);
    return texture;
  }

  /// The pixels, in the form to upload, that a worker decoded. A picture that turns out damaged is logged and drawn
  /// as nothing, at the size that its header gave, and has no file to be read from again.
  static Texture::UploadPixels Finish(const Texture& texture) {
    PendingPicture::Outcome outcome = std::exchange(texture.pending, nullptr)->Take();
    if (outcome.error.empty() && (outcome.width != texture.width || outcome.height != texture.height)) {
      outcome.error = Format("{0} is {1} x {2}, not the {3} x {4} that its header says.", texture.file, outcome.width,
                             outcome.height, texture.width, texture.height);
    }
    if (!outcome.error.empty()) {
      ShowAsNothing(texture, outcome.error);
      return {texture.pixels, {}};
    }
    return {std::move(outcome.pixels), std::move(outcome.smallerCopies)};
  }

  /// A picture found damaged only as it is decoded: it is logged once and drawn clear at the size that its header
  /// gave, and not read from its file again.
  static void ShowAsNothing(const Texture& texture, const std::string& why) {
    Log::Error("The picture {0} is drawn as nothing: {1}", texture.name, why);
    texture.file.clear();
    texture.pixels.assign(static_cast<size_t>(texture.width) * texture.height * 4, 0);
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
  // The decoders are made ready here, on the main thread, and not by the first of the workers at once.
  static const bool ready = IMG_Init(IMG_INIT_PNG) != 0;
  (void)ready;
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
  // The worker's pixels are in the form to upload, which cannot be turned back: these are read from the file again.
  if (pending) TextureFile::Finish(*this);
  if (pixels.empty() && !file.empty() && width > 0 && height > 0) {
    try {
      TextureFile::Reload(*this);
    } catch (const FormatError& error) {
      TextureFile::ShowAsNothing(*this, error.what());
    }
  }
  return pixels;
}

std::vector<uint8_t> Texture::TakePixels() const {
  if (file.empty()) return pixels;
  Pixels();
  return std::exchange(pixels, {});
}

Texture::UploadPixels Texture::TakeUploadPixels() const {
  if (pending) return TextureFile::Finish(*this);
  std::vector<uint8_t> taken = TakePixels();
  ToUploadForm(width, height, taken);
  return {std::move(taken), {}};
}

size_t Texture::SmallerCopiesSize(int width, int height) {
  size_t size = 0;
  while (width > 1 || height > 1) {
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    size += static_cast<size_t>(width) * height * 4;
  }
  return size;
}

namespace {

/// Each texel of the smaller copy, of any size, as the smooth sample of the picture above it at the same place.
void SampleSmaller(int width, int height, const uint8_t* source, int smallerWidth, int smallerHeight, uint8_t* next) {
  const float stepX = float(width) / float(smallerWidth), stepY = float(height) / float(smallerHeight);
  for (int y = 0; y < smallerHeight; ++y) {
    const float sy = std::max(0.0f, (float(y) + 0.5f) * stepY - 0.5f);
    const int y0 = std::min(int(sy), height - 1), y1 = std::min(y0 + 1, height - 1);
    const float fy = sy - float(y0);
    for (int x = 0; x < smallerWidth; ++x) {
      const float sx = std::max(0.0f, (float(x) + 0.5f) * stepX - 0.5f);
      const int x0 = std::min(int(sx), width - 1), x1 = std::min(x0 + 1, width - 1);
      const float fx = sx - float(x0);
      const uint8_t* topLeft = source + (static_cast<size_t>(y0) * width + x0) * 4;
      const uint8_t* topRight = source + (static_cast<size_t>(y0) * width + x1) * 4;
      const uint8_t* bottomLeft = source + (static_cast<size_t>(y1) * width + x0) * 4;
      const uint8_t* bottomRight = source + (static_cast<size_t>(y1) * width + x1) * 4;
      uint8_t* out = next + (static_cast<size_t>(y) * smallerWidth + x) * 4;
      for (int channel = 0; channel < 4; ++channel) {
        const float top = float(topLeft[channel]) + float(topRight[channel] - topLeft[channel]) * fx;
        const float bottom = float(bottomLeft[channel]) + float(bottomRight[channel] - bottomLeft[channel]) * fx;
        out[channel] = static_cast<uint8_t>(top + (bottom - top) * fy + 0.5f);
      }
    }
  }
}

} // namespace

void Texture::SmallerCopies(int width, int height, const uint8_t* pixels, std::vector<uint8_t>& copies) {
  copies.reserve(copies.size() + SmallerCopiesSize(width, height));
  // Each copy is read from the one above: the pixels themselves first, then the last copy made, which lies before the
  // one being made in `copies`.
  size_t above = 0;
  bool fromPixels = true;
  while (width > 1 || height > 1) {
    const int smallerWidth = std::max(1, width / 2), smallerHeight = std::max(1, height / 2);
    const size_t at = copies.size();
    copies.resize(at + static_cast<size_t>(smallerWidth) * smallerHeight * 4);
    const uint8_t* source = fromPixels ? pixels : copies.data() + above;
    uint8_t* next = copies.data() + at;
    if (width % 2 == 0 && height % 2 == 0) {
      // Halving evenly, the smooth sample at each texel's place is the average of the square of four above it.
      const size_t row = static_cast<size_t>(width) * 4, smallerRow = static_cast<size_t>(smallerWidth) * 4;
      for (int y = 0; y < smallerHeight; ++y) {
        const uint8_t* top = source + static_cast<size_t>(2 * y) * row;
        const uint8_t* bottom = top + row;
        uint8_t* out = next + static_cast<size_t>(y) * smallerRow;
        for (size_t x = 0; x < smallerRow; x += 4) {
          for (size_t channel = 0; channel < 4; ++channel) {
            const size_t left = 2 * x + channel;
            out[x + channel] =
                static_cast<uint8_t>((top[left] + top[left + 4] + bottom[left] + bottom[left + 4] + 2) >> 2);
          }
        }
      }
    } else {
      SampleSmaller(width, height, source, smallerWidth, smallerHeight, next);
    }
    above = at;
    fromPixels = false;
    width = smallerWidth;
    height = smallerHeight;
  }
}

void Texture::Unload() const {
  if (file.empty()) return;
  pending.reset();
  pixels = {};
  // The renderer frees what it uploaded, as for a texture that has gone, and uploads it anew when it is drawn again.
  TextureCache& cache = Textures();
  const std::lock_guard lock(cache.mutex);
  cache.released.push_back(id);
}

void Texture::LetGoOfUndrawn() {
  // Looked over every half second of frames: what has waited two seconds of frames since it was seen decoded goes.
  // A scene's pictures are drawn within a few frames of its load; what waits longer lies in hidden menus.
  constexpr uint64_t every = 30, held = 120;
  static uint64_t frame = 0;
  if (++frame % every != 0) return;
  std::vector<std::shared_ptr<const Texture>> waiting;
  {
    TextureCache& cache = Textures();
    const std::lock_guard lock(cache.mutex);
    for (const auto& [key, loaded] : cache.loaded) {
      if (auto texture = loaded.lock(); texture && texture->pending) waiting.push_back(std::move(texture));
    }
  }
  for (const auto& texture : waiting) {
    if (!texture->pending->Decoded()) continue;
    if (!texture->decodedBy) {
      texture->decodedBy = frame;
    } else if (frame - *texture->decodedBy >= held) {
      texture->pending.reset();
      texture->decodedBy.reset();
    }
  }
}

void Texture::SetPixels(int newWidth, int newHeight, std::vector<uint8_t> rgba) {
  if (newWidth < 0 || newHeight < 0 || rgba.size() != static_cast<size_t>(newWidth) * newHeight * 4) {
    throw ArgumentError(Format("A {0} x {1} texture needs {2} bytes.", newWidth, newHeight, newWidth * newHeight * 4));
  }
  width = newWidth;
  height = newHeight;
  pixels = std::move(rgba);
  pending.reset();
  file.clear();
  ++version;
}

std::vector<uint64_t> Texture::TakeReleased() {
  TextureCache& cache = Textures();
  const std::lock_guard lock(cache.mutex);
  return std::exchange(cache.released, {});
}

} // namespace Engine
