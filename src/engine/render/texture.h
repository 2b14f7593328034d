#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct PendingPicture;

/// Pixels for drawing: 8-bit RGBA, straight alpha, rows from the top. The renderer uploads a texture when it first
/// draws it, and again after its pixels change. Textures are shared: one loaded key is one texture while it is used.
/// A texture read from a file knows its size at once, while a worker decodes its pixels, which are waited for when
/// they are first needed. It lets go of them once they are uploaded, and reads them again if asked for.
class Texture {
public:
  enum class Filter { Smooth, Pixelated };

  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  Texture(const Texture&) = delete;
  ~Texture();

  /// The picture made from "<key>.png" in the content, or null if there is none. Throws `FormatError` for a file
  /// that is not a picture; one that turns out damaged as it is decoded is logged, and drawn as nothing.
  static std::shared_ptr<const Texture> Load(std::string_view key);

  /// A texture of one colour, for fades and plain shapes.
  static std::shared_ptr<const Texture> White();

  int Width() const { return width; }
  int Height() const { return height; }
  const std::string& Name() const { return name; }
  /// Main thread only: pixels that were handed over are read from the file again.
  const std::vector<uint8_t>& Pixels() const;

  /// The pixels for a renderer that keeps its own copy of them. A texture read from a file hands its pixels over, and
  /// reads them from the file again if they are asked for later; others give a copy. Main thread only.
  std::vector<uint8_t> TakePixels() const;

  /// Pixels as a renderer uploads them, with the smaller copies that smoothing draws from where they were made
  /// beside them.
  struct UploadPixels {
    /// Colours multiplied by their alpha, rows from the bottom.
    std::vector<uint8_t> pixels;
    /// Each smaller copy in turn, as `SmallerCopies` makes them; empty where none were made.
    std::vector<uint8_t> smallerCopies;
  };

  /// The pixels as a renderer uploads them. Handed over as `TakePixels` hands them; a picture read from a file has
  /// them turned so, and its smaller copies made, by the worker that decoded it. Main thread only.
  UploadPixels TakeUploadPixels() const;

  /// The smaller copies of pixels in the form to upload, one after another down to one texel: each halves the size of
  /// the one above, rounded down, and each of its texels is the smooth sample of the one above at the same place
  /// (four texels averaged where a size halves evenly), as GL makes its own. Appended to `copies`.
  static void SmallerCopies(int width, int height, const uint8_t* pixels, std::vector<uint8_t>& copies);

  /// How many bytes the smaller copies of a picture of this size take.
  static size_t SmallerCopiesSize(int width, int height);

  /// Lets go of the pixels, here and in the renderer, of a picture that nothing will draw for a while; the next draw
  /// reads them from the file again. Nothing for a texture that has no file to read them from. Main thread only.
  void Unload() const;

  /// Once a frame: pictures decoded ahead of their first draw that nothing has drawn for a few seconds of frames since
  /// let go of their pixels, and are read again when they are first drawn. Main thread only.
  static void LetGoOfUndrawn();

  /// Replaces the pixels, as text does when it is set again.
  void SetPixels(int newWidth, int newHeight, std::vector<uint8_t> rgba);

  Filter GetFilter() const { return filter; }
  void SetFilter(Filter value) { filter = value; }

  /// Names the texture for the renderer for as long as it lives.
  uint64_t Id() const { return id; }
  /// Grows each time the pixels change.
  uint64_t Version() const { return version; }

  /// The ids of textures that have gone since the last call, so that the renderer can free what it uploaded.
  static std::vector<uint64_t> TakeReleased();

private:
  friend struct TextureFile;

  int width;
  int height;
  mutable std::vector<uint8_t> pixels;
  std::string name;
  /// The file that the pixels came from, while they are still its pixels.
  mutable std::string file;
  /// The decoding of the file's pixels, until they are first needed.
  mutable std::shared_ptr<PendingPicture> pending;
  /// The frame at which its decoded pixels were first seen waiting to be drawn.
  mutable std::optional<uint64_t> decodedBy;
  Filter filter = Filter::Smooth;
  uint64_t id;
  uint64_t version = 1;
};

} // namespace Engine
