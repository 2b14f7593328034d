#pragma once

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Testing {

/// A 540 x 960 screen, which shows the 1080 x 1920 layout at half size, and scenes of UI written as content.
class UiTest : public SceneTest {
protected:
  UiTest() {
    Engine::RegisterUiTypes();
    Engine::Screen::SetSize(540, 960);
  }

  ~UiTest() override { Engine::Input::Cancel(); }

  /// Loads a scene whose objects are `objects`, a JSON list.
  Engine::Scene& LoadObjects(std::string_view objects) {
    Write("Scenes/Ui", std::string(R"({"objects": )") + std::string(objects) + "}");
    Remount();
    return Engine::Scenes::Load("Ui");
  }

  static Engine::Object& Named(std::string_view path) {
    Engine::Object* found = Engine::FindObject(path);
    if (!found) throw std::runtime_error("no object " + std::string(path));
    return *found;
  }

  /// A frame in which a finger goes down, and one in which it comes up.
  static void Tap(Engine::Vec2 at) {
    Engine::Input::PointerDown(at);
    Frames(1);
    Engine::Input::PointerUp(at);
    Frames(1);
  }

  /// Down, moves in `steps` frames, up.
  static void Drag(Engine::Vec2 from, Engine::Vec2 to, int steps = 5) {
    Engine::Input::PointerDown(from);
    Frames(1);
    for (int step = 1; step <= steps; ++step) {
      Engine::Input::PointerMove(from + (to - from) * (static_cast<float>(step) / static_cast<float>(steps)));
      Frames(1);
    }
    Engine::Input::PointerUp(to);
    Frames(1);
  }

  /// What the canvas draws on the screen's overlay, in screen pixels.
  /// What the canvas draws on the screen: with its vertices, or only counted, as for a renderer that reads none.
  static Engine::DrawList DrawnBy(const Engine::Canvas& canvas, bool geometry = true) {
    Engine::DrawList list;
    list.SetWantsGeometry(geometry);
    const Engine::Vec2 size = Engine::Screen::Size();
    canvas.Draw(list, {.viewProjection = glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f),
                       .viewport = {Engine::Vec2(0), size}});
    return list;
  }
};

} // namespace Testing
