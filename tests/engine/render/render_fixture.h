#pragma once

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/register.h"
#include "engine/render/rendering.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Testing {

/// A texture of one colour, or of a border colour around a middle colour, drawn without smoothing.
inline std::shared_ptr<Engine::Texture> Solid(int width, int height, Engine::Color color,
                                              std::optional<Engine::Color> middle = std::nullopt) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x > 0 && y > 0 && x < width - 1 && y < height - 1;
      const Engine::Color pick = middle && inside ? *middle : color;
      for (const float channel : {pick.r, pick.g, pick.b, pick.a})
        pixels.push_back(static_cast<uint8_t>(std::lround(channel * 255)));
    }
  }
  auto texture = std::make_shared<Engine::Texture>(width, height, std::move(pixels));
  texture->SetFilter(Engine::Texture::Filter::Pixelated);
  return texture;
}

/// A scene of its own with a camera over a 64 x 64 screen in which one world unit is one pixel, centred on the
/// origin, and the renderer that the test chooses.
class RenderTest : public testing::Test {
protected:
  static constexpr int size = 64;

  RenderTest() {
    Engine::RegisterRenderTypes();
    Engine::Screen::SetSize(size, size);
    Engine::Scenes::Create("Drawing");
    camera = &MakeCamera("Main Camera", 0);
  }

  ~RenderTest() override {
    Engine::Rendering::Use(nullptr);
    Engine::SortingLayers::Reload();
    Engine::Loop::Reset();
  }

  Engine::Camera& MakeCamera(std::string name, float depth) {
    Engine::Ref<Engine::Object> object = Engine::CreateObject(std::move(name));
    object->SetLocalPosition({0, 0, -10});
    auto& made = object->AddComponent<Engine::Camera>();
    made.SetOrthographicSize(size / 2.0f);
    made.SetDepth(depth);
    made.SetClearMode(Engine::Camera::Clear::Color);
    made.SetBackgroundColor(Engine::Colors::black);
    return made;
  }

  Engine::SpriteRenderer& MakeSprite(std::string name, std::shared_ptr<const Engine::Texture> texture, Engine::Vec3 at,
                                     int order = 0) {
    Engine::Ref<Engine::Object> object = Engine::CreateObject(std::move(name));
    object->SetLocalPosition(at);
    auto& sprite = object->AddComponent<Engine::SpriteRenderer>();
    sprite.SetSprite(Engine::Sprite::Of(std::move(texture), 1));
    sprite.SetSortingOrder(order);
    return sprite;
  }

  Engine::Camera* camera = nullptr;
  LogCapture log;
};

/// The same, drawing with GL ES 3 into a hidden window.
class GlRenderTest : public RenderTest {
protected:
  GlRenderTest() { Engine::Rendering::Use(Engine::CreateGlRenderer()); }

  ~GlRenderTest() override { Engine::Rendering::Use(nullptr); }

  /// The red, green, blue and alpha of the frame at the world point (x, y).
  std::array<int, 4> Pixel(const std::vector<uint8_t>& frame, float x, float y) const {
    const Engine::Vec3 pixel = camera->WorldToScreenPoint({x, y, 0});
    const int column = static_cast<int>(pixel.x);
    const int row = size - 1 - static_cast<int>(pixel.y);
    const uint8_t* rgba = frame.data() + (static_cast<size_t>(row) * size + column) * 4;
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  /// The same as "#RRGGBBAA".
  std::string At(const std::vector<uint8_t>& frame, float x, float y) const {
    const auto rgba = Pixel(frame, x, y);
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", rgba[0], rgba[1], rgba[2], rgba[3]);
  }

  /// One surface for the whole process: the GL driver is loaded once, and kept until the process ends.
  static Engine::GlContext& Context() {
    static Engine::GlContext& context = []() -> Engine::GlContext& {
      // The software driver draws on the calling thread: its own threads race by design, which the thread checker
      // would report.
      setenv("LP_NUM_THREADS", "0", 0);
      return *Engine::GlContext::Offscreen(size, size).release();
    }();
    return context;
  }

  Engine::GlContext& context = Context();
};

} // namespace Testing
