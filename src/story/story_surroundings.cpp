#include "story/story_surroundings.h"

StorySurroundings& StorySurroundings::Current() {
  static StorySurroundings surroundings;
  return surroundings;
}

void StorySurroundings::ToggleMainUI(bool shown) const {
  if (toggleMainUI) toggleMainUI(shown);
}

void StorySurroundings::ShowLocation(bool shown) const {
  if (showLocation) showLocation(shown);
}

void StorySurroundings::EnableMainEventSystem(bool enabled) const {
  if (enableMainEventSystem) enableMainEventSystem(enabled);
}

void StorySurroundings::RecordFunnelStep(const std::string& eventName) const {
  if (recordFunnelStep) recordFunnelStep(eventName);
}

void StorySurroundings::RecordStoryScriptError(const std::string& scriptName, const std::string& message) const {
  if (recordStoryScriptError) recordStoryScriptError(scriptName, message);
}
