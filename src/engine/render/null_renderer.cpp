/*
 * Decides which draw items can share a draw call, and provides a renderer that counts such calls
 * without drawing. SharesState compares two items, Batches groups neighbouring items that it
 * accepts, and NullRenderer::Draw walks the list by the same rule to add to its statistics.
 */
#include "engine/core/errors.h"
#include "engine/render/renderer.h"

namespace Engine {

bool SharesState(const DrawItem& a, const DrawItem& b) {
  const auto sameMaterial = [](const Material* x, const Material* y) {
    if (x == y) return true;
    // Stands in for a missing material, so an item without one can share a call with an item whose
    // material has default values.
    static const Material plain;
    return (x ? *x : plain) == (y ? *y : plain);
  };
  const auto textureId = [](const DrawItem& item) { return item.texture ? item.texture->Id() : 0; };
  return textureId(a) == textureId(b) && sameMaterial(a.material.get(), b.material.get()) && a.clip == b.clip &&
         a.stencil == b.stencil && a.additive == b.additive;
}

std::vector<std::vector<const DrawItem*>> Batches(const DrawList& list) {
  std::vector<std::vector<const DrawItem*>> batches;
  for (const DrawItem& item : list.Items()) {
    if (item.vertices.empty()) continue;
    // Compares with the previous kept item alone, so the list's order holds: states A, A, B, A
    // make three batches. The batches point into the list, which must outlive them unchanged.
    if (batches.empty() || !SharesState(*batches.back().back(), item)) batches.emplace_back();
    batches.back().push_back(&item);
  }
  return batches;
}

namespace {

class NullRenderer final : public Renderer {
public:
  explicit NullRenderer(NullGeometry geometry) : geometry(geometry) {}

  bool WantsGeometry() const override { return geometry == NullGeometry::Built; }

  void BeginFrame(int width, int height) override {
    Begin(width, height);
    stats.texturesFreed = static_cast<int>(Texture::TakeReleased().size());
  }

  void Clear(const Rect&, std::optional<Color>) override {}

  /// Counts the calls that `Batches` would make, without making them.
  void Draw(const View&, const DrawList& list) override {
    const DrawItem* last = nullptr;
    for (const DrawItem& item : list.Items()) {
      const size_t vertices = item.VertexCount();
      // Skipped before it can become the last item, so an empty item between two alike does not
      // add a call.
      if (vertices == 0) continue;
      if (!last || !SharesState(*last, item)) ++stats.drawCalls;
      ++stats.items;
      stats.vertices += static_cast<int>(vertices);
      last = &item;
    }
  }

  std::vector<uint8_t> ReadPixels() override {
    throw InvalidOperation("The null renderer draws no pixels: run with a window or an offscreen surface.");
  }

private:
  NullGeometry geometry;
};

} // namespace

std::unique_ptr<Renderer> CreateNullRenderer(NullGeometry geometry) {
  return std::make_unique<NullRenderer>(geometry);
}

} // namespace Engine
