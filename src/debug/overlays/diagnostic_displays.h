#pragma once

#include "engine/render/texture.h"
#include "engine/scene/type.h"

#include <functional>
#include <memory>

/// The frame time, smoothed, in a strip along the bottom of the screen.
class FPSDisplay : public Engine::Component {
public:
  static void Describe(Engine::Type<FPSDisplay>&) {}

  /// "{fps} fps {ms} ms" for a smoothed frame time in seconds.
  static std::string Text(float deltaTime);

  float DeltaTime() const { return _deltaTime; }

protected:
  void OnFrame() override;
  void OnGui() override;

private:
  float _deltaTime = 0;
};

/// The memory of the machine, the allocator and the process, and the content tables' load time, in a dark box along
/// the bottom of the screen.
class MemoryDisplay : public Engine::Component {
public:
  static void Describe(Engine::Type<MemoryDisplay>&) {}

  /// The content tables' load time in milliseconds, from the subsystem that loads them; 0 until they have loaded.
  static inline std::function<double()> ContentTablesLoadTime;

  static std::string Text();

  std::shared_ptr<const Engine::Texture> background;

protected:
  void OnStart() override;
  void OnGui() override;
};

/// Owns the two displays and switches them on and off together.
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
