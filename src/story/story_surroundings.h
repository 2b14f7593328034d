#pragma once

#include <functional>
#include <string>

/// What a story does to the game around it: the town's main UI, the location, the main scene's event system, and
/// the funnel and error events it records. Each goes to the game's service (the game manager, the location manager,
/// the camera manager's event system, the data-logging manager) and is left out while that service does not exist.
/// Tests put their own in place.
struct StorySurroundings {
  std::function<void(bool shown)> toggleMainUI;
  std::function<void(bool shown)> showLocation;
  std::function<void(bool enabled)> enableMainEventSystem;
  std::function<void(const std::string& eventName)> recordFunnelStep;
  std::function<void(const std::string& scriptName, const std::string& message)> recordStoryScriptError;

  static StorySurroundings& Current();

  void ToggleMainUI(bool shown) const;
  void ShowLocation(bool shown) const;
  void EnableMainEventSystem(bool enabled) const;
  void RecordFunnelStep(const std::string& eventName) const;
  void RecordStoryScriptError(const std::string& scriptName, const std::string& message) const;
};
