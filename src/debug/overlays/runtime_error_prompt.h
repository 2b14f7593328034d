#pragma once

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/scene/type.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Catches the errors that the game logs and shows them one at a time over the whole screen, with buttons to dismiss
/// the one shown, dismiss them all, or stop prompting. Placed by scenes; it works whatever the configuration says.
class RuntimeErrorPrompt : public Engine::Component {
public:
  /// The kinds of log line, as the log of a device names them.
  enum class LogType { Error, Assert, Warning, Log, Exception };

  struct Entry {
    std::string message;
    std::string stackTrace;
    LogType type;
  };

  static void Describe(Engine::Type<RuntimeErrorPrompt>&) {}

  void Enable();
  void Disable();
  void HandleLog(std::string message, std::string stackTrace, LogType type);
  void RenderMenu();

  bool IsListening() const { return _enabled; }
  const std::vector<Entry>& Logs() const { return _logs; }

  /// The width of the scroll bar and of the skin's thumb while the prompt shows, and the button row's height.
  static constexpr float _kScrollBarWidth = 100;

protected:
  void OnStart() override;
  void OnGui() override;
  void OnDestroy() override;

private:
  void Listen(const Engine::Log::Entry& entry);

  bool _enabled = false;
  Engine::HandlerId _handler{};
  std::vector<Entry> _logs;
  Engine::Vec2 _scrollViewVector{0};
  std::shared_ptr<const Engine::Texture> _backgroundTexture;
  std::optional<float> _originalScrollBarFixedWidth;
};
