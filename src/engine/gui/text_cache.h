#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::Gui {

/// Measured and drawn texts of the GUI, kept from one frame to the next while they are used, since the same texts
/// are asked for on every pass.
class TextCache {
public:
  /// The size of the text at a font size in pixels, wrapped at `width` if one is given.
  Vec2 Measure(std::string_view text, int fontSize, std::optional<float> width);
  /// The text drawn in a colour, its lines aligned by `alignX` (0 left, 1 right).
  std::shared_ptr<const Texture> Render(std::string_view text, int fontSize, std::optional<float> width, Color color,
                                        float alignX);
  /// Forgets what was not asked for since the last call.
  void DropUnused();
  void Clear() { entries.clear(); }

private:
  struct Entry {
    Vec2 size{0};
    std::shared_ptr<Texture> texture;
    bool used = true;
  };
  std::unordered_map<std::string, Entry> entries;
};

} // namespace Engine::Gui
