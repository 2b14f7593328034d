#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/scene/type.h"

#include <memory>
#include <string>

/// What the game's displays and the level engine's share: the smoothed frame time in a strip along the bottom of the
/// screen, and the memory figures in a dark box there. Each family says only its memory text.
namespace Diagnostics {

class FrameTimeDisplay : public Engine::Component {
public:
  /// "{fps} fps {ms} ms" for a smoothed frame time in seconds.
  static std::string Text(float deltaTime);

  float DeltaTime() const { return _deltaTime; }

protected:
  void OnFrame() override;
  void OnGui() override;

private:
  float _deltaTime = 0;
};

class MemoryReadout : public Engine::Component {
public:
  virtual std::string Text() const = 0;

  std::shared_ptr<const Engine::Texture> background;

protected:
  void OnStart() override;
  void OnGui() override;
};

} // namespace Diagnostics

class FPSDisplay : public Diagnostics::FrameTimeDisplay {
public:
  static void Describe(Engine::Type<FPSDisplay>&) {}
};

class MemoryDisplay : public Diagnostics::MemoryReadout {
public:
  static void Describe(Engine::Type<MemoryDisplay>&) {}

  std::string Text() const override;
};

/// Owns the game's two displays and switches them on and off together.
class DiagnosticManager : public Engine::Component {
public:
  static void Describe(Engine::Type<DiagnosticManager>& type) {
    type.Operation("ToggleMemoryDisplay", &DiagnosticManager::ToggleMemoryDisplay);
  }

  void ToggleMemoryDisplay();

  Engine::Ref<MemoryDisplay> MemoryDisplayComponent() const { return _memoryDisplay; }
  Engine::Ref<FPSDisplay> FPSDisplayComponent() const { return _fpsDisplay; }

protected:
  void OnStart() override;

private:
  Engine::Ref<MemoryDisplay> _memoryDisplay;
  Engine::Ref<FPSDisplay> _fpsDisplay;
};

namespace Tessellary::Game::DebugMenu {

class FPSDisplay : public Diagnostics::FrameTimeDisplay {
public:
  static void Describe(Engine::Type<FPSDisplay>&) {}
};

class MemoryDisplay : public Diagnostics::MemoryReadout {
public:
  static void Describe(Engine::Type<MemoryDisplay>&) {}

  std::string Text() const override;
};

/// The level engine's holder of its displays, which it puts on `canvas` and switches one at a time.
class DiagnosticManager : public Engine::Component {
public:
  static void Describe(Engine::Type<DiagnosticManager>& type) {
    type.Field("canvas", &DiagnosticManager::canvas)
        .Operation("ToggleFPSDisplay", &DiagnosticManager::ToggleFPSDisplay)
        .Operation("ToggleMemoryDisplay", &DiagnosticManager::ToggleMemoryDisplay);
  }

  void ToggleFPSDisplay();
  void ToggleMemoryDisplay();

  Engine::Ref<Engine::Object> canvas;
  Engine::Ref<FPSDisplay> fpsDisplay;
  Engine::Ref<MemoryDisplay> memoryDisplay;

protected:
  void OnStart() override;
};

} // namespace Tessellary::Game::DebugMenu
