#pragma once

#include "app/registration.h"
#include "characters/avatars/character_state_manager.h"
#include "characters/content/object_info_manager.h"
#include "characters/view/resource_manager.h"
#include "characters/view/skeletal_character_view_controller.h"
#include "engine/assets/addressed.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/rendering.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "shell/app_interface.h"
#include "store/facade/store_fixture.h"

#include <fmt/format.h>

#include <array>

namespace Testing {

/// The game's character content and an offline store with the character-state manager over it, in a scene of its
/// own that a 64 x 64 camera draws with the real shaders.
class FigureTest : public StoreTest {
protected:
  static constexpr int size = 64;

  FigureTest() {
    App::RegisterAllTypes();
    Engine::Addressed::LoadCatalog();
    ObjectInfoManager::Instance() = {};
    ResourceManager::Instance() = {}; // Its skeletons were loaded by a run of the catalogue that is gone.
    ObjectInfoManager::Instance().InitializeInfoModels().Get();
    store = std::make_shared<Quillbrook::Core::Quaywright::DataManager>(false);
    AppInterface& app = AppInterface::CreateInstance();
    app.DataManager = store;
    app.CharacterStateManager = states = std::make_shared<CharacterStateManager>(store);
    Engine::Screen::SetSize(size, size);
    Engine::Scenes::Create("Figures");
  }

  ~FigureTest() override {
    Engine::Rendering::Use(nullptr);
    AppInterface::DestroyInstance();
    Engine::Loop::Reset();
    Engine::Addressed::Reset();
  }

  /// A controller on its own object; at this scale one world unit is one pixel of the figure.
  SkeletalCharacterViewController& MakeController(std::string name = {}) {
    const Engine::Ref<Engine::Object> object = Engine::CreateObject(name.empty() ? "Figure" : name);
    object->SetLocalScale({100, 100, 1});
    auto& controller = object->AddComponent<SkeletalCharacterViewController>();
    return controller;
  }

  /// Builds the figure and waits for its loads.
  SkeletalCharacterViewController& Build(const std::string& name) {
    auto& controller = MakeController(name);
    Await(controller.Initialize(name));
    return controller;
  }

  template <class T>
  static T Await(const Engine::Task<T>& task) {
    EXPECT_TRUE(PumpUntil([&] { return task.IsDone(); }));
    return task.Get();
  }

  static void Frame() { Engine::Loop::Frame(1.0f / 60); }

  /// The centre of a body part's drawn rectangle, in the world.
  static Engine::Vec3 CentreOf(SkeletalCharacterViewController& controller, const std::string& part) {
    SkeletalPaperDollView& view = *controller.GetActor();
    const Engine::Vec2 centre = view.RectForBodyPart(part).Center();
    return Engine::Vec3(view.GetObject().WorldMatrix() * Engine::Vec4(centre / view.pixelsPerUnit, 0, 1));
  }

  /// The frame's colour at a world point, as "#RRGGBB", drawn by a camera centred there that shows 16 x 16 units.
  std::string ColourAt(Engine::Vec3 point) {
    if (!camera) {
      Context();
      Engine::Rendering::Use(Engine::CreateGlRenderer());
      const Engine::Ref<Engine::Object> object = Engine::CreateObject("Camera");
      camera = &object->AddComponent<Engine::Camera>();
      camera->SetOrthographicSize(8);
      camera->SetClearMode(Engine::Camera::Clear::Color);
      camera->SetBackgroundColor(Engine::Colors::black);
    }
    camera->GetObject().SetLocalPosition({point.x, point.y, -10});
    Frame();
    const auto frame = Engine::Rendering::Capture();
    const Engine::Vec3 pixel = camera->WorldToScreenPoint(point);
    const int column = static_cast<int>(pixel.x), row = size - 1 - static_cast<int>(pixel.y);
    const uint8_t* rgba = frame.data() + (static_cast<size_t>(row) * size + column) * 4;
    return fmt::format("#{:02X}{:02X}{:02X}", rgba[0], rgba[1], rgba[2]);
  }

  static std::vector<std::string> Names(const AtlasAssets& assets) {
    std::vector<std::string> names;
    for (const auto& asset : assets)
      names.push_back(asset->name);
    return names;
  }

  static Engine::GlContext& Context() {
    static Engine::GlContext& context = []() -> Engine::GlContext& {
      setenv("LP_NUM_THREADS", "0", 0);
      return *Engine::GlContext::Offscreen(size, size).release();
    }();
    return context;
  }

  std::shared_ptr<CharacterStateManager> states;
  Engine::Camera* camera = nullptr;
};

} // namespace Testing
