#pragma once

#include "app/options.h"

namespace App {

/// Runs the game with or without a window: sets the application up, mounts the content, registers every component
/// type, loads the first scene, and then runs one frame at a time.
class Host {
public:
  explicit Host(HostOptions options);
  Host(const Host&) = delete;
  ~Host();

  const HostOptions& Options() const { return options; }

  /// Loads the first scene. Throws what the load throws.
  void Start();

  void Frame(float seconds);

  /// Minimising loses focus and pauses; restoring does the reverse. The game hears only changes of focus.
  void Pause();
  void Resume();
  void Focus(bool focused);
  /// Pauses, then quits.
  void Quit();
  /// Starts the game again in the first scene, within this process: the quit hooks save what the run holds, then
  /// everything ends. Nothing pauses first, since the game only starts again.
  void Relaunch();

  bool IsPaused() const { return paused; }
  bool HasQuit() const { return quit; }

private:
  HostOptions options;
  bool paused = false;
  bool focused = true;
  bool quit = false;
};

} // namespace App
