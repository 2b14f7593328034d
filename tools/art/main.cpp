// Prepares drawn art for the engine:
//   pack_art sprite IN.svg OUT.sprite      writes the settings on the picture's root element as JSON
//   pack_art atlas OUT.atlas IN.sprite...  packs the PNG beside each sprite into OUT.atlas.png, and lists them
//   pack_art parts OUT.plist IN.sprite...  packs the parts of a paper-doll piece, trimmed, into OUT.png, and writes
//                                          the skeletal atlas text: in "x_hd", the picture "head" is "x_head_hd"
//   pack_art compact FILE.png              writes the picture again as every picture here is written (below)

#include <SDL_image.h>
#include <nlohmann/json.hpp>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using Path = std::filesystem::path;
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// Each picture's edge is repeated this far, and starts on a multiple of it, so that its mipmaps show no neighbour.
constexpr int gutter = 8;
// The limit for either side of a page, in pixels; PackAtlas and PackParts throw above it.
constexpr int largestPage = 4096;

struct Picture {
  std::string name;
  // Read from the sprite file; PackParts replaces it with the trim numbers.
  nlohmann::json settings;
  Surface surface;
  // Where the picture's own top left pixel lands on the page, inside its gutter. Arrange sets
  // both.
  int x = 0;
  int y = 0;
};

void WriteJson(const Path& file, const nlohmann::json& value) {
  // std::endl flushes, so a write that fails only when the buffer empties still shows in the
  // stream's state.
  if (!(std::ofstream(file) << value.dump() << std::endl)) throw std::runtime_error("cannot write " + file.string());
}

// The defaults also fix how many numbers the attribute must hold, and are returned when it is
// absent. For two defaults, "0.5 0" is read, while "0.5", "0.5,0" and "0.5 0 1" throw.
std::vector<double> Numbers(const pugi::xml_node& root, const char* attribute, std::vector<double> numbers) {
  if (!root.attribute(attribute)) return numbers;

  std::istringstream text(root.attribute(attribute).value());
  for (double& number : numbers)
    text >> number;
  if (std::string rest; text.fail() || text >> rest) {
    throw std::runtime_error(std::string(attribute) + " takes " + std::to_string(numbers.size()) + " numbers");
  }
  return numbers;
}

void DescribeSprite(const Path& svg, const Path& output) {
  pugi::xml_document document;
  if (const auto result = document.load_file(svg.c_str()); !result) throw std::runtime_error(result.description());

  const pugi::xml_node root = document.document_element();
  const double pixelsPerUnit = Numbers(root, "data-pixels-per-unit", {100})[0];
  if (pixelsPerUnit <= 0) throw std::runtime_error("data-pixels-per-unit must be above 0");

  WriteJson(output, {{"pivot", Numbers(root, "data-pivot", {0.5, 0.5})},
                     {"pixelsPerUnit", pixelsPerUnit},
                     {"border", Numbers(root, "data-border", {0, 0, 0, 0})}});
}

/// Writes packed rows of RGB or RGBA with libpng; false if it failed.
bool WriteRows(std::FILE* out, int width, int height, bool alpha, const std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, so a failure in the calls below ends
  // in this branch. Keep objects with destructors out of the code after it, since the jump would
  // skip them.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Rows unfiltered: the art's flat colours and smooth gradients then pack smaller than with any filter, and the game
  // decodes them in under half the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

/// Writes the picture as a PNG, without alpha where every pixel is opaque.
void WritePng(SDL_Surface& surface, const Path& file) {
  // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, which the alpha
  // test and libpng's row format rely on.
  const Surface rgba(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) throw std::runtime_error(SDL_GetError());
  const size_t width = static_cast<size_t>(rgba->w);
  bool opaque = true;
  std::vector<uint8_t> packed;
  packed.reserve(width * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y) {
    // A surface's rows may be padded, so each starts at a multiple of pitch and only its width * 4
    // bytes are copied.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    packed.insert(packed.end(), row, row + width * 4);
    // The first pixel that is not opaque ends the search for good, while the rows go on being
    // copied.
    for (size_t x = 0; x < width && opaque; ++x)
      opaque = row[x * 4 + 3] == 255;
  }
  if (opaque) {
    // Drops the alpha bytes in place. The target never runs ahead of the source, so no byte is
    // overwritten before it is read: pixel 2 moves from bytes 8 to 10 down to 6 to 8.
    for (size_t at = 0, to = 0; at < packed.size(); at += 4, to += 3)
      std::copy_n(packed.begin() + static_cast<ptrdiff_t>(at), 3, packed.begin() + static_cast<ptrdiff_t>(to));
    packed.resize(packed.size() / 4 * 3);
  }
  const size_t stride = width * (opaque ? 3 : 4);
  std::vector<png_bytep> rows;
  rows.reserve(static_cast<size_t>(rgba->h));
  // These point into packed, so they are taken only once it has its final size and must not
  // outlive it.
  for (int y = 0; y < rgba->h; ++y)
    rows.push_back(packed.data() + static_cast<size_t>(y) * stride);

  // Written beside the target and renamed at the end, so a failed write leaves the old picture
  // whole. Compact depends on this, as its input is also its output.
  const Path temporary = Path(file).concat(".part");
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + temporary.string());
  const bool written = WriteRows(out, rgba->w, rgba->h, !opaque, rows);
  // fclose stands first so that it runs even when writing failed; it can also fail itself, when
  // the last buffered bytes do not reach the disk.
  if (std::fclose(out) != 0 || !written) {
    std::filesystem::remove(temporary);
    throw std::runtime_error("cannot write " + file.string());
  }
  std::filesystem::rename(temporary, file);
}

void Compact(const Path& file) {
  const Surface loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) throw std::runtime_error(IMG_GetError());
  WritePng(*loaded, file);
}

// Takes the path of the settings and finds the picture by extension: "head.sprite" goes with
// "head.png" and is named "head". Converting to RGBA32 gives PixelAt the four-byte pixels it
// needs.
Picture LoadPicture(const Path& sprite) {
  const Surface loaded(IMG_Load(Path(sprite).replace_extension(".png").c_str()), SDL_FreeSurface);
  if (!loaded) throw std::runtime_error(IMG_GetError());

  return {sprite.stem(), nlohmann::json::parse(std::ifstream(sprite)),
          Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface)};
}

// Rounds the length up to a multiple of the gutter and adds a gutter on both sides: 20 becomes 24
// + 16 = 40, and 25 becomes 32 + 16 = 48.
int RoomFor(int length) {
  return (length + gutter - 1) / gutter * gutter + 2 * gutter;
}

/// Lays the pictures out in rows, tallest first, on a page that is about square. Returns its size.
std::pair<int, int> Arrange(std::vector<Picture>& pictures) {
  // Stable, so pictures of equal height keep their given order and the same input gives the same
  // page.
  std::ranges::stable_sort(pictures, std::greater(), [](const Picture& picture) { return picture.surface->h; });

  double area = 0;
  int width = gutter;
  for (const Picture& picture : pictures) {
    area += RoomFor(picture.surface->w) * RoomFor(picture.surface->h);
    width = std::max(width, RoomFor(picture.surface->w));
  }
  // At least as wide as the widest picture, else about the root of the total area. Four pictures
  // of 48 by 48 take 64 by 64 each; the root of 16384 is 128, so the width is 144, and two rows of
  // two make the page 144 by 128.
  width = std::max(width, RoomFor(static_cast<int>(std::sqrt(area))));

  int x = 0;
  int y = 0;
  int height = gutter;
  for (Picture& picture : pictures) {
    // The next row starts below everything placed so far. A picture at x = 0 always fits, because
    // width covers the widest one.
    if (x + RoomFor(picture.surface->w) > width) {
      x = 0;
      y = height;
    }
    // Every room is a multiple of the gutter, so x and y are too, and adding one gutter keeps them
    // so.
    picture.x = x + gutter;
    picture.y = y + gutter;
    x += RoomFor(picture.surface->w);
    height = std::max(height, y + RoomFor(picture.surface->h));
  }
  return {width, height};
}

// For surfaces with four bytes a pixel only: pitch counts bytes, so it is divided by 4. The
// coordinates are not checked.
Uint32& PixelAt(SDL_Surface& surface, int x, int y) {
  return static_cast<Uint32*>(surface.pixels)[y * surface.pitch / 4 + x];
}

// Fills the picture's whole room, with coordinates outside the source clamped to its nearest edge
// pixel. For a width of 20, x runs from -8 to 31: -8 to -1 repeat column 0, and 20 to 31 repeat
// column 19.
void Paint(const Picture& picture, SDL_Surface& page) {
  SDL_Surface& source = *picture.surface;
  for (int y = -gutter; y < RoomFor(source.h) - gutter; ++y) {
    for (int x = -gutter; x < RoomFor(source.w) - gutter; ++x) {
      PixelAt(page, picture.x + x, picture.y + y) =
          PixelAt(source, std::clamp(x, 0, source.w - 1), std::clamp(y, 0, source.h - 1));
    }
  }
}

void PackAtlas(const Path& output, const std::vector<Path>& sprites) {
  std::vector<Picture> pictures;
  for (const Path& sprite : sprites)
    pictures.push_back(LoadPicture(sprite));

  const auto [width, height] = Arrange(pictures);
  if (std::max(width, height) > largestPage) throw std::runtime_error("the folder's art does not fit in one texture");

  const Surface page(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  nlohmann::json listing = nlohmann::json::object();
  for (Picture& picture : pictures) {
    Paint(picture, *page);
    // The region leaves the gutter out. Entries are keyed by file stem, so sprites from different
    // folders need different names.
    picture.settings["region"] = {picture.x, picture.y, picture.surface->w, picture.surface->h};
    listing[picture.name] = picture.settings;
  }

  // The page goes first; if it cannot be written, the listing stays as it was.
  WritePng(*page, output.string() + ".png");
  WriteJson(output, listing);
}

/// The rectangle that holds every pixel that is not fully transparent: x, y from the top left, width, height.
std::array<int, 4> OpaqueBounds(SDL_Surface& surface) {
  // Starts inside out, so the first visible pixel sets all four sides. A right that is still -1
  // means that none was found.
  int left = surface.w, top = surface.h, right = -1, bottom = -1;
  for (int y = 0; y < surface.h; ++y) {
    for (int x = 0; x < surface.w; ++x) {
      if ((PixelAt(surface, x, y) & surface.format->Amask) == 0) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // A fully transparent picture keeps one pixel, so that a surface can be made of it and Paint has
  // an edge to repeat.
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

void PackParts(const Path& output, const std::vector<Path>& sprites) {
  std::string base = output.stem().string();
  if (!base.ends_with("_hd")) throw std::runtime_error("a part atlas's name ends with _hd");
  base.resize(base.size() - 3);

  std::vector<Picture> pictures;
  std::vector<std::array<int, 4>> untrimmed;
  for (const Path& sprite : sprites) {
    Picture picture = LoadPicture(sprite);
    // Bounds are measured from the top but the trim from the bottom: for x 10, y 5, w 30, h 20 in
    // a picture of 100 by 80, the trim is 10, 80 - 25 = 55, 100, 80.
    const auto [x, y, w, h] = OpaqueBounds(*picture.surface);
    Surface trimmed(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    for (int row = 0; row < h; ++row) {
      for (int column = 0; column < w; ++column)
        PixelAt(*trimmed, column, row) = PixelAt(*picture.surface, x + column, y + row);
    }
    // Offsets count from the untrimmed picture's bottom left corner.
    picture.settings = {{"trim", {x, picture.surface->h - (y + h), picture.surface->w, picture.surface->h}}};
    // Swapped in only after the trim is worked out, which needs the untrimmed size. From here on,
    // Arrange and Paint see the small picture.
    picture.surface = std::move(trimmed);
    pictures.push_back(std::move(picture));
  }

  const auto [width, height] = Arrange(pictures);
  if (std::max(width, height) > largestPage) throw std::runtime_error("the parts do not fit in one texture");
  const Surface page(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  std::ostringstream text;
  text << "# " << base << ": made by pack_art from its pictures\n";
  text << "page " << output.stem().string() << ".png " << width << ' ' << height << '\n';
  // Sorted by name only after Arrange has stored the positions, so the text's order does not
  // depend on the heights.
  std::ranges::sort(pictures, {}, &Picture::name);
  for (const Picture& picture : pictures) {
    Paint(picture, *page);
    const auto& trim = picture.settings["trim"];
    text << "region " << base << '_' << picture.name << "_hd " << picture.x << ' ' << picture.y << ' '
         << picture.surface->w << ' ' << picture.surface->h << " trim " << trim[0] << ' ' << trim[1] << ' ' << trim[2]
         << ' ' << trim[3] << '\n';
  }

  WritePng(*page, Path(output).replace_extension(".png"));
  if (!(std::ofstream(output) << text.str())) throw std::runtime_error("cannot write " + output.string());
}

} // namespace

int main(int count, char** arguments) {
  // With fewer than two arguments the mode is empty and the usage is shown, so code that reads
  // arguments[2], the error handler included, has one to read.
  const std::string_view mode = count > 2 ? arguments[1] : "";
  try {
    if (mode == "sprite" && count == 4) {
      DescribeSprite(arguments[2], arguments[3]);
    } else if (mode == "atlas") {
      PackAtlas(arguments[2], {arguments + 3, arguments + count});
    } else if (mode == "parts") {
      PackParts(arguments[2], {arguments + 3, arguments + count});
    } else if (mode == "compact" && count == 3) {
      Compact(arguments[2]);
    } else {
      std::cerr
          << "usage: pack_art sprite IN.svg OUT.sprite | atlas OUT.atlas IN.sprite... | parts OUT.plist IN.sprite... | "
             "compact FILE.png\n";
      // Wrong usage exits with 2, failed work with 1.
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << arguments[2] << ": " << error.what() << '\n';
    return 1;
  }
}
